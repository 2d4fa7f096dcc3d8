-- Rows of the static tables the screen scripts read by key, each table read
-- once from its file. A table that cannot be read is empty (and logged), so a
-- lookup gives nil and the caller shows its empty state.

lua = lua or {}

local tables = {}

local function rows_by_name(file, key)
    local t = tables[file]
    if t then return t end
    t = {}
    local text = Util:getStringFromFile(file)
    local ok, rows = pcall(cjson.decode, text or "")
    if ok and type(rows) == "table" then
        for _, row in ipairs(rows) do
            if type(row) == "table" and row[key] ~= nil then t[row[key]] = row end
        end
    else
        print("packData: cannot read " .. file)
    end
    tables[file] = t
    return t
end

lua.packData = {
    plane = function(name) return rows_by_name("data/data_plane.json", "name")[name] end,
    item = function(name) return rows_by_name("data/data_item.json", "name")[name] end,
    source = function(name) return rows_by_name("data/data_source.json", "name")[name] end,
    stage = function(name) return rows_by_name("data/data_stage.json", "name")[name] end,
}

-- A widget of the element by name, or nil (logged) when the layout lacks it.
function lua.packData.widget(element, name)
    local w = element:findWidgetByName(name)
    if not w then print("packData: no widget '" .. name .. "' in " .. element:getCName()) end
    return w
end

-- Whether the element behind a script value still lives: a dead one's value
-- holds no object, and any call on it raises.
function lua.packData.alive(element)
    return element ~= nil and (pcall(function() return element:getCName() end))
end

-- Sets a label's text when the layout has that label.
function lua.packData.set_text(element, name, text)
    local w = lua.packData.widget(element, name)
    if w and w.setText then w:setText(text) end
end

return lua.packData
