#pragma once
// Enemy planes and bosses in a real world: the game's element classes, the
// effect, bar, loot and stone-watcher records the planes create by name,
// endless-mode state reset around every test, and helpers to find what the
// planes made.

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "Base/Data/Tables/ConfigData.h"
#include "Base/Data/Tables/SideTables.h"
#include "Base/Data/WatcherData.h"
#include "Base/Element/WatcherInterface.h"
#include "System/Battle/BossPlane.h"
#include "System/Battle/Bullets.h"
#include "System/Battle/EnemyPlane.h"
#include "System/Model/StagesModel.h"
#include "support/StageFixture.h"
#include "support/WorldBattleFixture.h"

class EnemyFixture : public StageFixture {
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        stages_model.setCurrStageMode(StagesModel::STAGE_MODE_NORMAL);
        stages_model.endlessStage.reset();
        m_savedErtu = ConfigData::endless_ertu_cname;
        m_savedBoxMax = ConfigData::endless_box_max;
        BaseElement::setPropMaskAttackRateMap({});
        group("effects", R"j([
            {"c_name": "effects/freeze", "watchers": [{"name": "frame_disappear", "val_name": "m_frames",
              "pause": true, "actions": [{"val": 2, "scripts": ["removeSelf()"]}]}]},
            {"c_name": "effects/curing"},
            {"c_name": "effects/firing"},
            {"c_name": "effects/enemy_hurt_a", "watchers": [{"name": "frame_default", "val_name": "m_frames",
              "pause": true, "actions": [{"val": 100000, "scripts": ["removeSelf()"]}]}]},
            {"c_name": "effects/enemy_hurt_n"}
        ])j");
        group("stageUI", R"([
            {"c_name": "stageUI/enemyhp", "hp": 1},
            {"c_name": "stageUI/bosshp0", "hp": 1},
            {"c_name": "stageUI/bosshp0_h", "hp": 1},
            {"c_name": "stageUI/bosshp1", "hp": 1, "elements": [
              {"c_name": "stageUI/ertu_timer", "i_name": "ertu_timer", "class_type": "CountDownElement",
               "visible": false, "hp": 30}]},
            {"c_name": "stageUI/bosshp1_h", "hp": 1},
            {"c_name": "stageUI/bosshp2", "hp": 1},
            {"c_name": "stageUI/bosshp2_h", "hp": 1},
            {"c_name": "stageUI/ertuwarning"}
        ])");
        // Stones that do not turn with their direction keep the "ry" turn they get.
        group("loot", R"([
            {"c_name": "loot/stone_red", "am_rotate": false}, {"c_name": "loot/stone_green", "am_rotate": false},
            {"c_name": "loot/stone_blue", "am_rotate": false}, {"c_name": "loot/stone_blue_dummy_s"},
            {"c_name": "loot/stone_blue_dummy"},
            {"c_name": "loot/box_boss"}, {"c_name": "loot/box_ertu"}
        ])");
        watchers("lootdrop", R"([
            {"c_name": "lootdrop/stone_for_enemy_plane", "name": "drop", "val_name": "m_frames", "actions": []},
            {"c_name": "lootdrop/stone_for_enemy_plane_sprint", "name": "drop", "val_name": "m_frames", "actions": []},
            {"c_name": "lootdrop/stone_for_boss_plane", "name": "drop", "val_name": "m_frames", "actions": []}
        ])");
    }

    void TearDown() override
    {
        stages_model.setCurrStageMode(StagesModel::STAGE_MODE_NORMAL);
        stages_model.endlessStage.reset();
        ConfigData::endless_ertu_cname = m_savedErtu;
        ConfigData::endless_box_max = m_savedBoxMax;
        BaseElement::setPropMaskAttackRateMap({});
        StageFixture::TearDown();
        for (EndlessData* row : m_rows) row->release();
        m_rows.clear();
    }

    // Replaces (or adds) a watcher group of records read from a JSON array.
    static void watchers(const std::string& name, const std::string& json)
    {
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        ASSERT_FALSE(doc.HasParseError()) << json;
        GameData* gd = GameData::getInstance();
        gd->loadWatcherGroupData(name); // makes the group's slot
        gd->reloadWatcherGroup(name, doc);
    }

    // Endless mode with an endless row read from JSON.
    void endless(const std::string& rowJson)
    {
        rapidjson::Document doc;
        doc.Parse(rowJson.c_str());
        ASSERT_FALSE(doc.HasParseError()) << rowJson;
        auto* row = new EndlessData();
        row->Load(doc);
        m_rows.push_back(row);
        stages_model.setCurrStageMode(StagesModel::STAGE_MODE_ENDLESS);
        stages_model.endlessStage.setEndlessData(row);
    }

    // The live element children of `parent` (the world by default) of that CName.
    std::vector<BaseElement*> named(const std::string& cname, engine::Node* parent = nullptr) const
    {
        std::vector<BaseElement*> found;
        for (engine::Node* n : (parent ? parent : world)->getChildren())
            if (auto* e = dynamic_cast<BaseElement*>(n))
                if (e->getCName() == cname && !e->isDead()) found.push_back(e);
        return found;
    }

    TestStage* addStage() { return make<TestStage>("stage", {0, 0}, R"({"class_type": "Stage"})"); }

    // The action the element builds for a command with these argument texts.
    static engine::Action* command(BaseElement* e, const std::string& name, const std::vector<std::string>& args)
    {
        std::vector<Param> params(args.size());
        for (size_t i = 0; i < args.size(); ++i) params[i].valid = params[i].parse(args[i], 0, args[i].size());
        return e->createAction(name, params, std::vector<InitParam>());
    }

    // A contact of `other` with `plane`, as the contact pass makes it.
    static void hit(BaseElement* plane, BaseElement* other) { plane->onContactWith(other, nullptr, nullptr); }

private:
    std::string m_savedErtu;
    int m_savedBoxMax = 0;
    std::vector<EndlessData*> m_rows;
};
