-- The guild-boss damage ranking of one chapter: asked for with the raw
-- request form and shown as a plain list, one row per player.

local data = require("lua.packData")
local pb = require("protobuf.c")

-- The ranking request (userdata.BossHurtRankRequest, reply BossHurtRankResponse).
local HURT_RANK_COMMAND = 30026

local function fill(screen, reply)
    screen = tolua.cast(screen, "UIElement")
    local list = data.widget(screen, "list_rank")
    local hurts = reply and reply.hurts or {}
    data.set_text(screen, "text_empty", #hurts == 0 and "暂无排行" or "")
    if not list then return end
    for i, hurt in ipairs(hurts) do
        local row = screen:addListElement(list, "gild_ui/gildHurtRankItem")
        if row then
            data.set_text(row, "text_rank", tostring(i))
            data.set_text(row, "text_name", hurt.nickname or "")
            data.set_text(row, "text_level", "Lv." .. tostring(hurt.roleLevel or 0))
            data.set_text(row, "text_hurt", tostring(hurt.totalHurt or 0))
        end
    end
end

local function show_rank(screen, stage_type, chapter)
    local bytes, err = pb.encode("userdata.BossHurtRankRequest", { sectionId = chapter, type = stage_type })
    if not bytes then
        print("gildHurtRank: " .. tostring(err))
        return
    end
    NetworkManager:getInstance():postRawReqWithResp(HURT_RANK_COMMAND, bytes, function(result)
        if not data.alive(screen) then return end -- the screen has gone meanwhile
        local reply, why = pb.decode("userdata.BossHurtRankResponse", result)
        if not reply then print("gildHurtRank: " .. tostring(why)) end
        fill(screen, reply)
    end)
end

function gildHurtRank_init(screen)
    screen.showRank = show_rank
end
