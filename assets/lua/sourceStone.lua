-- The source-stone view of the hangar: the stone of the plane it is opened
-- for, with its picture, name, description and what it restrains.

local data = require("lua.packData")

local function set_all(view, plane_name)
    view = tolua.cast(view, "UIElement")
    local plane = data.plane(plane_name)
    local stone = plane and data.source(plane.source)
    if not stone then
        print("sourceStone: no source stone for plane '" .. tostring(plane_name) .. "'")
        data.set_text(view, "Label_stone_name", "")
        return
    end
    data.set_text(view, "Label_stone_name", stone.display_name or "")
    data.set_text(view, "Label_stone_desc", stone.desc or "")
    data.set_text(view, "Label_restrain", string.format("伤害+%d%%", stone.restrain or 0))
    data.set_text(view, "Label_restrained", string.format("伤害-%d%%", stone.restrained or 0))
    local panel = data.widget(view, "Panel_stone")
    if panel and stone.icon and stone.icon ~= "" then view:createElement(stone.icon, panel) end
end

function sourceStone_init(view)
    view.setall = set_all
end
