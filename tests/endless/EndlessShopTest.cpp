// The endless honour shop (offers three to a row, purchase notes, the points
// check, the purchase and its new shop) and the daily rewards (rows by state,
// the claim, the red dot).
#include <gtest/gtest.h>

#include "EndlessFixture.h"
#include "System/Screens/EndlessDailyReward.h"
#include "System/Screens/EndlessHonorStore.h"
#include "System/UI/MaterialIcon.h"

namespace {

// Builds server replies as message text, opens a screen on them, and reads the outcome from the
// screen's widgets, its stored list and the requests sent. A test queues an answer before the step
// that triggers the request. Both open() helpers then wait until that request has gone out once
// and the stored list has the expected size, and run some frames before widgets are read. Shop
// tests address cells by one flat offer index, while reward tests address rows directly and also
// watch the red dot kept in the RedDotModel singleton.
std::string offer(const char* id, int price, int limitType, int bought, int num = 1)
{
    return Util::createString("prop { propid: '%s' propNum: %d propPrice: %d limit_type: %d buy_times: %d } ", id, num,
                              price, limitType, bought);
}

// Maps a flat offer index to a row and a cell: index 4 is row 1, panel_grid_2. The search goes
// through the cell first because the same widget names occur in each cell, so searching the whole
// row could not tell them apart. A missing row or cell gives null.
engine::ui::Widget* cellWidget(engine::ui::ListView* list, int index, const char* name)
{
    engine::ui::Widget* row = list->getItem(index / 3);
    const std::string cell = "panel_grid_" + std::to_string(index % 3 + 1);
    engine::ui::Widget* w = row ? engine::ui::Widget::seekWidgetByName(row, cell) : nullptr;
    return w ? engine::ui::Widget::seekWidgetByName(w, name) : nullptr;
}

} // namespace

class EndlessHonorTest : public EndlessTest {
protected:
    // The shop once its list reply of `count` offers has been shown.
    EndlessHonorStore* open(const std::string& offers, size_t count)
    {
        answer(60003, offers);
        auto* store = screen<EndlessHonorStore>("endlessUI/endlessHonorStore");
        // EXPECT is used because gtest's ASSERT macros cannot be used in a function that returns a
        // value; callers check the pointer themselves.
        EXPECT_TRUE(until([&] { return sent(60003) == 1 && store->getOffers().size() == count; }));
        // With no offers the size test already holds before the reply arrives, so the empty case
        // gets 20 frames in which wrong rows could still appear.
        frames(count == 0 ? 20 : 2);
        return store;
    }
};

TEST_F(EndlessHonorTest, OffersFillThreeCellsARowAndTheLastRowHidesItsEmptyCells)
{
    hold("rongyao", 88);
    std::string offers;
    // Prices run from 10 to 16, so a cell filled from the wrong offer shows up in its price.
    for (int i = 0; i < 7; ++i) offers += offer("gold", 10 + i, 0, 0);
    EndlessHonorStore* store = open(offers, 7);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(text(store, "text_my_honor"), "88");
    engine::ui::ListView* list = listOf(store, "list_honor");
    ASSERT_EQ(list->getItemCount(), 3);
    // Seven offers need three rows, which hold nine cells; indexes 7 and 8 are the empty ones.
    // Their buttons still exist but must be disabled.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        engine::ui::Widget* button = cellWidget(list, i, "btn_buy");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isEnabled(), i < 7);
        EXPECT_EQ(cellWidget(list, i, "panel_props")->isVisible(), i < 7);
        if (i < 7) {
            // The tag is the index in the whole list, not the position in the row: the first
            // button of the second row carries 3.
            EXPECT_EQ(button->getTag(), i);
            EXPECT_EQ(textOf(cellWidget(list, i, "text_price")), std::to_string(10 + i));
            EXPECT_EQ(textOf(cellWidget(list, i, "text_props_name")), "金币");
        }
    }
}

TEST_F(EndlessHonorTest, NoOffersNoRows)
{
    EndlessHonorStore* store = open("", 0);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(rowCount(store, "list_honor"), 0);
}

TEST_F(EndlessHonorTest, PurchaseNotesAndOnceOnlyOffers)
{
    // A purchase count takes precedence over the limit note, as {1, 1} shows. The button is
    // disabled just for limit type 1 with a purchase made: the same single purchase under type 2
    // leaves it enabled, and so do three purchases under type 0.
    struct Case {
        int limitType;
        int bought;
        const char* note;
        bool enabled;
    } cases[] = {{1, 0, "仅限1次", true},
                 {1, 1, "已购买1次", false},
                 {0, 3, "已购买3次", true},
                 {0, 0, "", true},
                 {2, 1, "已购买1次", true}};
    std::string offers;
    for (const Case& c : cases) offers += offer("gold", 5, c.limitType, c.bought);
    EndlessHonorStore* store = open(offers, 5);
    ASSERT_NE(store, nullptr);
    engine::ui::ListView* list = listOf(store, "list_honor");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textOf(cellWidget(list, i, "text_props_buy_times")), cases[i].note);
        EXPECT_EQ(cellWidget(list, i, "btn_buy")->isEnabled(), cases[i].enabled);
    }
}

TEST_F(EndlessHonorTest, TooFewPointsShowATipAndExactlyEnoughBuys)
{
    hold("rongyao", 49);
    // The price is 50 and the quantity 100, so the two cannot be confused in the request checked
    // below. Holding 49 is one point short.
    EndlessHonorStore* store = open(offer("gold", 50, 0, 0, 100), 1);
    ASSERT_NE(store, nullptr);
    engine::ui::ListView* list = listOf(store, "list_honor");
    touchButton(cellWidget(list, 0, "btn_buy"), true);
    // Gives a wrongly sent request time to show before the count is checked.
    frames(5);
    EXPECT_EQ(sent(60004), 0);
    std::vector<BaseElement*> tips = inWorld("uic2/tip");
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(text(tips[0], "Label_msg"), "荣誉值不足！");

    // The shop stays open while the holding changes, so the next completed touch must go by the
    // current amount and not by the one held when the shop opened.
    hold("rongyao", 50);
    touchButton(cellWidget(list, 0, "btn_buy"), false); // cancelled: nothing
    frames(2);
    EXPECT_EQ(sent(60004), 0);
    // The purchase reply carries the whole new shop. It has two offers where the old one had one,
    // so the size tells when it has been taken over.
    answer(60004, offer("gold", 50, 0, 1, 100) + offer("diamond", 9, 1, 0));
    touchButton(cellWidget(list, 0, "btn_buy"), true);
    ASSERT_TRUE(until([&] { return store->getOffers().size() == 2; }));
    EXPECT_EQ(lastRequest(60004), "propid: \"gold\" propNum: 100");
    // The wait above watches the stored offers; these frames leave time for the rows to follow.
    frames(2);
    EXPECT_EQ(rowCount(store, "list_honor"), 1);
    EXPECT_EQ(textOf(cellWidget(listOf(store, "list_honor"), 0, "text_props_buy_times")), "已购买1次");
    EXPECT_EQ(textOf(cellWidget(listOf(store, "list_honor"), 1, "text_props_buy_times")), "仅限1次");
}

class EndlessDailyTest : public EndlessTest {
protected:
    // Writes one reward whose id also appears in its name, so "200" gives "达到200分". An empty item
    // leaves out the propReward field altogether, which makes a reward without an icon.
    static std::string rewardRow(const char* id, int state, const char* item = "gold")
    {
        std::string props = *item ? Util::createString("propReward { propid: '%s' propNum: 500 }", item) : "";
        return Util::createString("dailyreward { rewardid: '%s' rewardName: '达到%s分' rewardNeedScore: 100 "
                                  "reward_state: %d %s } ",
                                  id, id, state, props.c_str());
    }
    // The rewards once the list reply of `count` rewards has been shown.
    EndlessDailyReward* open(const std::string& rewards, size_t count)
    {
        // Both replies are queued before the screen is opened, so neither request can go
        // unanswered.
        answer(60000, playerInfo(2, 0));
        answer(60005, rewards);
        auto* daily = screen<EndlessDailyReward>("endlessUI/endlessDailyReward");
        EXPECT_TRUE(until([&] { return sent(60005) == 1 && daily->getRewards().size() == count; }));
        frames(2);
        return daily;
    }
    static bool dailyDot()
    {
        return RedDotModel::getInstance()->getSlot(RedDotModel::getInstance()->getType("endless_daily"));
    }
    static engine::ui::Widget* rowWidget(EndlessDailyReward* daily, int i, const char* name)
    {
        return engine::ui::Widget::seekWidgetByName(listOf(daily, "listview_reward")->getItem(i), name);
    }
};

TEST_F(EndlessDailyTest, RowsFollowTheirStatesAndTheScoreOfTheDay)
{
    RedDotModel::setRedDot("endless_daily", true);
    // One reward for each state: 2 is claimed, 1 can be claimed and 0 is not reached yet. The last
    // one also has no item.
    EndlessDailyReward* daily = open(rewardRow("100", 2) + rewardRow("200", 1) + rewardRow("300", 0, ""), 3);
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(text(daily, "text_high_score"), "4321");
    ASSERT_EQ(rowCount(daily, "listview_reward"), 3);
    struct Case {
        bool buttonVisible;
        bool buttonEnabled;
        bool claimed;
        bool icon;
    } cases[] = {{true, false, true, true}, {true, true, false, true}, {true, false, false, false}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rowWidget(daily, i, "btn_receive")->isEnabled(), cases[i].buttonEnabled);
        EXPECT_EQ(rowWidget(daily, i, "image_recept")->isVisible(), cases[i].claimed);
        EXPECT_FALSE(rowWidget(daily, i, "panel_reward_condition")->isVisible());
        EXPECT_EQ(textOf(rowWidget(daily, i, "text_reward_condition")), daily->getRewards()[i]->rewardName);
        // A row without a propReward must hold no icon at all, so the third case expects null
        // here.
        EXPECT_EQ(elementIn<MaterialIcon>(rowWidget(daily, i, "panel_props")) != nullptr, cases[i].icon);
    }
    // One reward in state 1 is enough to keep the dot lit.
    EXPECT_TRUE(dailyDot());
}

TEST_F(EndlessDailyTest, TheDotIsClearedWhenNothingIsClaimable)
{
    // Lit beforehand, so that finding it off later proves that opening the screen cleared it.
    RedDotModel::setRedDot("endless_daily", true);
    EndlessDailyReward* daily = open(rewardRow("100", 2) + rewardRow("300", 0), 2);
    ASSERT_NE(daily, nullptr);
    EXPECT_FALSE(dailyDot());
}

TEST_F(EndlessDailyTest, ClaimingTheLastClaimableRewardMarksItAndClearsTheDot)
{
    EndlessDailyReward* daily = open(rewardRow("100", 1) + rewardRow("200", 0), 2);
    ASSERT_NE(daily, nullptr);
    // Without this check the later one could pass although the claim had cleared nothing.
    ASSERT_TRUE(dailyDot());
    // The reply is empty, so the change to state 2 comes from the screen itself and not from a new
    // list sent by the server.
    answer(60006, "");
    touchButton(rowWidget(daily, 0, "btn_receive"), true);
    ASSERT_TRUE(until([&] { return daily->getRewards()[0]->reward_state == 2; }));
    EXPECT_EQ(lastRequest(60006), "rewardid: \"100\"");
    // Reward 200 is in state 0, so nothing claimable remains. No frames are requested after the
    // wait, so dot and row must already agree with the new state.
    EXPECT_FALSE(dailyDot());
    EXPECT_TRUE(rowWidget(daily, 0, "image_recept")->isVisible());
    EXPECT_FALSE(rowWidget(daily, 0, "btn_receive")->isEnabled());
}

TEST_F(EndlessDailyTest, AFailedClaimChangesNothing)
{
    EndlessDailyReward* daily = open(rewardRow("100", 1), 1);
    ASSERT_NE(daily, nullptr);
    server.script(60006, peers::Answer::error(5002, "失败"));
    touchButton(rowWidget(daily, 0, "btn_receive"), true);
    // The server tip shows that the error has been handled; checking earlier could pass merely
    // because no reply had come. The extra frames then catch a late change.
    ASSERT_TRUE(until([&] { return !serverTips.empty(); }));
    frames(5);
    // State 1 means the reward can still be claimed, which is also why the dot must stay lit.
    EXPECT_EQ(daily->getRewards()[0]->reward_state, 1);
    EXPECT_TRUE(dailyDot());
}
