// Cost checks and rewards: a check answers at once, true when the player can
// afford it, else false after a confirmation that offers more.
#include <gtest/gtest.h>

#include "System/Model/ItemsModel.h"
#include "System/Model/ItemsVarData.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/RewardDialog.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "support/UIFixture.h"

namespace {

// Sets item counts or recorded item changes, calls a check or reward function, and reads the
// dialog that follows. The checks return at once, so a false result and its question are tested
// before any frame is stepped; OK, closing and the reward dialog's reveal need frames. Item counts
// and changes live in one shared ItemsVarData, so TearDown() must clear them or they would decide
// the next test's outcome. question() gives the tests their access to the open two-button dialog.
class CostCheckTest : public UITest {
protected:
    static void SetUpTestSuite()
    {
        UITest::SetUpTestSuite();
        // The item rows the item models bind to.
        GameData::getInstance()->preloadData();
        items_model.init();
    }
    void TearDown() override
    {
        ItemsVarData* items = ItemsVarData::getInstance();
        items->getItem("gold") = 0;
        items->getItem("diamond") = 0;
        items->getItem("tili") = 0;
        items->itemChanges.clear();
        // Two renewals let the change lists' models go.
        items_model.getItemsChanged();
        items_model.getItemsChanged();
        UITest::TearDown();
    }
    // Takes the last match, so a dialog still on its way out does not hide a later one. Returns
    // null when none is open, which the tests use to prove that no question was asked.
    ConfirmDialog* question() const
    {
        std::vector<BaseElement*> open = inWorld("uic/confirmDialogTwo");
        return open.empty() ? nullptr : dynamic_cast<ConfirmDialog*>(open.back());
    }
};

TEST_F(CostCheckTest, EachCheckPassesAtTheCostAndAsksForTheShortfallBelowIt)
{
    // One row per item: the check, the expected question and the screen that OK leads to. A null
    // opens means that OK creates no screen to look for; for "tili" it runs the function given to
    // setBuyTili instead.
    struct Case {
        const char* item;
        bool (*check)(int);
        const char* message;
        const char* opens; // on OK, or none
    } cases[] = {
        {"gold", [](int c) { return UIElement::goldCostCheck(c); }, "金币不足，还需要1金币，是否购买金币?",
         "uic/goldExchange"},
        {"diamond", &UIElement::diamondCostCheck, "钻石不足，还需要1钻石，是否购买钻石？", "scenes2/chargeDialog"},
        {"tili", &UIElement::tiliEnoughCheck, "能量不足，还需要1能量，是否购买能量？", nullptr},
    };
    int bought = 0;
    ScreenSetup::setBuyTili([&] { ++bought; });
    for (const Case& c : cases) {
        // Holding 50, a cost of 50 passes and a cost of 51 fails with a shortfall of 1, the number
        // in each message. The equal case guards against a strict comparison.
        ItemsVarData::getInstance()->getItem(c.item) = 50;
        EXPECT_TRUE(c.check(50)) << c.item;
        EXPECT_EQ(question(), nullptr) << c.item;
        EXPECT_FALSE(c.check(51)) << c.item;
        ConfirmDialog* dialog = question();
        ASSERT_NE(dialog, nullptr) << c.item;
        EXPECT_EQ(dialog->getMessage(), c.message);
        dialog->trigger(); // OK closes and opens the way to more
        frames(30);
        EXPECT_EQ(question(), nullptr) << c.item;
        if (c.opens) {
            ASSERT_EQ(inWorld(c.opens).size(), 1u) << c.item;
            // The opened screen is taken out again so that it does not stay in the world for the
            // next case.
            inWorld(c.opens)[0]->RemoveSelf();
        }
    }
    // Three cases press OK, but the hook belongs to "tili" alone, so it runs once.
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(world->getChildByName("x"), nullptr);
    // The hook captures the local counter by reference and is held outside the test, so it must be
    // dropped before the counter goes out of scope.
    ScreenSetup::setBuyTili(nullptr);
}

TEST_F(CostCheckTest, OnlyTheGoldDialogsCancelRunsTheCallersCancel)
{
    int cancelled = 0;
    EXPECT_FALSE(UIElement::goldCostCheck(10, [&] { ++cancelled; }));
    question()->cancel();
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(UIElement::diamondCostCheck(10));
    ConfirmDialog* diamond = question();
    // The diamond check takes no cancel callback, so the count stays at 1 from the gold dialog.
    diamond->cancel(); // nothing to run
    EXPECT_EQ(cancelled, 1);
}

TEST_F(CostCheckTest, AnUnknownVipFunctionAsksForGradeZero)
{
    // The check fails even though the grade it names is 0: an unknown name is a refusal, not a
    // free pass.
    EXPECT_FALSE(UIElement::vipMetCheck("no_such_function"));
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->getMessage(), "需要VIP0，是否获取？");
}

TEST_F(CostCheckTest, RewardsWithoutChangesCompleteAtOnceAndChangesOpenTheDialog)
{
    int done = 0;
    UIElement::reward([&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(inWorld("uic/rewardDialog").empty());

    // The changes are written straight into the map, as no server reply is involved here. Two
    // entries give the two rows counted below.
    ItemsVarData::getInstance()->itemChanges["gold"] = 100;
    ItemsVarData::getInstance()->itemChanges["diamond"] = 5;
    UIElement::rewardEx("签到奖励", "明天再来", [&] { ++done; });
    ASSERT_EQ(inWorld("uic/rewardDialog").size(), 1u);
    auto* dialog = dynamic_cast<RewardDialog*>(inWorld("uic/rewardDialog")[0]);
    ASSERT_NE(dialog, nullptr);
    // Still 1 from the first call: with a dialog to show, the callback waits until the dialog is
    // closed.
    EXPECT_EQ(done, 1);
    auto* list = dynamic_cast<engine::ui::ListView*>(dialog->findWidgetByName("list_props"));
    ASSERT_EQ(list->getItemCount(), 2);
    // Each row is 100 wide with a gap of 10, less the gap after the last: 2 * 110 - 10 = 210.
    EXPECT_EQ(list->getSize().width, 2 * (10 + 100) - 10); // two rows, centred
    EXPECT_FALSE(dialog->findWidgetByName("middle_frame")->isVisible());
    // At 1/60 s a frame, 43 frames make about 0.717 s, just past the delay; 42 would land on 0.7
    // itself and hang on rounding.
    frames(43); // 0.7 s
    EXPECT_TRUE(dialog->findWidgetByName("middle_frame")->isVisible());
    click(dialog, "btn_close");
    frames(20);
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(inWorld("uic/rewardDialog").empty());
}

TEST_F(CostCheckTest, TheItemSourceDialogNamesTheItemAndTheHeldAndNeededCounts)
{
    ItemsVarData::getInstance()->getItem("diamond") = 3;
    BaseElement* dialog = UIElement::showItemSourceDlg("diamond", 10);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getPosition(), engine::Vec2(240, 400));
    // Captures the variable, not the dialog it holds now, so after the reassignment below the same
    // lambda reads the second dialog.
    auto text = [&dialog](const char* name) {
        auto* label = dynamic_cast<engine::ui::Text*>(dialog->findWidgetByName(name));
        return label ? label->getStringValue() : std::string("<none>");
    };
    EXPECT_EQ(text("Label_counts"), "（3/10）");
    EXPECT_EQ(text("label_item_name"), "钻石：");
    // An unknown item shows an empty name.
    dialog = UIElement::showItemSourceDlg("no_such_item", "x");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text("label_item_name"), "：");
}

} // namespace
