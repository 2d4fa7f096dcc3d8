-- The wingman screen of the hangar: the plane it is opened for and the two
-- wingmen of the pack with their star texts.

local data = require("lua.packData")
local wingmen = { "wing_hawk", "wing_owl" }

local function set_all(screen, plane_name)
    local plane = planes_model:getPlane(plane_name)
    data.set_text(screen, "Label_plane_name", plane and plane:getDisplayName() or "")
    local model = require("lua.wingmansModel")
    for i, name in ipairs(wingmen) do
        local row = data.item(name)
        data.set_text(screen, "Label_wingman_" .. i, row and row.item_name or name)
        data.set_text(screen, "Label_wingman_star_" .. i, "星级 " .. model.getStar(name))
    end
    data.set_text(screen, "Label_empty", plane and "" or "没有这架飞机")
end

function wingmanEquip_init(screen)
    screen.setall = set_all
end
