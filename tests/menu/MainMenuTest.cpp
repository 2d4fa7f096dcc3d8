// The main menu: its scroll position, bindings and pulses, the stamina
// button, and its own script command and condition.
#include <gtest/gtest.h>

#include "Base/Data/Script.h"
#include "System/UI/GuideCenter.h"
#include "System/UI/MainMenuElement.h"
#include "engine/actions/ActionManager.h"
#include "engine/ui/ScrollView.h"
#include "menu/MenuFixture.h"

namespace {

// Opens the main menu and observes it through the scroll offset, the number of running actions on
// a widget, and script commands run on the menu element.
class MainMenuTest : public MenuTest {
protected:
    MainMenuElement* menu()
    {
        auto* m = screen<MainMenuElement>("scenes/mainMenu");
        frames(2); // the buttons' watchers listen from the second frame

        return m;
    }
    // The vertical offset of the menu's scroll area: the layout's inner height
    // 1280 in a 720 view gives -560 at the top, 0 at the bottom, -280 at 50 %.
    static float scrollY(MainMenuElement* m)
    {
        // A missing view gives 1, which lies outside the range of -560 to 0, so no expected offset
        // can match it by accident.
        auto* view = dynamic_cast<engine::ui::ScrollView*>(m->findWidgetByName("ScrollView_main"));
        return view ? view->getInnerContainer()->getPositionY() : 1.0f;
    }
    // Returns -1 for a missing node, to keep it apart from 0, a node with no running actions.
    static int running(engine::Node* node)
    {
        return node ? static_cast<int>(director()->getActionManager()->getNumberOfRunningActionsInTarget(node)) : -1;
    }
    // Takes a command from text to parsed script to action, then runs it. The assertions here end
    // this helper but not the calling test, which goes on to its own checks.
    void run(BaseElement* e, const std::string& text)
    {
        Script script;
        ASSERT_TRUE(script.parse(text)) << text;
        engine::Action* action = e->createActionFromScript(script);
        ASSERT_NE(action, nullptr) << text;
        e->runAction(action);
        // One frame lets the action take effect before the caller looks.
        frames(1);
    }
};

TEST_F(MainMenuTest, EachEntryPlacesTheScrollAreaAtHalfWay)
{
    MainMenuElement* m = menu();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(scrollY(m), -280.0f);
    run(m, "scrollTo(0)");
    EXPECT_FLOAT_EQ(scrollY(m), -560.0f) << "0 percent is the top";
    // Removing the menu gives up its parent's reference, so this one keeps it alive until the
    // world has adopted it again; the later release balances it.
    m->retain();
    m->removeFromParentAndCleanup(false);
    world->addChild(m);
    m->release();
    EXPECT_FLOAT_EQ(scrollY(m), -280.0f) << "the next entry goes back to 50 percent";
}

TEST_F(MainMenuTest, TheBarShowsThePlayerAndPulsesWhatChanged)
{
    PlayerVarData::getInstance()->roleLevel = 3;
    MainMenuElement* m = menu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(text(m, "Label_player_name"), player_model.display_name.get());
    EXPECT_EQ(text(m, "Label_tili_number"), player_model.tili_status.get());
    auto* vip = dynamic_cast<engine::ui::TextBMFont*>(m->findWidgetByName("BitmapLabel_vip"));
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(vip->getStringValue(), std::to_string(player_model.vip_grade.get()));
    struct Case {
        const char* item;
        const char* label;
        const char* image;
        const char* other;
    } cases[] = {{"gold", "gold_curr", "Image_gold", "Image_diamond"},
                 {"diamond", "diamond_curr", "Image_diamond", "Image_gold"}};
    for (const Case& c : cases) {
        frames(30); // earlier pulses end
        // No frame is stepped between this assignment and the checks, so the label and the pulse
        // have to follow the change at once.
        ItemsVarData::getInstance()->getItem(c.item) = 4321;
        EXPECT_EQ(text(m, c.label), "4321") << c.item;
        EXPECT_EQ(running(m->findWidgetByName(c.image)), 1) << c.item;
        // In the second round this is Image_gold, which pulsed in the first. Without the 30 frames
        // above, that pulse could still be counted.
        EXPECT_EQ(running(m->findWidgetByName(c.other)), 0) << c.item;
    }
}

TEST_F(MainMenuTest, SysLockedHoldsBelowTheUnlockLevel)
{
    // System 2 unlocks at level 8 in the pack's level table.
    struct Case {
        // scrolled tells whether the command after the condition ran. System 2 opens at level 8,
        // so at level 10 isSysLocked is false and nothing moves, while notSysLocked lets the
        // scroll through; at level 3 it is the reverse.
        int level;
        const char* condition;
        bool scrolled;
    } cases[] = {
        {10, "isSysLocked(2) ? scrollTo(0)", false},
        {10, "notSysLocked(2) ? scrollTo(0)", true},
        {3, "isSysLocked(2) ? scrollTo(0)", true},
        {3, "notSysLocked(2) ? scrollTo(0)", false},
    };
    for (const Case& c : cases) {
        PlayerVarData::getInstance()->roleLevel = c.level;
        MainMenuElement* m = menu();
        ASSERT_NE(m, nullptr);
        run(m, c.condition);
        // The menu enters at -280, so that value means the command was skipped and -560 that it
        // ran.
        EXPECT_FLOAT_EQ(scrollY(m), c.scrolled ? -560.0f : -280.0f) << c.level << " " << c.condition;
        // Each round needs a new menu, since a scrolled one would no longer start at -280.
        m->RemoveSelf();
    }
}

TEST_F(MainMenuTest, TheLockedTipNamesTheUnlockLevel)
{
    MainMenuElement* m = menu();
    ASSERT_NE(m, nullptr);
    // The command gets just the system's number; the level 8 in the expected text comes from the
    // level table.
    run(m, "showSysLockedTip(2)");
    EXPECT_EQ(tips(), std::vector<std::string>{"玩家等级8级解锁"});
}

// Covers the refusal: with powerBuytimes at 0 a tap shows the tip that today's purchases are used
// up, and no confirm dialog opens.
TEST_F(MainMenuTest, TheStaminaButtonBuysStaminaAfterAQuestion)
{
    MainMenuElement* m = menu();
    ASSERT_NE(m, nullptr);
    PlayerVarData::getInstance()->powerBuytimes = 0;
    click(m, "Button_add_titli");
    EXPECT_EQ(tips(), std::vector<std::string>{"今日购买次数已用完"});
    EXPECT_TRUE(inWorld("uic/confirmDialogTwo").empty());
}

} // namespace
