-- Ghost raids: a stage whose boss is rolled once per sortie from a short list,
-- whose enemies grow tougher with every boss already beaten, and which keeps
-- the planes lost in it out of the next raids. The stage data asks for the
-- boss ({ghost_boss:n}) and its delays ({ghost_boss_delay:n},
-- {ghost_missile_delay}); the sortie asks which planes are out.

lua = lua or {}
lua.ghost = lua.ghost or {}

-- The bosses in the order a raid meets them, before the roll.
local bosses = { "boss_titan", "enemy_bomber" }

local model = lua.ghost.ghostModel or { order = {}, beaten = 0, dead = {} }
lua.ghost.ghostModel = model

-- A fresh boss order for the sortie: the list rotated by a rolled offset.
function model.rand_boss()
    local offset = math.random(#bosses) - 1
    local order = {}
    for i = 1, #bosses do
        order[i] = bosses[(i - 1 + offset) % #bosses + 1]
    end
    model.order = order
end

-- The enemy name of the n-th boss of the raid; "" past the list.
function model.get_boss(n)
    local order = #model.order > 0 and model.order or bosses
    return order[tonumber(n) or 0] or ""
end

-- Seconds before the n-th boss comes in.
function model.get_boss_time(n)
    return 4 + 6 * math.max((tonumber(n) or 1) - 1, 0)
end

-- Seconds before the raid's missile volley.
function model.get_missile_time()
    return 2.5
end

-- Enemy HP grows by a tenth for every boss beaten before.
function model.get_hp_rate()
    return 1 + 0.1 * model.beaten
end

function model.is_plane_dead(name)
    return model.dead[name] == true
end

-- Script side: the outcome of a raid.
function model.set_result(passed, lost_planes)
    if passed then model.beaten = model.beaten + 1 end
    for _, name in ipairs(lost_planes or {}) do
        model.dead[name] = true
    end
end

return model
