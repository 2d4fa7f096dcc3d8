-- The plane-get dialog: the plane or wingman the player has just got, and the
-- caller's note (the lottery's fragment notice; none from the hangar).

local data = require("lua.packData")

local function display_name(name)
    local plane = planes_model:getPlane(name)
    if plane then return plane:getDisplayName() end
    local row = data.item(name)
    return row and row.item_name or name
end

local function show_plane(dialog, name, note)
    data.set_text(dialog, "Label_plane_name", display_name(name))
    local label = data.widget(dialog, "Label_note")
    if label and label.setText then
        label:setText(note or "")
        label:setVisible(note ~= nil and note ~= "")
    end
end

function planeGetDialog_init(dialog)
    dialog.showPlane = show_plane
end
