-- The chapter story, pushed by the result screen when a stage earns its first
-- star: the stage's section and story text, and a button on to the chapter map.

local data = require("lua.packData")

local function start_story(screen, stage_name)
    local row = data.stage(stage_name)
    data.set_text(screen, "Label_title", row and row.section_name or "")
    data.set_text(screen, "Label_story", row and row.stage_describe or "")
end

function chapterStory_init(screen)
    screen.startStory = start_story
end
