#pragma once
// The mine and exploration screens over the content pack, in a running World
// talking to the local game server (tests/shop/ShopFixture.h), with the game
// clock pinned at kNow, the item, plane and stage models built, and the
// armature files and sheets the screens use cached before the live Refs are
// counted. Tests put back the cache values they change.

#include <string>
#include <vector>

#include "Base/App/FileCache.h"
#include "Base/App/Util.h"
#include "System/Model/ExploreModel.h"
#include "System/Model/MineModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"
#include "System/Network/protobuf/MineMessage.pb.h"
#include "System/Screens/ExploreShared.h"
#include "System/Screens/MineBuildDialog.h"
#include "System/UI/HelpDialog.h"
#include "Base/Data/Tables/GameData.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/armature/Armature.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/UILayer.h"
#include "support/ShopFixture.h"

class MineTest : public ShopTest {
protected:
    static constexpr int kNow = 1767225600; // 2026-01-01 00:00:00 UTC

    static std::time_t fixedClock() { return static_cast<std::time_t>(s_now); }

    static void SetUpTestSuite()
    {
        ShopTest::SetUpTestSuite();
        // Replies' item lists reach the item cache as in the game.
        GameSetup::installSeams();
        FileCache::cacheShader();
        planes_model.init();
        stages_model.init();
    }

    void SetUp() override
    {
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        for (const char* sheet : {"ui/mine.plist", "ui/explorer.plist"})
            if (!frames->isSheetLoaded(sheet)) frames->addSpriteFramesWithFile(sheet);
        engine::TextureCache::getInstance()->addImage("armature/kinds_button0.png");
        // The exploration model is a singleton made on first use.
        ExploreModel::getInstance();
        ShopTest::SetUp();
        s_now = kNow;
        Util::setDeviceClock(&fixedClock);
        Util::setTimeOffset(0);
        mine_model.hasTiliFactory = false;
        ExploreModel::m_curStarIndex = 0;
        ExploreModel::getInstance()->stars.assign(ExploreModel::kStarCount, ExploreModel::StarInfo());
        ExploreModel::getInstance()->planes.clear();
        PlayerVarData::getInstance()->roleLevel = 99;
    }

    void TearDown() override
    {
        ItemsVarData* items = ItemsVarData::getInstance();
        for (const char* item : {"speed_01", "speed_02", "speed_03"}) items->getItem(item) = 0;
        ExploreModel::getInstance()->stars.assign(ExploreModel::kStarCount, ExploreModel::StarInfo());
        Util::setDeviceClock(nullptr);
        BaseElement::clearSceneStack();
        ShopTest::TearDown();
    }

    // Steps frames over the time, the game clock a second on at the start of
    // each second begun, then two frames more within the last second, so a
    // 1.0 s timer has fired in it whatever its phase.
    void advance(float seconds)
    {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames + 2; ++i) {
            if (i < frames && i % 60 == 0) ++s_now;
            director()->stepFrame();
        }
    }

    // Steps frames (and runs the game thread's tasks) until the server has
    // read `count` requests of the command and their replies were handed back
    // and run, then a few frames more.
    bool sentAndAnswered(int command, int count = 1) { return repliesRun(command, count) && settle(); }
    // A few frames for handed-back replies to run.
    bool settle()
    {
        int frames = 0;
        return until([&] { return ++frames > 30; });
    }

    std::vector<std::string> tips() const
    {
        std::vector<std::string> found;
        for (const char* name : {"uic2/tip", "uic2/tip_long"})
            for (BaseElement* tip : inWorld(name)) found.push_back(text(tip, "Label_msg"));
        return found;
    }
    // The message of the last open one-button notice, or "<none>".
    std::string notice() const
    {
        std::vector<BaseElement*> open = inWorld("uic/confirmDialogOne");
        auto* dialog = open.empty() ? nullptr : dynamic_cast<ConfirmDialog*>(open.back());
        return dialog ? dialog->getMessage() : "<none>";
    }
    // The status bar the screen holds: the player's gold, diamonds and
    // stamina, and the help button that opens the screen's help text.
    void expectStatusBar(BaseElement* screen, const std::string& helpText)
    {
        ItemsVarData::getInstance()->getItem("gold") = 4321;
        ItemsVarData::getInstance()->getItem("diamond") = 765;
        settle();
        BaseElement* bar = screen->findElementByIName("statusBar");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(text(bar, "gold_num"), "4321");
        EXPECT_EQ(text(bar, "diamond_num"), "765");
        EXPECT_EQ(text(bar, "tili_num"), player_model.tili_status.get());
        // The help button is drawn above the screen's layers, next to the screen.
        auto* layer = dynamic_cast<engine::ui::UILayer*>(world->getChildByName("btn_help_layer"));
        ASSERT_NE(layer, nullptr);
        engine::ui::Widget* help = layer->getWidgetByName("btn_help");
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isEnabled());
        // A tap where the button is drawn reaches it through the world.
        tap(help->getWorldPosition());
        settle();
        std::vector<BaseElement*> open = inWorld("uic/helpDialog");
        ASSERT_EQ(open.size(), 1u);
        // Here the screen is no scene of the stack: the dialog shows the help
        // row's text only in the game, where it is the scene on top.
        EXPECT_NE(dynamic_cast<HelpDialog*>(open[0]), nullptr);
        bool rowOfTheScreen = false;
        for (const HelpData& row : GameData::getInstance()->getHelpTable())
            rowOfTheScreen = rowOfTheScreen || (row.scene == screen->getCName() && row.text == helpText);
        EXPECT_TRUE(rowOfTheScreen) << screen->getCName();
        // Pressing the stamina panel shows the stamina tip until the release.
        engine::ui::Widget* panel = bar->findWidgetByName("Panel_tili");
        ASSERT_NE(panel, nullptr);
        bar->onWidgetTouchEvent(panel, engine::ui::TouchEventType::Began);
        EXPECT_EQ(inWorld("uic/info_tip_tili").size(), 1u);
        bar->onWidgetTouchEvent(panel, engine::ui::TouchEventType::Ended);
        EXPECT_TRUE(inWorld("uic/info_tip_tili").empty());
        // Leaving with the tip pressed again takes the tip and the help button
        // along; the fixture's count of live Refs finds anything left.
        bar->onWidgetTouchEvent(panel, engine::ui::TouchEventType::Began);
        screen->RemoveSelf();
        settle();
        EXPECT_EQ(world->getChildByName("btn_help_layer"), nullptr);
    }
    ConfirmDialog* questionDialog() const
    {
        std::vector<BaseElement*> open = inWorld("uic/confirmDialogTwo");
        return open.empty() ? nullptr : dynamic_cast<ConfirmDialog*>(open.back());
    }
    // Presses OK of the open two-button question.
    void answerYes()
    {
        ConfirmDialog* dialog = questionDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->trigger();
    }

    static engine::ui::Widget* widget(BaseElement* e, const std::string& name)
    {
        return e ? e->findWidgetByName(name) : nullptr;
    }
    static bool shown(engine::ui::Widget* w) { return w && w->isVisible(); }
    static bool on(engine::ui::Widget* w) { return w && w->isEnabled(); }

    static int s_now;
};

inline int MineTest::s_now = MineTest::kNow;
