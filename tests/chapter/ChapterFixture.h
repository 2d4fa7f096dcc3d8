#pragma once
// The stage screens (chapter map, stage node and stage info, sortie, sweep
// results, boss and underground menus) of the content pack in a running scene
// rooted by a real World, over the stage table of tests/chapter/fixtures
// (chapters of every kind the screens branch on) and the pack's other tables,
// talking to the local game server. The battle screen and its loading
// transition are shadowed by plain screens, so a sortie's push is seen by its
// name and parameters without starting a battle. Each test scripts the
// replies it needs; `until` steps frames and runs the game thread's tasks
// until a condition holds.

#include <functional>
#include <string>
#include <vector>

#include "support/ContentPack.h"
#include "Base/App/Network/NetSideLists.h"
#include "Base/App/Network/NetTips.h"
#include "Base/App/Network/NetworkManager.h"
#include "GameServer.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlanesVarData.h"
#include "System/Model/PlayerVarData.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"
#include "System/UI/ConfirmDialog.h"
#include "engine/lua/LuaEngine.h"
#include "engine/ui/Text.h"
#include "support/NetTestSupport.h"
#include "support/ScriptedReplies.h"
#include "support/UIFixture.h"

class ChapterTest : public UITest {
protected:
    static void SetUpTestSuite()
    {
        UITest::SetUpTestSuite();
        const std::string root = std::string(VIRETH_SOURCE_DIR) + "/tests/";
        // The fixture's group list adds the pack's "loot", whose dead-skill
        // elements the sortie shows, and a plain guild damage ranking.
        engine::FileUtils::getInstance()->setSearchPaths({root + "chapter/fixtures/", root + "ui/fixtures/"});
        testsupport::reloadStaticData();
    }
    static void TearDownTestSuite() { GameData::getInstance()->reset(); }

    void SetUp() override
    {
        NetworkManager::destroyInstance();
        engine::LuaEngine::destroyInstance();
        GameSetup::installSeams();
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
        StagesVarData::getInstance()->reset();
        StagesVarData::getInstance()->gildUsedPlanes.clear();
        ItemsVarData::getInstance()->reset();
        PlanesVarData::getInstance()->reset();
        PlayerVarData::getInstance()->reset();
        PlayerVarData::getInstance()->roleLevel = 20;
        for (const char* plane : {"plane1", "plane2", "plane3"}) ItemsVarData::getInstance()->getItem(plane) = 1;
        ItemsVarData::getInstance()->getItem("tili") = 100;
        // The item models first, as the login does: the stage models keep
        // the item models of their drops, which must be this data's.
        items_model.init();
        // The item models the screens and replies reach are made before the live Refs are counted.
        for (const char* item : {"gold", "diamond", "tili", "sweep_ticket", "plane1", "plane2", "plane3"})
            items_model.getItem(item);
        // Textures stay cached across tests: the red dots' and the sortie's particles'.
        for (const char* image : {"ui/red_dot.png", "particle/fire.png"})
            engine::TextureCache::getInstance()->addImage(image);
        BaseElement::clearSceneStack();
        UITest::SetUp();
        // The stage and plane models are made after the live Refs are
        // counted and reset before they are checked, with the lists they
        // make on first read (sweep results, a stage's enemies).
        stages_model.reset();
        stages_model.init();
        planes_model.reset();
        planes_model.init();
        NetTips tips;
        tips.sendTip = [this](const std::string& t) { serverTips.push_back(t); };
        NetTips::get() = tips;
        // The connection manager is made after the live Refs are counted:
        // the screen fixture lets it go before it checks them.
        nettest::connectManager(server);
    }

    // Once the screens are gone, before the live Refs are checked.
    void releaseBeforeCount() override
    {
        planes_model.reset();
        stages_model.reset();
    }

    void TearDown() override
    {
        for (const std::string& line : errors) ADD_FAILURE() << line;
        errors.clear();
        UITest::TearDown();
        BaseElement::clearSceneStack();
        stages_model.setCurrStageMode(StagesModel::STAGE_MODE_NORMAL);
        stages_model.setCurrStageModel(nullptr);
        stages_model.currBossChapter = nullptr;
        stages_model.currUnderGroundChapter = nullptr;
        NetworkManager::destroyInstance();
        server.stop();
        nettest::pumpFor(5);
        NetTips::reset();
        planes_model.reset();
        stages_model.reset();
        StagesVarData::getInstance()->reset();
        ItemsVarData::getInstance()->reset();
        PlanesVarData::getInstance()->reset();
        PlayerVarData::getInstance()->reset();
        NetSideLists::reset();
        engine::LuaEngine::destroyInstance();
    }

    // Scripts the reply of a command from text format of its reply type.
    void answer(int command, const std::string& text = "")
    {
        ASSERT_TRUE(scripted::answer(server, command, text)) << command << ": " << text;
    }

    // Steps frames (running the game thread's tasks) until `done` holds.
    bool until(const std::function<bool()>& done)
    {
        return nettest::pumpUntil([&] {
            director()->stepFrame();
            return done();
        });
    }
    // Lets requests already sent be answered and applied.
    void settle()
    {
        nettest::pumpUntil(
            [&] {
                director()->stepFrame();
                return false;
            },
            60);
    }

    int sent(int command) const
    {
        int n = 0;
        for (const auto& frame : server.frames()) n += frame.envelope.commandid() == command;
        return n;
    }
    std::string lastRequest(int command) const { return scripted::lastRequest(server, command); }

    // The floating tips (short and long) shown in the world, oldest first.
    std::vector<std::string> tips() const
    {
        std::vector<std::string> found;
        for (engine::Node* child : world->getChildren())
            if (auto* e = dynamic_cast<BaseElement*>(child))
                if (e->getCName() == "uic2/tip" || e->getCName() == "uic2/tip_long")
                    found.push_back(text(e, "Label_msg"));
        return found;
    }
    std::string lastTip() const
    {
        std::vector<std::string> shown = tips();
        return shown.empty() ? "<none>" : shown.back();
    }
    // Screens pushed by name stay with the director until it goes: a fresh
    // director runs a new world scene, and the scene stack starts empty.
    void restartScene()
    {
        BaseElement::clearSceneStack();
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        world = startWorldScene(scene);
    }
    // The message of the last open two-button question, or "<none>".
    ConfirmDialog* questionDialog() const
    {
        std::vector<BaseElement*> open = inWorld("uic/confirmDialogTwo");
        return open.empty() ? nullptr : dynamic_cast<ConfirmDialog*>(open.back());
    }
    std::string question() const
    {
        ConfirmDialog* dialog = questionDialog();
        return dialog ? dialog->getMessage() : "<none>";
    }
    // The names of the scene stack, bottom first, joined by ",".
    static std::string sceneStack()
    {
        std::string names;
        for (const auto& info : BaseElement::getSceneStack()) names += (names.empty() ? "" : ",") + info.name;
        return names;
    }

    static std::string text(BaseElement* screen, const std::string& name)
    {
        engine::ui::Widget* w = screen ? screen->findWidgetByName(name) : nullptr;
        if (auto* label = dynamic_cast<engine::ui::Text*>(w)) return label->getStringValue();
        return "<none>";
    }
    static bool enabled(BaseElement* screen, const std::string& name)
    {
        engine::ui::Widget* w = screen->findWidgetByName(name);
        return w && w->isEnabled();
    }
    static bool visible(BaseElement* screen, const std::string& name)
    {
        engine::ui::Widget* w = screen->findWidgetByName(name);
        return w && w->isVisible();
    }

    // Stars of a stage, as the cache holds them.
    static void stars(const char* stage, int n) { StagesVarData::getInstance()->getStage(stage).stars = n; }
    static StageModel* stage(const char* name) { return stages_model.getStage(name); }

    peers::GameServer server;
    std::vector<std::string> serverTips;
};
