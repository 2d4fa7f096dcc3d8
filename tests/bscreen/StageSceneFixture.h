#pragma once
// The battle screen in a running scene rooted by a real World, over the
// content pack (its "scenes2/stage" HUD, stages, planes and loot) with the
// static tables of the pack, where tests/bscreen/fixtures/data shadows the
// wave drop table (rows of stage "stage1_1") and the endless table (ten rows).
// The sortie's mode and stage are set by each test; the models are made
// before the live Refs are counted; the random seam is seeded.

#include <cstdlib>
#include <string>
#include <vector>

#include "Base/Data/Tables/GameData.h"
#include "Base/App/Random.h"
#include "System/Battle/PlayerPlane.h"
#include "System/Battle/Stage.h"
#include "System/Battle/StageScene.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlaneSkillModels.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"
#include "Base/App/Util.h"
#include "engine/2d/Layer.h"
#include "engine/base/NotificationCenter.h"
#include "System/UI/IconFrames.h"
#include "engine/lua/LuaEngine.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "support/UIFixture.h"

class StageSceneTest : public UITest {
protected:
    static void SetUpTestSuite()
    {
        UITest::SetUpTestSuite();
        engine::FileUtils::getInstance()->setSearchPaths({std::string(VIRETH_SOURCE_DIR) + "/tests/bscreen/fixtures/",
                                                          std::string(VIRETH_SOURCE_DIR) + "/tests/ui/fixtures/"});
        GameData::getInstance()->preloadData();
        GameData* gd = GameData::getInstance();
        gd->loadElementGroup("newData/data_elementgroup.json");
        gd->loadWatcherGroup("newData/data_watchergroup.json");
    }

    // The battle screen purges the unused textures and sprite frames when it
    // leaves; the pictures and sheets counted in the baseline are loaded
    // again after each purge, so the count of live Refs stays comparable.
    static void warmCaches()
    {
        for (const char* image : {"screen_border.png", "ui/waiting_ring.png", "ui/while_rect.png", "ui/kinds_bar.png",
                                  "particle/fire.png", "ui/skill_icon/skill/plane1_a.png"})
            engine::TextureCache::getInstance()->addImage(image);
        IconFrames::addAllSheets();
    }

    void SetUp() override
    {
        // What a purge scheduled by an earlier test left goes first.
        Util::removeUnusedTextures(0);
        warmCaches();
        // The stage models (Refs) are made before the live Refs are counted
        // and kept until the next test's set-up.
        // The endless selection: plane1 and plane3, the second slot empty.
        StagesVarData::getInstance()->planesUsed.clear();
        StagesVarData::getInstance()->getPlanesUsed("endless").planes = {"plane1", "", "plane3"};
        stages_model.reset();
        stages_model.init();
        planes_model.reset();
        planes_model.init();
        UITest::SetUp();
        srand48(7);
        stages_model.stageResult.reset();
        stages_model.stageResult.unreported = false;
    }

    void TearDown() override
    {
        // The battle screens leave (their exit purges the caches), and what
        // their pictures held goes now rather than in a later test.
        std::vector<engine::Node*> children(world->getChildren().begin(), world->getChildren().end());
        for (engine::Node* child : children)
            if (dynamic_cast<StageScene*>(child)) child->removeFromParent();
        Util::removeUnusedTextures(0);
        warmCaches();
        Random::setSource(nullptr);
        StageScene::setResultScreenHook(nullptr);
        stages_model.setCurrStageModel(nullptr);
        engine::NotificationCenter::destroyInstance();
        engine::LuaEngine::destroyInstance(); // the ghost and wingman modules ran in it
        UITest::TearDown();
    }

    // Plays the stage in the mode (none: no stage model).
    static void sortie(int mode, const char* stage)
    {
        stages_model.setCurrStageMode(mode);
        stages_model.setCurrStageModel(stage ? stages_model.getStage(stage) : nullptr);
    }

    // The battle screen of the pack, made by the root world as the scene
    // builder does, then entered (the player comes 0.1 s later).
    StageScene* battle()
    {
        auto* s = screen<StageScene>("scenes2/stage");
        frames(1);
        return s;
    }

    // A player's plane of the pack handed to the screen as the introductory
    // stage's script does (no plane model needed).
    PlayerPlane* handPlayer(StageScene* s, float hp = 100.0f, const std::string& planeName = "")
    {
        BaseElement* e = s->getArena()->createElement("planes/plane3", "this");
        auto* plane = dynamic_cast<PlayerPlane*>(e);
        EXPECT_NE(plane, nullptr);
        if (!plane) return nullptr;
        plane->setIName("demo");
        plane->setMaxHp(hp);
        plane->setHp(hp);
        s->setDemoPlayerPlane("demo", planeName);
        return s->getPlayer();
    }

    // Runs a command of the screen's own table now.
    static void run(StageScene* s, const std::string& name, const std::vector<std::string>& args = {})
    {
        engine::Action* a = command(s, name, args);
        ASSERT_NE(a, nullptr) << name;
        s->runAction(a);
        frames(1);
    }

    static std::string text(BaseElement* s, const std::string& widget)
    {
        auto* label = dynamic_cast<engine::ui::Text*>(s->findWidgetByName(widget));
        return label ? label->getStringValue() : std::string("<none>");
    }

    // Children of the arena made from that data name.
    static int countIn(World* arena, const std::string& cname)
    {
        int n = 0;
        for (engine::Node* child : arena->getChildren())
            if (auto* e = dynamic_cast<BaseElement*>(child))
                if (e->getCName() == cname) ++n;
        return n;
    }
};
