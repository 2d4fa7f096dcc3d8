#pragma once
// The battle result screen of the content pack ("stageResult/stageResult",
// "scenes/gildStageResult") in a running scene rooted by a real World, over
// the stage tables of tests/model/fixtures/stage_models ("n1_1": "star_2" 50,
// "star_3" 80, gold 100; "gild_1" a guild stage; "intro" type 3), with a
// local game server answering the reports. The stage models are built before
// the live Refs are counted.

#include <google/protobuf/text_format.h>

#include <string>

#include "support/ContentPack.h"
#include "Base/App/Network/NetworkManager.h"
#include "Base/App/Network/NetSideLists.h"
#include "GameServer.h"
#include "System/Battle/StageResultElement.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlanesVarData.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"
#include "engine/ui/Text.h"
#include "support/NetTestSupport.h"
#include "support/UIFixture.h"

class ResultTest : public UITest {
protected:
    static void SetUpTestSuite()
    {
        UITest::SetUpTestSuite();
        const std::string root = std::string(VIRETH_SOURCE_DIR) + "/tests/";
        engine::FileUtils::getInstance()->setSearchPaths(
            {root + "result/fixtures/", root + "model/fixtures/stage_models/", root + "ui/fixtures/"});
        testsupport::reloadStaticData();
    }
    static void TearDownTestSuite() { GameData::getInstance()->reset(); }

    void SetUp() override
    {
        NetworkManager::destroyInstance();
        GameSetup::installSeams(); // the side lists reach the caches
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
        StagesVarData::getInstance()->reset();
        ItemsVarData::getInstance()->reset();
        // The item models first, as the login does: the stage models keep
        // the item models of their drops, which must be this data's.
        items_model.init();
        stages_model.reset();
        stages_model.init();
        planes_model.reset();
        planes_model.init();
        // The item models the replies' side lists reach are made before the live Refs are counted.
        for (const char* item : {"gold", "medal"}) items_model.getItem(item);
        result().reset();
        result().unreported = false;
        result().quitBattle = false;
        result().lostPlanes.clear();
        result().bossDamage = 0;
        BaseElement::clearSceneStack();
        StageResultElement::resetBackTo();
        // Textures stay cached across tests: those of the result layouts load before the count.
        engine::TextureCache::getInstance()->addImage("ui/kinds_bar.png");
        UITest::SetUp();
        // The connection manager is made after the live Refs are counted:
        // the screen fixture lets it go before it checks them.
        nettest::connectManager(server);
    }

    void TearDown() override
    {
        UITest::TearDown();
        BaseElement::clearSceneStack();
        StageResultElement::onward() = StageResultElement::Onward();
        stages_model.setCurrStageMode(StagesModel::STAGE_MODE_NORMAL);
        stages_model.setCurrStageModel(nullptr);
        result().unreported = false;
        NetworkManager::destroyInstance();
        server.stop();
        nettest::pumpFor(5);
        StagesVarData::getInstance()->reset();
        ItemsVarData::getInstance()->reset();
        NetSideLists::reset();
    }

    static StageResultModel& result() { return stages_model.stageResult; }

    // The items a pass's reply brought (the result's list and the items
    // model's two generations of it) go before the live Refs are counted.
    void releaseBeforeCount() override
    {
        result().reset();
        ItemsVarData::getInstance()->itemChanges.clear();
        items_model.getItemsDrop();
        items_model.getItemsDrop();
    }

    // The battle screen's settlement of a sortie of that mode and stage.
    static void settle(int mode, const char* stage, bool pass, int score = 900, float hp = 100, bool quit = false)
    {
        stages_model.setCurrStageMode(mode);
        stages_model.setCurrStageModel(stage ? stages_model.getStage(stage) : nullptr);
        BattleSettlement b;
        b.pass = pass;
        b.quitting = quit;
        b.stage = stages_model.getCurrStageModel();
        b.score = score;
        b.greenStones = 1;
        b.hasPlayer = true;
        b.playerHp = hp;
        b.playerMaxHp = 100;
        b.skillExp = 5;
        b.honor = 7;
        result().settle(b);
    }

    // The result screen as the battle's end shows it: made in the world and entered.
    StageResultElement* show(const char* name = "stageResult/stageResult")
    {
        auto* s = screen<StageResultElement>(name);
        frames(1);
        return s;
    }

    template <class M>
    static peers::Answer reply(const std::string& text, peers::SideLists sides = {})
    {
        M message;
        EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
        std::string bytes;
        message.SerializePartialToString(&bytes);
        return peers::Answer::success(bytes, sides);
    }

    // Request frames of one command, in arrival order.
    size_t framesOf(int command) const
    {
        size_t n = 0;
        for (const auto& f : server.frames()) n += f.parsed && f.envelope.commandid() == command;
        return n;
    }
    template <class M>
    M lastRequest(int command) const
    {
        M message;
        for (const auto& f : server.frames())
            if (f.parsed && f.envelope.commandid() == command) message.ParseFromString(f.envelope.messagedata());
        return message;
    }

    static std::string text(BaseElement* s, const std::string& widget)
    {
        auto* label = dynamic_cast<engine::ui::Text*>(s->findWidgetByName(widget));
        return label ? label->getStringValue() : std::string("<none>");
    }

    peers::GameServer server;
};
