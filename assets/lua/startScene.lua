-- The start scene's own loading, run after the four server-state caches have
-- answered: the shared lookups and the script modules the screens and the
-- battle call into, one progress step each. A step that fails is reported and
-- skipped, so the player always reaches the menu.

local steps = {
    -- The static lookups of game_data.lua (built at the splash; built again
    -- here when a data update ran the file anew without its init).
    function()
        if not (game_data and game_data.ready) and game_data_init then game_data_init() end
    end,
    -- The wingmen's values, asked for by the plane models and the showcase.
    function() require("lua.wingmansModel") end,
    -- The ghost stages' boss order and timings.
    function() require("lua.ghost.ghostModel") end,
}

-- The scene reaches the script as a screen element; its own operations need
-- its own type.
local function start_scene(scene)
    return tolua.cast(scene, "StartScene")
end

function startScene_init(scene)
    start_scene(scene):setLuaLoadingCount(#steps)
end

function startScene_loadingData(scene)
    scene = start_scene(scene)
    for i, step in ipairs(steps) do
        local ok, err = pcall(step)
        if not ok then print("startScene: loading step " .. i .. " failed: " .. tostring(err)) end
        scene:setLuaLoadingProgress(i - 1)
    end
    scene:onLoadingDataDone()
end
