// The mine screen against the local game server: the four slots drawn from
// the opening reply, the details of the selected factory with its count-down,
// the slide between slots (wrapping round), the large view's buttons and
// effects, collecting, and the reload when a count-down runs out.
#include <gtest/gtest.h>

#include "MineFixture.h"
#include "System/Screens/MineInfoDialog.h"
#include "System/Screens/MineItemUI.h"
#include "System/Screens/MineScene.h"

namespace {

// A producing mint in slot 0 (output at kNow + 3600), an oil refinery being
// built in slot 1, slot 2 empty, an energy factory with output waiting in slot 3,
// and a slot index the client does not have.
const char* const kList = "allItem { index: 0 mineId: \"gold\" mineLevel: 3 mineStar: 1 status: 2 cdtime: 0 "
                          "collectTime: 1767229200 } "
                          "allItem { index: 1 mineId: \"exp\" mineLevel: 1 mineStar: 0 status: 1 cdtime: 1767229200 "
                          "collectTime: 0 } "
                          "allItem { index: 3 mineId: \"tili\" mineLevel: 6 mineStar: 0 status: 3 cdtime: 0 "
                          "collectTime: 1767225000 } "
                          "allItem { index: 7 mineId: \"gold\" mineLevel: 1 mineStar: 0 status: 2 cdtime: 0 "
                          "collectTime: 0 }";

// Drives the real screen through clicks and stepped time. Each test scripts a server reply, opens
// the screen, acts, then compares widgets, the scene's mine list and the count of requests sent. A
// reply must be scripted before the action that asks for it.
class MineSceneTest : public MineTest {
protected:
    // Scripts the 20200 reply first, because opening the screen sends that request. Returns null
    // when the screen could not be made, so callers assert on the result before they use it.
    MineScene* open(const std::string& list = kList)
    {
        answer(20200, list);
        auto* scene = screen<MineScene>("scenes2/mineScene");
        if (!scene) return nullptr;
        // EXPECT rather than ASSERT, since gtest's fatal checks can only stand in functions
        // returning void.
        EXPECT_TRUE(sentAndAnswered(20200));
        return scene;
    }
    // The copy of the small slot layout in slot i's panel.
    static engine::ui::Widget* small(MineScene* scene, int i)
    {
        // Slots count from 0 but the panel names from 1, so slot 3 lives in panel_mine_item_4.
        engine::ui::Widget* panel = widget(scene, "panel_mine_item_" + std::to_string(i + 1));
        // Exactly one child is required. An empty panel, or one filled twice, gives null and fails
        // the caller's check.
        return panel && panel->getChildrenCount() == 1 ? dynamic_cast<engine::ui::Widget*>(panel->getChildren()[0])
                                                       : nullptr;
    }
    // A missing view or child counts as not shown, so an effect that was removed and one that is
    // merely hidden both give false.
    static bool childShown(BaseElement* view, const char* name)
    {
        BaseElement* child = view ? view->findElementByIName(name) : nullptr;
        return child && child->isVisible();
    }
};

TEST_F(MineSceneTest, TheSlotsAreDrawnFromTheOpeningReply)
{
    // Set before the screen opens, because the slots are drawn from the level at that time; 25 is
    // below 30, so slot 2 comes out locked.
    PlayerVarData::getInstance()->roleLevel = 25; // slot 2 opens at 30 in the pack
    MineScene* scene = open();
    ASSERT_NE(scene, nullptr);
    // The entry comes third in the reply but carries index 3, so entries are filed by their index
    // and not by their order.
    EXPECT_EQ(scene->getMineList()[3]->mineId, "tili");
    EXPECT_TRUE(mine_model.bHasTiliFactory());
    struct Case {
        int slot;
        bool built, selected, locked;
    } cases[] = {{0, true, true, false}, {1, true, false, false}, {2, false, false, true}, {3, true, false, false}};
    // Slot 0 is selected without any click. Slot 2 has no entry in the reply and so shows neither
    // name nor production, only its lock.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        engine::ui::Widget* view = small(scene, c.slot);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(shown(view->findWidgetByName("image_name")), c.built);
        EXPECT_EQ(shown(view->findWidgetByName("text_mine_production")), c.built);
        EXPECT_EQ(shown(view->findWidgetByName("image_selected")), c.selected);
        EXPECT_EQ(shown(view->findWidgetByName("image_lock")), c.locked);
        if (c.locked) {
            EXPECT_EQ(textOf(view->findWidgetByName("text_level_lock")), "30级开放");
        }
    }
    // The details belong to slot 0, the selected one. Its collect time 1767229200 less the clock's
    // 1767225600 leaves 3600 seconds, shown as 01:00:00.
    EXPECT_EQ(text(scene, "text_mine_name"), "铸币厂");
    EXPECT_EQ(text(scene, "text_mine_level"), "LV3");
    EXPECT_EQ(text(scene, "text_mine_production_main"), mine_model.getProductionStr("gold", 3, 1));
    EXPECT_EQ(text(scene, "text_remain_time"), "01:00:00");
    EXPECT_TRUE(shown(widget(scene, "panel_mine_info_show")));
    EXPECT_FALSE(shown(widget(scene, "panel_mine_info_hide")));
    // One stepped second must take exactly one second off the shown time.
    advance(1.0f);
    EXPECT_EQ(text(scene, "text_remain_time"), "00:59:59");
}

TEST_F(MineSceneTest, TheArrowsSlideRoundAndTheSelectedSlotsPanelDoesNothing)
{
    MineScene* scene = open();
    ASSERT_NE(scene, nullptr);
    struct Step {
        const char* click;
        int selected;
        const char* name;
    } steps[] = {
        {"btn_left", 3, "能量厂"},          {"btn_right", 0, "铸币厂"}, {"panel_mine_item_1", 0, "铸币厂"},
        {"panel_mine_item_3", 2, "未建造"}, {"btn_right", 3, "能量厂"}, {"btn_right", 0, "铸币厂"},
    };
    // The steps build on each other: left from 0 wraps to 3, right from 3 wraps to 0, slot 0's own
    // panel leaves 0 selected, panel 3 jumps to slot 2, and two more rights lead over 3 back to 0.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.click);
        scene->onClicked(s.click);
        // Half a second lets the slide end; the host checks below hold only for a view at rest.
        advance(0.5f);
        EXPECT_EQ(scene->getSelected(), s.selected);
        EXPECT_EQ(text(scene, "text_mine_name"), s.name);
        EXPECT_FALSE(on(widget(scene, "panel_mine_item_ui_2"))) << "the second host is off after the slide";
        // The first host must be back at 0 after each step, or the next slide would start from a
        // shifted place.
        EXPECT_FLOAT_EQ(widget(scene, "panel_mine_item_ui_1")->getPositionX(), 0.0f);
    }
    // Still the single request from opening: moving between slots draws from the list already
    // held.
    EXPECT_EQ(sent(20200), 1);
}

TEST_F(MineSceneTest, TheLargeViewShowsTheSlotsStateAndOpensTheInfoOnlyFromProducing)
{
    // 18 is below slot 2's opening level of 30, which gives the locked row of the table.
    PlayerVarData::getInstance()->roleLevel = 18;
    MineScene* scene = open();
    ASSERT_NE(scene, nullptr);
    struct Case {
        int slot;
        bool create, collect, image, lock, status, info;
    } cases[] = {
        {0, false, false, false, false, true, true},  // producing
        {1, false, false, false, false, true, false}, // being built
        {2, false, false, true, true, false, false},  // empty and locked
        {3, false, true, false, false, true, true},   // output waiting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        scene->selectedItem(c.slot);
        // Asked for after the selection, so that the checks look at the view now on show and not
        // at one kept from the case before.
        MineItemUI* view = scene->getShownView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(on(widget(view, "btn_create")), c.create);
        EXPECT_EQ(on(widget(view, "btn_collect")), c.collect);
        EXPECT_EQ(shown(widget(view, "image_mine_main")), c.image);
        EXPECT_EQ(shown(widget(view, "image_lock_main")), c.lock);
        EXPECT_EQ(childShown(view, "statusEffect"), c.status);
        // The handler is called directly, so it runs even where the image is hidden, as in slots
        // 0, 1 and 3. The dialog opens for statuses 2 and 3, but not for a factory being built or
        // an empty slot.
        view->onClicked("image_mine_main");
        EXPECT_EQ(inWorld("scenes2/mineInfoDialog").size(), c.info ? 1u : 0u);
        // The dialog has to go before the next case, which counts the dialogs in the world from
        // zero.
        for (BaseElement* e : inWorld("scenes2/mineInfoDialog")) e->RemoveSelf();
        settle();
    }
    // The level changes while the screen is open. Selecting slot 2 again redraws it against 99, so
    // its build button appears without a new 20200 request.
    PlayerVarData::getInstance()->roleLevel = 99;
    scene->selectedItem(0);
    scene->selectedItem(2);
    EXPECT_TRUE(on(widget(scene->getShownView(), "btn_create"))) << "an open empty slot can be built";
}

TEST_F(MineSceneTest, CollectingPlaysItsEffectThenTellsWhatCameAndRedraws)
{
    MineScene* scene = open();
    ASSERT_NE(scene, nullptr);
    scene->selectedItem(3);
    MineItemUI* view = scene->getShownView();
    peers::SideLists sides;
    // What was collected travels in the item list beside the response, not in the response itself;
    // the 40 here is the amount the view must report.
    sides.items.push_back({"tili", 40});
    userdata::MineCollectResponse resp;
    resp.set_status(2);
    // 1767232800 is 7200 seconds after the test clock's start, so the count-down begins again at
    // two hours.
    resp.set_collecttime(1767232800);
    std::string data;
    resp.SerializePartialToString(&data);
    server.script(20205, peers::Answer::success(data, sides));
    click(view, "btn_collect");
    // Waits for the slot's status to go from 3 to 2, the sign that the reply was applied. No time
    // has been stepped since, so the effect is still playing in the checks that follow.
    ASSERT_TRUE(until([&] { return scene->getMineList()[3]->status == 2; }));
    EXPECT_EQ(lastRequest(20205), "index: 3");
    EXPECT_FALSE(on(widget(view, "btn_collect")));
    EXPECT_TRUE(childShown(view, "collectEffect"));
    EXPECT_EQ(view->collectedCount(), 40);
    // The effect ends within this second, and only then are the tip and the new count-down
    // checked: 7200 less 1 is 7199 seconds, or 01:59:59.
    advance(1.0f);
    EXPECT_FALSE(childShown(view, "collectEffect"));
    EXPECT_EQ(tips(), std::vector<std::string>{"获得了" + view->collectedName() + "40"});
    EXPECT_EQ(text(scene, "text_remain_time"), "01:59:59") << "redrawn from the new collect time";

    // A collection that changed nothing tells nothing but still redraws.
    scene->getMineList()[3]->status = 3;
    // Redraws the slot from the status set by hand, which brings the collect button back for a
    // second click.
    scene->showMineInfo(3);
    // No item list comes with this reply. Its collect time lies 10800 seconds after the start.
    answer(20205, "status: 2 collectTime: 1767236400");
    click(view, "btn_collect");
    ASSERT_TRUE(until([&] { return scene->getMineList()[3]->collectTime == 1767236400; }));
    advance(1.0f);
    // The one tip is that of the first collection. Two seconds have been stepped in all, so 10800
    // becomes 10798, or 02:59:58.
    EXPECT_EQ(tips().size(), 1u);
    EXPECT_EQ(text(scene, "text_remain_time"), "02:59:58");
}

TEST_F(MineSceneTest, AProducingFactoryWhoseTimeHasPassedReloadsWithinASecond)
{
    // The collect time is one second after the clock's start, so the count-down runs out almost at
    // once.
    MineScene* scene = open("allItem { index: 0 mineId: \"gold\" mineLevel: 3 mineStar: 1 status: 2 cdtime: 0 "
                            "collectTime: 1767225601 }");
    ASSERT_NE(scene, nullptr);
    // Scripted only after opening has used up the first reply; this one serves the reload and
    // moves the factory to status 3.
    answer(20200, "allItem { index: 0 mineId: \"gold\" mineLevel: 3 mineStar: 1 status: 3 cdtime: 0 "
                  "collectTime: 1767225601 }");
    advance(1.0f);
    EXPECT_EQ(sent(20200), 1) << "not yet: one second left";
    advance(1.0f);
    // The 2 counts every 20200 request so far, the opening one included.
    ASSERT_TRUE(sentAndAnswered(20200, 2));
    EXPECT_EQ(scene->getMineList()[0]->status, 3);
    EXPECT_TRUE(on(widget(scene->getShownView(), "btn_collect")));
    // The collect time stays in the past, so it is the status that stops further reloads. Without
    // that condition a request would go out again and again until the player collects.
    advance(3.0f);
    EXPECT_EQ(sent(20200), 2) << "a waiting output does not reload";
}

TEST_F(MineSceneTest, BuildingFromTheLargeViewPlaysTheBuildingAnimationThenRedraws)
{
    // Plenty of gold, so that the price cannot stand in the way of building.
    ItemsVarData::getInstance()->getItem("gold") = 1000000;
    MineScene* scene = open();
    ASSERT_NE(scene, nullptr);
    scene->selectedItem(2);
    MineItemUI* view = scene->getShownView();
    click(view, "btn_create");
    std::vector<BaseElement*> dialogs = inWorld("scenes2/MineBuildDialog");
    ASSERT_EQ(dialogs.size(), 1u);
    // The cast is unchecked and relies on the assertion above having found exactly one dialog.
    auto* dialog = static_cast<MineBuildDialog*>(dialogs[0]);
    answer(20201, "mineLevel: 1 mineStar: 0 status: 1 cdTime: 1767229200");
    // The number in this panel's name is the dialog's own and not the slot's; the factory still
    // goes into slot 2, from which the dialog was opened.
    engine::ui::Widget* panel = widget(dialog, "panel_mine_2");
    engine::ui::Widget* button =
        dynamic_cast<engine::ui::Widget*>(panel->getChildren()[0])->findWidgetByName("btn_create_exp");
    // Calls the touch handler with the Ended event, as a finished press would, and passes the
    // button that names the factory to build.
    dialog->onBuildBtnClicked(button, engine::ui::TouchEventType::Ended);
    ASSERT_TRUE(until([&] { return scene->getMineList()[2]->status == 1; }));
    settle();
    // Checked before any further time is stepped: the build button is already gone and the status
    // effect stands in its place.
    EXPECT_FALSE(on(widget(view, "btn_create")));
    EXPECT_FALSE(shown(widget(view, "image_mine_main")));
    EXPECT_TRUE(childShown(view, "statusEffect"));
    // Name and small slot are checked after a further second, when the building animation has had
    // time to end.
    advance(1.0f);
    EXPECT_EQ(text(scene, "text_mine_name"), "炼油厂");
    EXPECT_TRUE(shown(small(scene, 2)->findWidgetByName("image_name")));
}

TEST_F(MineSceneTest, TheStatusBarShowsTheCountsAndTheMinesHelpAndLeavesWithTheScreen)
{
    MineScene* scene = open();
    ASSERT_NE(scene, nullptr);
    // The fixture does the checking; only the help text is particular to this screen.
    expectStatusBar(scene, "矿场会持续产出资源，记得按时收取。");
}

TEST_F(MineSceneTest, LeavingFreesTheSlotsSoALateReplyReachesNothing)
{
    MineScene* scene = open();
    ASSERT_NE(scene, nullptr);
    MineItemUI* view = scene->getShownView();
    // The 100 ms delay keeps the reply on its way until after the screen has been removed.
    server.script(20205, peers::Answer::success(std::string()).after(100));
    click(view, "btn_collect"); // slot 0 has no output waiting, but the request is harmless
    // From here on neither scene nor view may be used. The reply is still awaited, so that its
    // handling runs with the screen gone, and no tip may come of it.
    scene->RemoveSelf();
    EXPECT_TRUE(sentAndAnswered(20205));
    settle();
    EXPECT_TRUE(tips().empty());
}

} // namespace
