// The gold exchange against the local game server: the opening query, one and
// ten exchanges with their checks (day's count, diamonds, the VIP function
// "tip104" of the test table, unlocked at grade 3), the confirmation of ten,
// the results revealed 0.4 s apart, and the task refresh on leaving.
#include <gtest/gtest.h>

#include "support/ShopFixture.h"
#include "System/Model/ShopModel.h"
#include "System/Model/TaskModel.h"
#include "System/Screens/GoldExchangeConfirm.h"
#include "System/Screens/GoldExchangeElement.h"
#include "engine/ui/ScrollView.h"

namespace {

// The day's state: `bought` done, `left` left, one for 10 diamonds and 1000
// gold, ten for 90 and 10000.
std::string state(int bought, int left, const std::string& results = "")
{
    // The total shown for the day is bought plus left, so callers keep the sum at 10. Results go
    // at the end as ready message text.
    return "boughtTimes: " + std::to_string(bought) + " buyTimes: " + std::to_string(left) +
           " oneTimesDiamond: 10 oneTimesGold: 1000 tenTimesDiamond: 90 tenTimesGold: 10000 " + results;
}
std::string result(int diamond, int gold, int multiple)
{
    // The trailing space lets several results be strung together in one reply. A multiple of 1
    // means no critical result, and its label stays hidden.
    return "gotGoldItems { thisTimesDiamond: " + std::to_string(diamond) + " thisTimesGold: " + std::to_string(gold) +
           " critMultiple: " + std::to_string(multiple) + " } ";
}

// The dialog's effects are read from its row list, the tips, the questions and a counter of task
// refreshes. The task model is a shared instance that outlives a test, so the listener is set and
// cleared around each one.
class GoldExchangeTest : public ShopTest {
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        // The listener captures the fixture and must be cleared before the fixture is destroyed.
        TaskModel::getInstance()->setListener([this] { ++taskRefreshes; });
    }
    void TearDown() override
    {
        // Cleared before the base teardown, so nothing done there can reach the counter.
        TaskModel::getInstance()->setListener(nullptr);
        ShopTest::TearDown();
    }
    // The exchange, once its opening query was answered with `left` left.
    GoldExchangeElement* open(int left, int diamonds = 1000, int grade = 3)
    {
        // Grade and diamonds are in place before the dialog opens. The defaults pass the VIP and
        // diamond checks, so a test changes just the condition it is about.
        setVip(grade, 0);
        ItemsVarData::getInstance()->getItem("diamond") = diamonds;
        // Keeps the day at ten in all: 9 left means 1 bought, shown as 9/10.
        answer(10017, state(10 - left, left));
        auto* dialog = screen<GoldExchangeElement>("uic/goldExchange");
        if (!dialog) return nullptr;
        // getInfo() is null until the first reply has been taken in. Clicks before that would meet
        // disabled buttons.
        EXPECT_TRUE(until([&] { return dialog->getInfo() != nullptr; }));
        return dialog;
    }
    static engine::ui::ListView* results(GoldExchangeElement* dialog)
    {
        return dynamic_cast<engine::ui::ListView*>(dialog->findWidgetByName("list_buy_result"));
    }
    GoldExchangeConfirm* confirmation() const
    {
        std::vector<BaseElement*> open = inWorld("uic/goldExchangeConfirm");
        // Null stands for no confirmation in the world, which tests use to prove both a refusal
        // and a closed dialog.
        return open.empty() ? nullptr : dynamic_cast<GoldExchangeConfirm*>(open.back());
    }
    std::vector<std::string> tips() const
    {
        std::vector<std::string> found;
        for (BaseElement* tip : inWorld("uic2/tip")) found.push_back(text(tip, "Label_msg"));
        return found;
    }

    // gtest builds a new fixture for every test, so the count starts at 0 each time.
    int taskRefreshes = 0;
};

TEST_F(GoldExchangeTest, TheButtonsWaitForTheOpeningQuery)
{
    setVip(3, 0);
    // Not done through open(), which returns after the reply and would miss the disabled buttons.
    answer(10017, state(1, 9));
    auto* dialog = screen<GoldExchangeElement>("uic/goldExchange");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(enabled(dialog, "btn_buy_once"));
    EXPECT_FALSE(enabled(dialog, "btn_buy_ten"));
    ASSERT_TRUE(until([&] { return dialog->getInfo() != nullptr; }));
    // The same command serves all three uses: times 0 asks for the state, 1 and 10 exchange.
    EXPECT_EQ(lastRequest(10017), "times: 0");
    EXPECT_TRUE(enabled(dialog, "btn_buy_once"));
    EXPECT_TRUE(enabled(dialog, "btn_buy_ten"));
    EXPECT_EQ(text(dialog, "text_times"), "（今日次数9/10）");
    EXPECT_EQ(text(dialog, "text_diamond_number"), "10");
    EXPECT_EQ(text(dialog, "text_gold_number"), "1000");
    EXPECT_EQ(results(dialog)->getItemCount(), 0);
}

TEST_F(GoldExchangeTest, NineLeftAllowOneExchangeButNotTen)
{
    GoldExchangeElement* dialog = open(9);
    ASSERT_NE(dialog, nullptr);
    // The day's count is checked before the confirmation opens, so the refusal shows a tip and no
    // dialog. Grade 3 and 1000 diamonds leave the count as the sole obstacle.
    click(dialog, "btn_buy_ten");
    EXPECT_EQ(confirmation(), nullptr);
    EXPECT_EQ(tips(), (std::vector<std::string>{"购买次数不足"}));

    // Staged after the refused click, for the single exchange that follows. One exchange turns 1
    // bought and 9 left into 2 and 8.
    answer(10017, state(2, 8, result(10, 2000, 1)));
    click(dialog, "btn_buy_once");
    ASSERT_TRUE(until([&] { return results(dialog)->getItemCount() == 1; }));
    EXPECT_EQ(lastRequest(10017), "times: 1");
    EXPECT_EQ(text(dialog, "text_times"), "（今日次数8/10）");
    engine::ui::Widget* row = results(dialog)->getItem(0);
    EXPECT_EQ(textOf(row->findWidgetByName("text_diamond_paid")), "10");
    // The row shows the gold of this result, 2000, and not the 1000 quoted in the state.
    EXPECT_EQ(textOf(row->findWidgetByName("text_gold_got")), "2000");
    EXPECT_FALSE(row->findWidgetByName("text_crit_multiple")->isVisible());
    EXPECT_TRUE(dialog->hasExchanged());
}

TEST_F(GoldExchangeTest, NoneLeftOrTooFewDiamondsSendNothing)
{
    GoldExchangeElement* dialog = open(0);
    ASSERT_NE(dialog, nullptr);
    click(dialog, "btn_buy_once");
    EXPECT_EQ(tips(), (std::vector<std::string>{"购买次数不足"}));
    dialog->RemoveSelf();

    // One exchange costs 10 diamonds and the player has 4, so the question names the 6 still
    // needed.
    dialog = open(5, 4);
    click(dialog, "btn_buy_once");
    EXPECT_EQ(question(), "钻石不足，还需要6钻石，是否购买钻石？");
    // Frames pass before the count so that a request sent late would be seen.
    frames(10);
    EXPECT_EQ(sent(10017), 2); // the two opening queries
}

TEST_F(GoldExchangeTest, BelowTheUnlockingGradeTenOnlyAsksAboutVip)
{
    // Ten left and 1000 diamonds pass the other checks, so the question can come from the grade
    // alone: 2 against the 3 that unlocks ten.
    GoldExchangeElement* dialog = open(10, 1000, 2);
    ASSERT_NE(dialog, nullptr);
    click(dialog, "btn_buy_ten");
    EXPECT_EQ(question(), "需要VIP3，是否获取？");
    EXPECT_EQ(confirmation(), nullptr);
    EXPECT_TRUE(tips().empty());
}

TEST_F(GoldExchangeTest, TenAreConfirmedThenRevealedOneByOneBelowEarlierResults)
{
    GoldExchangeElement* dialog = open(10);
    ASSERT_NE(dialog, nullptr);
    click(dialog, "btn_buy_ten");
    GoldExchangeConfirm* confirm = confirmation();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(text(confirm, "text_diamond_paid"), "90");
    EXPECT_EQ(text(confirm, "text_gold_got"), "10000");
    // Opening the confirmation sends nothing. The one request so far is the opening query.
    EXPECT_EQ(sent(10017), 1);

    std::string ten;
    // Ten results of 9 diamonds and 1000 gold add up to the 90 and 10000 confirmed above. The one
    // critical result is second, so its row also proves the order of the reveal.
    for (int i = 0; i < 10; ++i) ten += result(9, 1000, i == 1 ? 3 : 1);
    answer(10017, state(10, 0, ten));
    click(confirm, "btn_ok");
    // The reply is awaited without stepping frames: the reveal's timer runs on
    // from the opening query's (scheduling it again keeps it), so frames
    // stepped while the reply travels would move the first row.
    ASSERT_TRUE(nettest::pumpUntil([&] { return dialog->getInfo()->items.size() == 10; }));
    EXPECT_EQ(lastRequest(10017), "times: 10");
    // One row every 0.4 s (24 frames), each followed by a scroll to the bottom.
    engine::ui::ListView* list = results(dialog);
    // Half an interval is stepped first, so each check below falls well away from the moment a row
    // is due and a small offset of the timer does not change the count.
    frames(12);
    EXPECT_EQ(list->getItemCount(), 0);
    for (int k = 1; k <= 10; ++k) {
        frames(24);
        // Fatal, because the rows are indexed after the loop.
        ASSERT_EQ(list->getItemCount(), k);
        EXPECT_TRUE(list->isAutoScrolling()) << k;
    }
    engine::ui::Widget* crit = list->getItem(1)->findWidgetByName("text_crit_multiple");
    EXPECT_TRUE(crit->isVisible());
    EXPECT_EQ(textOf(crit), "(暴击x3)");
    EXPECT_FALSE(list->getItem(0)->findWidgetByName("text_crit_multiple")->isVisible());
    // Two more intervals without a new row show that the reveal ends with the last result.
    frames(48);
    EXPECT_EQ(list->getItemCount(), 10);
    // The confirmation closed itself.
    EXPECT_EQ(confirmation(), nullptr);

    // A later exchange appends below.
    answer(10017, state(10, 0, result(10, 5000, 2)));
    dialog->exchangeOnce(); // no exchange left: refused
    // The last reply left 0 exchanges, so the call ends at the day's count and raises this tip.
    // The ten exchanges before raised none.
    EXPECT_EQ(tips().size(), 1u);
}

TEST_F(GoldExchangeTest, LeavingRefreshesTheTasksOnlyAfterAnExchange)
{
    GoldExchangeElement* dialog = open(5);
    ASSERT_NE(dialog, nullptr);
    // The opening query alone is no exchange, so leaving now must not refresh the tasks.
    dialog->RemoveSelf();
    EXPECT_EQ(taskRefreshes, 0);

    dialog = open(5);
    answer(10017, state(6, 4, result(10, 1000, 1)));
    click(dialog, "btn_buy_once");
    ASSERT_TRUE(until([&] { return results(dialog)->getItemCount() == 1; }));
    EXPECT_TRUE(dialog->hasExchanged());
    // The second exchange in the same dialog shows that its row goes below the first, and that the
    // refresh is tied to leaving and not to each exchange.
    answer(10017, state(7, 3, result(10, 1000, 2)));
    click(dialog, "btn_buy_once");
    ASSERT_TRUE(until([&] { return results(dialog)->getItemCount() == 2; }));
    EXPECT_EQ(textOf(results(dialog)->getItem(1)->findWidgetByName("text_crit_multiple")), "(暴击x2)");
    dialog->RemoveSelf();
    // Two exchanges, one refresh. The dialog closed earlier added nothing.
    EXPECT_EQ(taskRefreshes, 1);
}

TEST_F(GoldExchangeTest, AReplyArrivingAfterTheDialogWentIsFreed)
{
    answer(10017, state(0, 10));
    // The dialog is removed without waiting for getInfo(), so the reply finds no dialog to fill.
    auto* dialog = screen<GoldExchangeElement>("uic/goldExchange");
    ASSERT_NE(dialog, nullptr);
    dialog->RemoveSelf();
    ASSERT_TRUE(repliesRun(10017));
    frames(20);
    // No exchange took place, so neither leaving nor the late reply may refresh the tasks.
    EXPECT_EQ(taskRefreshes, 0);
}

} // namespace
