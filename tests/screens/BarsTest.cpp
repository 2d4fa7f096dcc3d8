// Red dots, the tab bar, the bottom bar, the info tips and the status bar.
#include <gtest/gtest.h>

#include "System/Model/PlayerModel.h"
#include "System/Model/RedDotModel.h"
#include "System/UI/BottomBarElement.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/InfoTipElement.h"
#include "System/UI/RedDotElement.h"
#include "System/UI/StatusBarElement.h"
#include "System/UI/TabListElement.h"
#include "engine/actions/ActionManager.h"
#include "engine/ui/UILayer.h"
#include "screens/ScreensFixture.h"

namespace {

// Checks the small elements around a screen, mostly by changing shared model data and reading the
// widgets back. Dots, tabs and bars are made on or found in a holder screen, while dialogs and
// tips are looked up in the running world by their layout name. The dot slots and the purchase
// counters are shared state that outlives a test, so TearDown puts them back, and tests that start
// from "nothing left to buy" or "unlit" rely on that. Where a dialog is clicked, frames are run
// first and again before the next dialog is looked for.
class BarsTest : public ScreensTest {
protected:
    void TearDown() override
    {
        // Goes through setRedDot for slots 0 to kSlotCount - 1, so that any dot still listening
        // hears of it before the base class takes the screen down.
        for (int slot = 0; slot < RedDotModel::kSlotCount; ++slot) RedDotModel::setRedDot(slot, false);
        PlayerVarData* player = PlayerVarData::getInstance();
        player->powerBuytimes = 0;
        player->powerBoughtTimes = 0;
        player->buyPowerDiamond = 0;
        ScreensTest::TearDown();
    }
    // Takes the last entry when several questions are open. Null means that none is open or that
    // the last one is not a ConfirmDialog, so callers assert before they use it.
    ConfirmDialog* question() const
    {
        std::vector<BaseElement*> open = inWorld("uic/confirmDialogTwo");
        return open.empty() ? nullptr : dynamic_cast<ConfirmDialog*>(open.back());
    }
    // A missing widget gives -1 and not 0, so a check for "no action running" cannot pass just
    // because the name was not found.
    static int running(engine::Node* node)
    {
        return node ? static_cast<int>(director()->getActionManager()->getNumberOfRunningActionsInTarget(node)) : -1;
    }
};

TEST_F(BarsTest, ADotIsMadeOncePerWidgetNearItsUpperRightCorner)
{
    UIElement* host = holder();
    engine::ui::Widget* slot = host->findWidgetByName("slot_dot");
    RedDotElement* dot = RedDotElement::hide(host, slot);
    ASSERT_NE(dot, nullptr);
    EXPECT_FALSE(dot->isLit());
    const engine::Size d = dot->getContentSize();
    // The dot is placed by its own size: 100 * 0.48 = 48 less its width, and 60 * 0.47 = 28.2 less
    // its height. Reading the size from the dot keeps the check valid if its picture changes.
    EXPECT_FLOAT_EQ(dot->getPositionX(), 100 * 0.48f - d.width);
    EXPECT_FLOAT_EQ(dot->getPositionY(), 60 * 0.47f - d.height);
    EXPECT_EQ(RedDotElement::show(host, slot), dot) << "the second call reuses the dot";
    EXPECT_TRUE(dot->isLit());
    // Counted after both a hide and a show, so a second dot laid over the first would be caught
    // here.
    EXPECT_EQ(slot->getNodes().size(), 1u);
    // A missing host or a missing widget gives null, even when the dot is asked to be lit.
    EXPECT_EQ(RedDotElement::show(nullptr, slot, true), nullptr);
    EXPECT_EQ(RedDotElement::show(host, nullptr, true), nullptr);
}

TEST_F(BarsTest, ADotFollowsItsSlotUntilItLeaves)
{
    UIElement* host = holder();
    engine::ui::Widget* slot = host->findWidgetByName("slot_dot");
    // This overload ties the dot to a numbered slot of RedDotModel. The dot takes its look from
    // the slot, which is off here, and so starts unlit although the call is named show.
    RedDotElement* dot = RedDotElement::show(3, host, slot);
    ASSERT_NE(dot, nullptr);
    EXPECT_FALSE(dot->isLit());
    RedDotModel::setRedDot(3, true);
    EXPECT_TRUE(dot->isLit());
    RedDotModel::setRedDot(3, false);
    EXPECT_FALSE(dot->isLit());
    RedDotElement* other = RedDotElement::show(25, host, host->findWidgetByName("slot_small"));
    ASSERT_NE(other, nullptr);
    RedDotModel::setRedDot(3, true);
    EXPECT_TRUE(dot->isLit());
    EXPECT_FALSE(other->isLit()) << "no such slot: unlit and registered nowhere";
    // The removal has to end the dot's listening, or the next change of slot 3 would call into an
    // element that may already be freed. The pointer is not used after this line.
    dot->removeFromParentAndCleanup(true);
    RedDotModel::setRedDot(3, false); // reaches nothing: the dot is gone
}

TEST_F(BarsTest, WithoutAWorldNoDotIsMade)
{
    UIElement* host = holder();
    engine::ui::Widget* bare = host->findWidgetByName("slot_small");
    // Replacing the scene lets go of the tree that owns the holder. This extra reference keeps
    // host and its widgets alive for the checks, and the release at the end balances it.
    host->retain();
    director()->replaceScene(engine::Scene::create());
    // The director switches scenes when the next frame runs, so the world is still the old one
    // until then.
    frames(1);
    ASSERT_EQ(UIElement::getRunningWorld(), nullptr);
    EXPECT_EQ(RedDotElement::show(host, bare), nullptr);
    EXPECT_TRUE(bare->getNodes().empty());
    host->release();
}

TEST_F(BarsTest, TabsAreUsableOnceAddedAndSwitchOnlyWithTheCallbacksConsent)
{
    UIElement* host = holder();
    TabListElement* tabs = TabListElement::create(host, host->findWidgetByName("slot_big"));
    ASSERT_NE(tabs, nullptr);
    // -1 stands for no tab selected, and setSelectedItem(-1) further down returns to that state.
    EXPECT_EQ(tabs->getSelectedItem(), -1);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(tabs->getButton(i)->isEnabled()) << i;
    for (const char* caption : {"装备", "道具", "碎片"}) tabs->addItem(caption);
    EXPECT_TRUE(tabs->getButton(2)->isEnabled());
    EXPECT_FALSE(tabs->getButton(3)->isEnabled());
    // Tab indexes count from 0 but the widget names from 1, so the tab at index 1 has its caption
    // in text_tab_name_2.
    EXPECT_EQ(text(tabs, "text_tab_name_2"), "道具");
    tabs->setSelectedItem(0);
    auto tap = [tabs](int i) { tabs->onButtonClicked(tabs->getButton(i), engine::ui::TouchEventType::Ended); };
    tap(1); // no callback: nothing
    EXPECT_EQ(tabs->getSelectedItem(), 0);
    // The callback notes each index it is asked about and answers with agree, so one listener
    // covers both the refused and the accepted switch.
    std::vector<int> asked;
    bool agree = false;
    tabs->addSelectedEvent([&](int i) {
        asked.push_back(i);
        return agree;
    });
    tap(0); // the current tab asks nothing
    tap(2);
    EXPECT_EQ(tabs->getSelectedItem(), 0);
    EXPECT_TRUE(tabs->getButton(0)->isBright());
    agree = true;
    tabs->onButtonClicked(tabs->getButton(2), engine::ui::TouchEventType::Began); // only the end counts
    tap(2);
    // Of the four events, tapping the current tab 0 and the Began on tab 2 ask nothing. The
    // refused tap and the accepted tap on tab 2 each ask once, which gives {2, 2}.
    EXPECT_EQ(asked, (std::vector<int>{2, 2}));
    EXPECT_EQ(tabs->getSelectedItem(), 2);
    EXPECT_FALSE(tabs->getButton(0)->isBright());
    EXPECT_TRUE(tabs->getButton(2)->isBright());
    tabs->setSelectedItem(-1);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(tabs->getButton(i)->isBright()) << i;
    // Three tabs were added, with indexes 0 to 2, so index 3 has no tab and must not get a dot on
    // panel_btn_4.
    tabs->showReddot(3, true); // past the tabs added
    EXPECT_TRUE(host->findWidgetByName("panel_btn_4") == nullptr ||
                tabs->findWidgetByName("panel_btn_4")->getNodes().empty());
    // Asking for an unlit dot still makes one: index 1 belongs to panel_btn_2, where the dot is
    // found below, not lit.
    tabs->showReddot(1, false);
    RedDotElement* dot = RedDotElement::findOn(tabs->findWidgetByName("panel_btn_2"));
    ASSERT_NE(dot, nullptr);
    EXPECT_FALSE(dot->isLit());
}

TEST_F(BarsTest, TheBottomBarOffersOneButtonAndPassesItsClicksOn)
{
    UIElement* host = holder("screentest/plainScreen");
    auto* bar = dynamic_cast<BottomBarElement*>(host->findElementByIName("bottom"));
    ASSERT_NE(bar, nullptr);
    frames(1);
    EXPECT_FALSE(bar->findWidgetByName("btn_back")->isEnabled());
    EXPECT_TRUE(bar->findWidgetByName("btn_continue")->isEnabled());
    // The two buttons exclude each other: turning the continue button off brings the back button
    // in its place.
    bar->showContinueBtn(false);
    EXPECT_TRUE(bar->findWidgetByName("btn_back")->isEnabled());
    EXPECT_FALSE(bar->findWidgetByName("btn_continue")->isEnabled());
    std::vector<std::string> clicks;
    // The listener sits on the host and not on the bar, so the name arrives only if the bar hands
    // the click on to its screen.
    host->setClickedListener([&](const std::string& name) { clicks.push_back(name); });
    click(bar, "btn_back");
    EXPECT_EQ(clicks, (std::vector<std::string>{"btn_back"}));
}

TEST_F(BarsTest, BuyingStaminaAsksWithThePriceAndChecksTheDiamonds)
{
    // No purchases are left at this point, so the call ends in a tip and no question is opened.
    StatusBarElement::buyTili();
    EXPECT_EQ(question(), nullptr) << "no purchase left: only the tip";
    EXPECT_EQ(inWorld("uic2/tip").size(), 1u);
    PlayerVarData* player = PlayerVarData::getInstance();
    player->powerBuytimes = 2;
    player->powerBoughtTimes = 3;
    // With 3 bought and 2 left the question has to speak of the 4th purchase and 2 remaining, at a
    // price of 50.
    player->buyPowerDiamond = 50;
    ItemsVarData::getInstance()->getItem("diamond") = 10;
    StatusBarElement::buyTili();
    ConfirmDialog* ask = question();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->getMessage(), "是否花费50钻石购买120点能量？(第4次,剩余2次)");
    frames(2); // the dialog's button watchers start
    click(ask, "btn_ok");
    // Time for the answered question to go and the next one to come, as question() takes whichever
    // is last in the world.
    frames(20);
    ConfirmDialog* offer = question();
    ASSERT_NE(offer, nullptr) << "too few diamonds: the top-up is offered instead of the purchase";
    // The shortage is the price less the amount held: 50 - 10 = 40.
    EXPECT_EQ(offer->getMessage(), "钻石不足，还需要40钻石，是否购买钻石？");
    // No request may have gone out, since the purchase stopped at the diamond check.
    EXPECT_FALSE(ThreadMgr::getInstance()->isNetworkBusy());
}

TEST_F(BarsTest, TheBarsButtonAndTheStaminaChecksOkBothStartThePurchase)
{
    UIElement* host = holder("screentest/plainScreen");
    auto* bar = dynamic_cast<StatusBarElement*>(host->findElementByIName("status"));
    ASSERT_NE(bar, nullptr);
    PlayerVarData::getInstance()->powerBuytimes = 1;
    PlayerVarData::getInstance()->buyPowerDiamond = 20;
    click(bar, "addtili");
    ASSERT_NE(question(), nullptr);
    // The arguments are the price, the purchases made and the purchases left, here 20, 0 and 1.
    // Only the route to the question is tested here; the exact wording is pinned by the test
    // before.
    EXPECT_EQ(question()->getMessage(), StatusBarElement::buyTiliText(20, 0, 1));
    // Taken away by hand so that the next question() cannot return this dialog in place of the
    // shortage one.
    question()->removeFromParentAndCleanup(true);
    // The stamina shortage question's OK goes on to the same purchase.
    EXPECT_FALSE(UIElement::tiliEnoughCheck(5));
    ConfirmDialog* shortage = question();
    ASSERT_NE(shortage, nullptr);
    frames(2);
    click(shortage, "btn_ok");
    frames(20);
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->getMessage(), StatusBarElement::buyTiliText(20, 0, 1));
}

TEST_F(BarsTest, TheStatusBarFollowsTheCountsAndPulsesOnlyOnAChange)
{
    UIElement* host = holder("screentest/plainScreen");
    auto* bar = dynamic_cast<StatusBarElement*>(host->findElementByIName("status"));
    ASSERT_NE(bar, nullptr);
    frames(1);
    ItemsVarData::getInstance()->getItem("gold") = 1234;
    // Read without a frame in between: the assignment itself has to reach the bar and change the
    // text.
    EXPECT_EQ(text(bar, "gold_num"), "1234");
    EXPECT_EQ(running(bar->findWidgetByName("Image_gold")), 1);
    EXPECT_EQ(running(bar->findWidgetByName("Image_diamond")), 0);
    // Long enough for the first pulse to finish; otherwise its action would still be counted
    // below.
    frames(15);
    ItemsVarData::getInstance()->getItem("gold") = 1234;
    EXPECT_EQ(running(bar->findWidgetByName("Image_gold")), 0) << "the same number does not pulse";
    // "gold" 0 and "diamond" -1 keep their buttons untouchable.
    bar->setTouchEnable(true);
    EXPECT_FALSE(bar->findWidgetByName("addgold")->isTouchEnabled());
    EXPECT_FALSE(bar->findWidgetByName("adddiamond")->isTouchEnabled());
    EXPECT_FALSE(bar->findWidgetByName("btn_help")->isEnabled()) << "no help row for this screen";
    // The stamina tip while "Panel_tili" is held.
    engine::ui::Widget* panel = bar->findWidgetByName("Panel_tili");
    // The press opens the tip and a cancelled touch takes it away at once, without a frame in
    // between, so an interrupted touch leaves nothing on screen.
    bar->onWidgetTouchEvent(panel, engine::ui::TouchEventType::Began);
    ASSERT_EQ(inWorld("uic/info_tip_tili").size(), 1u);
    EXPECT_EQ(text(inWorld("uic/info_tip_tili")[0], "Label_tili_times"),
              Util::createString("%d", player_model.tili_bought_times.get()));
    bar->onWidgetTouchEvent(panel, engine::ui::TouchEventType::Canceled);
    EXPECT_TRUE(inWorld("uic/info_tip_tili").empty());
}

TEST_F(BarsTest, TheHelpButtonShowsOnlyWhereTheScreenHasAHelpText)
{
    UIElement* host = holder("screentest/helpedScreen");
    auto* bar = dynamic_cast<StatusBarElement*>(host->findElementByIName("status"));
    ASSERT_NE(bar, nullptr);
    engine::ui::Widget* help = bar->findWidgetByName("btn_help");
    ASSERT_NE(help, nullptr);
    // The button starts off even on a screen with a help text and comes on only once frames have
    // run.
    EXPECT_FALSE(help->isEnabled());
    frames(2);
    EXPECT_TRUE(help->isEnabled());
    // Raised above the screen's layers, in a UI layer of its own there, so
    // the world hands it its touches.
    engine::Node* layer = help->getParent() ? help->getParent()->getParent() : nullptr;
    ASSERT_NE(dynamic_cast<engine::ui::UILayer*>(layer), nullptr);
    // The layer hangs two levels above the bar, beside the branch of the tree that the bar is in.
    EXPECT_EQ(layer->getParent(), bar->getParent()->getParent());
}

TEST_F(BarsTest, TipsBindByTheirModelsClass)
{
    auto* tip = screen<InfoTipElement>("uic/info_tip_skill");
    ASSERT_NE(tip, nullptr);
    PlaneModel* plane = planes_model.getPlane("plane1");
    ASSERT_NE(plane, nullptr);
    tip->setModel(plane->getActiveSkill(0));
    tip->updateUi();
    EXPECT_EQ(text(tip, "Label_name"), plane->getActiveSkill(0)->display_name.get());
    // items_model is not the kind of model this layout's fields are for, so binding it must also
    // drop the fields bound to the skill before.
    tip->setModel(&items_model);
    EXPECT_TRUE(tip->getUIFields().empty()) << "another model binds nothing";

    auto* itemTip = screen<InfoTipElement>("uic/info_tip_item");
    ASSERT_NE(itemTip, nullptr);
    ItemsVarData::getInstance()->getItem("refine") = 12;
    itemTip->setModel(items_model.getItem("refine"));
    // Fills the labels once after binding. The later change to 13 needs no such call, as the bound
    // field hears of it by itself.
    itemTip->updateUi();
    EXPECT_EQ(text(itemTip, "Label_count"), "12");
    EXPECT_FALSE(shown(itemTip, "Image_level")) << "no level picture: the layout's look";
    ItemsVarData::getInstance()->getItem("refine") = 13;
    EXPECT_EQ(text(itemTip, "Label_count"), "13") << "the tip follows the count while shown";
}

} // namespace
