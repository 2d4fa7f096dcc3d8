#pragma once
// A battle world with the player's plane: the effect, loot and bomb records
// the plane opens by name (in a scratch content folder), a plane record with
// the watchers and parts the plane reaches by name, events recorded by name,
// a total force per plane for the dead skills, and the sortie state and
// settings put back after every test.

#include <map>
#include <string>
#include <vector>

#include "Base/Data/Tables/ConfigData.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Data/ScriptSources.h"
#include "Base/Element/WatcherInterface.h"
#include "System/Battle/PlayerPlane.h"
#include "System/Model/PlanesVarData.h"
#include "System/Model/StagesModel.h"
#include "support/ScratchAssets.h"
#include "support/WorldBattleFixture.h"

namespace player_test {

// Effects the plane creates; the sprints last 0.5 s, the plane5 shield's
// form watchers leave marks the tests read.
inline const char* effectsGroup()
{
    return R"J([
        {"c_name": "effects/sprint", "init_scripts": ["delay(0.5)", "removeSelf()"]},
        {"c_name": "effects/dead_skill_sprint", "init_scripts": ["delay(0.5)", "removeSelf()"]},
        {"c_name": "effects/plane1_dead_skill_effect"},
        {"c_name": "effects/plane2_dead_skill_effect"},
        {"c_name": "effects/plane4_dead_skill_effect"},
        {"c_name": "effects/plane6_dead_skill_effect"},
        {"c_name": "effects/plane5_dead_skill_effect", "watchers": [
            {"name": "frame_form2", "val_name": "m_frames", "pause": true,
             "actions": [{"val": 1, "scripts": ["setIName(form2)"]}]},
            {"name": "frame_form3", "val_name": "m_frames", "pause": true,
             "actions": [{"val": 1, "scripts": ["setIName(form3)"]}]},
            {"name": "frame_stop", "val_name": "m_frames", "pause": true,
             "actions": [{"val": 1, "scripts": ["removeSelf()"]}]}]},
        {"c_name": "effects/player_hurt_normal"},
        {"c_name": "effects/player_hurt_restrain"},
        {"c_name": "effects/player_hurt_restrained"},
        {"c_name": "effects/player_hurt_a"},
        {"c_name": "effects/hp_bottle"},
        {"c_name": "effects/rage_recover"},
        {"c_name": "effects/wild"}
    ])J";
}

// The plane: 1000 HP, shooting watchers (paused until started), two
// wingmen, the shooting pictures, and an "m_dead" watcher that keeps the
// wreck for 0.5 s; `parts` adds child elements (JSON objects).
inline std::string planeData(const std::string& more = "", const std::string& parts = "")
{
    return std::string(R"J({"class_type": "PlayerPlane", "hp": 1000, "contact_group": 3, "contact_mask": 11,
        "watchers": [
            {"name": "frame_attack", "val_name": "m_frames", "pause": true, "actions": [{"val": 0, "scripts": []}]},
            {"name": "frame_attack_2", "val_name": "m_frames", "pause": true, "actions": [{"val": 0, "scripts": []}]},
            {"name": "frame_degrade", "val_name": "m_frames", "pause": true, "actions": [{"val": 0, "scripts": []}]},
            {"name": "frame_Passive_skill", "val_name": "m_frames", "pause": true,
             "actions": [{"val": 0, "scripts": []}]},
            {"name": "wreck", "val_name": "m_dead", "actions": [{"val": 1, "scripts": ["delay(0.5)", "removeSelf()"]}]}
        ],
        "elements": [
            {"i_name": "wing_up"}, {"i_name": "wing_down"},
            {"i_name": "shootAm"}, {"i_name": "shootAm1"})J") +
           (parts.empty() ? "" : ", " + parts) + "]" + (more.empty() ? "" : ", " + more) + "}";
}

} // namespace player_test

class PlayerPlaneTest : public WorldBattleTest {
protected:
    void SetUp() override
    {
        PlanesVarData::getInstance(); // made once, before the fixture counts live objects
        WorldBattleTest::SetUp();
        assets.write("newData/data_elementgroup.json", R"([{"groupname": "effects", "shortname": "effects"},
            {"groupname": "loot", "shortname": "loot"}, {"groupname": "bomb", "shortname": "bomb"}])");
        assets.write("newData/data_effects.json", player_test::effectsGroup());
        assets.write("newData/data_loot.json", R"([
            {"c_name": "loot/plane1_dead_skill", "class_type": "DeadSkillLoot"}])");
        assets.write("newData/data_bomb.json", R"([{"c_name": "bomb/bomb_0"}])");
        GameData::getInstance()->reset();
        GameData::getInstance()->loadElementGroup("newData/data_elementgroup.json");
        m_savedInvincible = ConfigData::player_invincible_time;
        m_savedKills = ConfigData::plane6_dead_skill_times;
        m_savedPlane1 = ConfigData::plane1_dead_skill_time;
        m_savedPlane4 = ConfigData::plane4_dead_skill_time;
        ConfigData::player_invincible_time = 1.0f;
        ScriptSources::get().planeTotalForce = [this](const std::string& plane, int& force) {
            auto it = forces.find(plane);
            if (it == forces.end()) return false;
            force = it->second;
            return true;
        };
        stages_model.setCurrStageMode(StagesModel::STAGE_MODE_NORMAL);
        stages_model.endlessStage.reset();
    }

    void TearDown() override
    {
        WorldBattleTest::TearDown();
        GameData::getInstance()->reset();
        ScriptSources::reset();
        ConfigData::player_invincible_time = m_savedInvincible;
        ConfigData::plane6_dead_skill_times = m_savedKills;
        ConfigData::plane1_dead_skill_time = m_savedPlane1;
        ConfigData::plane4_dead_skill_time = m_savedPlane4;
        stages_model.setCurrStageMode(StagesModel::STAGE_MODE_NORMAL);
        stages_model.endlessStage.reset();
    }

    PlayerPlane* makePlane(const std::string& more = "", const std::string& parts = "")
    {
        PlayerPlane* plane = make<PlayerPlane>("player", {240, 200}, player_test::planeData(more, parts));
        plane->setPlaneName("plane1");
        return plane;
    }

    // Every event of these names that `element` sends, in order.
    void record(BaseElement* element, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            element->setEventListener(
                name,
                [this, element](BaseElement*, const std::string& event) {
                    events.push_back(element->getIName() + ":" + event);
                },
                reinterpret_cast<intptr_t>(this));
    }

    // A plain element of that class and data name (a JSON tail adds fields).
    BaseElement* other(const std::string& cls, const std::string& cname, const std::string& more = "")
    {
        return make<BaseElement>(cname, {240, 300},
                                 R"({"class_type": ")" + cls + R"(", "c_name": ")" + cname + "\"" +
                                     (more.empty() ? "" : ", " + more) + "}");
    }

    // The world's child elements of that data name.
    std::vector<BaseElement*> inWorld(const std::string& cname) const
    {
        std::vector<BaseElement*> out;
        for (engine::Node* child : world->getChildren())
            if (auto* e = dynamic_cast<BaseElement*>(child); e && e->getCName() == cname) out.push_back(e);
        return out;
    }

    static bool watcherRunning(BaseElement* element, const std::string& name)
    {
        WatcherInterface* w = element->getWatcher(name, false);
        return w && !w->isStopped() && !w->isPaused();
    }

    testsupport::ScratchAssets assets;
    std::map<std::string, int> forces;
    std::vector<std::string> events;

private:
    float m_savedInvincible = 0.0f;
    float m_savedKills = 0.0f;
    float m_savedPlane1 = 0.0f, m_savedPlane4 = 0.0f;
};
