-- Wingmen: the small escort planes a plane can take into battle, one in the
-- upper and one in the lower slot. The plane models ask this module for a
-- wingman's battle elements, its share of the plane's stats, the source-stone
-- multipliers of a plane with its wingmen, and a wingman's own rating; the
-- battle for its attack and critical rate; its icon for its stars and grade.

lua = lua or {}

local wingmen = {
    wing_hawk = { up = "planes/wing_hawk_up", down = "planes/wing_hawk_down", stone = "a", star = 2, ibreak = 3, critical = 0.08,
                  hp = 120, defence = 8, dodge = 1, healing = 2, score = 1.5, attack = 40, attack_add = 0.05,
                  def_add = 0.02, hp_add = 0.03 },
    wing_owl = { up = "planes/wing_owl_up", down = "planes/wing_owl_down", stone = "b", star = 1, ibreak = 2, critical = 0.04,
                 hp = 200, defence = 12, dodge = 0.5, healing = 4, score = 1, attack = 25, attack_add = 0.02,
                 def_add = 0.05, hp_add = 0.05 },
}

local function field(name, key)
    local w = wingmen[name]
    return w and w[key] or 0
end

-- 1 plus the bonus of each wingman whose stone matches the plane's.
local function source_add(key)
    return function(stone, upper, lower)
        local rate = 1.0
        for _, name in ipairs({ upper or "", lower or "" }) do
            local w = wingmen[name]
            if w and stone ~= "" and w.stone == stone then rate = rate + (w[key] or 0) end
        end
        return rate
    end
end

lua.wingmansModel = {
    getUpCname = function(name) return wingmen[name] and wingmen[name].up or "" end,
    getDownCname = function(name) return wingmen[name] and wingmen[name].down or "" end,
    getAttack = function(name) return field(name, "attack") end,
    getCritical = function(name) return field(name, "critical") end,
    -- The star text of its icon and showcase, and the grade of its icon frame.
    getStar = function(name) return tostring(field(name, "star")) end,
    getIbreak = function(name) return field(name, "ibreak") end,
    getHp = function(name) return field(name, "hp") end,
    getDefence = function(name) return field(name, "defence") end,
    getDodge = function(name) return field(name, "dodge") end,
    getHealing = function(name) return field(name, "healing") end,
    getScore = function(name) return field(name, "score") end,
    getAttackSourceAdd = source_add("attack_add"),
    getDefSourceAdd = source_add("def_add"),
    getHpSourceAdd = source_add("hp_add"),
    -- The wingman's rating with the plane's three multipliers.
    getTotalForce = function(name, attack_rate, def_rate, hp_rate)
        local w = wingmen[name]
        if not w then return 0 end
        return (w.attack * attack_rate + w.defence * def_rate * 2 + w.hp * hp_rate / 10) * 5
    end,
}

return lua.wingmansModel
