-- Static lookups the scripts share, built once after the native tables load.

game_data = game_data or {}

-- Item keys the screens use by name.
game_data.item_keys = { tili = "tili", gold = "gold", exp = "exp", refine = "refine" }

-- The red-dot slots in the order the server numbers them.
game_data.red_dot_slots = {
    "plane", "daily", "task", "mail", "activity", "endless", "bossmode", "underground",
    "store", "tanbao", "menu", "signin", "endless_daily", "endless_league", "mine",
    "explore", "charge", "gild", "gild_m", "gild_t", "gild_d", "gild_b",
}

-- Grade frame colours of the item icons, grade 1 (white) to grade 5 (orange).
local grade_colors_json = [[
[
  {"grade": 1, "color": "#FFFFFFFF"},
  {"grade": 2, "color": "#3CDC3CFF"},
  {"grade": 3, "color": "#3C8CFFFF"},
  {"grade": 4, "color": "#B45AFFFF"},
  {"grade": 5, "color": "#FFA01EFF"}
]
]]

function game_data_init()
    local slots = {}
    for i, name in ipairs(game_data.red_dot_slots) do
        slots[name] = i - 1
    end
    game_data.red_dot_index = slots

    local colors = {}
    for _, row in ipairs(cjson.decode(grade_colors_json)) do
        colors[row.grade] = row.color
    end
    game_data.grade_colors = colors

    game_data.ready = true
    return #game_data.red_dot_slots
end
