// The activities against the local game server: pages of four panels, the
// selected activity's tabs and reward rows, claiming, and the way to top-ups.
#include <gtest/gtest.h>

#include "Base/Element/Kinds/RichTextElement.h"
#include "System/Screens/ActivityScene.h"
#include "System/UI/RedDotElement.h"
#include "TasksFixture.h"

namespace {

// Scripts an activity list as message text, opens the activity screen on it and reads the widgets
// back. activity() and reward() build the text, open() makes it the answer to 60040 and waits
// until the screen holds activities, and panelItem() and dot() look into the numbered panels. The
// answer has to be scripted before the screen is made. The static rules are tested first, without
// a scene; the other tests click through pages, tabs and claims and compare the widgets with the
// requests the server received.
std::string activity(int n, int state, int condition, const std::string& rewards)
{
    // The reward texts go in before the closing brace, so they nest inside this activity. The
    // trailing space lets several activities be joined with +.
    return Util::createString("activity { activityid: 'a%d' name: 'act%d' des: 'd' rule: 'r1<br>r2' attention: '' "
                              "state: %d startTime: '1.1' endTime: '1.9' completeCondition: %d %s } ",
                              n, n, state, condition, rewards.c_str());
}
// Made for the rewards argument of activity(). Id and title follow n and the prop is fixed at 5
// gold: reward(2, 1) gives 'r2' titled 'T2' in state 1.
std::string reward(int n, int state)
{
    return Util::createString("reward { rewardid: 'r%d' title: 'T%d' state: %d prop { propid: 'gold' propNum: 5 } } ",
                              n, n, state);
}

class ActivitySceneTest : public TasksTest {
protected:
    // Needs a list with at least one activity, because the wait ends when the screen's list is no
    // longer empty. Returns null when the screen could not be made, so callers assert on the
    // result first.
    ActivityScene* open(const std::string& list)
    {
        answer(60040, list);
        auto* s = screen<ActivityScene>("scenes2/activityScene");
        if (!s) return nullptr;
        EXPECT_TRUE(until([&] { return !s->getActivities().empty(); }));
        return s;
    }
    // Panels count from 1. Null means either no such panel or a panel without an item, which is
    // how the tests see that a page has no activity in that place.
    static engine::ui::Widget* panelItem(ActivityScene* s, int panel)
    {
        engine::ui::Widget* p = s->findWidgetByName(Util::createString("panel_active_%d", panel));
        return p && !p->getWidgetChildren().empty() ? p->getWidgetChildren()[0] : nullptr;
    }
    // Call it only for a panel that holds an item, since the item is used without a check. A
    // missing dot and an unlit one both give false.
    static bool dot(ActivityScene* s, int panel)
    {
        RedDotElement* d = RedDotElement::findOn(panelItem(s, panel)->findWidgetByName("panel_show_red_dot"));
        return d && d->isLit();
    }
};

TEST(ActivityRules, StatusDotsAndChargeConditions)
{
    const std::pair<int, const char*> statuses[] = {{1, "即将开始"}, {3, "新开启"}, {0, "进行中"}, {2, "火爆进行中"}};
    for (const auto& s : statuses) EXPECT_STREQ(ActivityScene::statusText(s.first), s.second) << s.first;
    for (int c : {906, 910}) EXPECT_TRUE(ActivityScene::isChargeCondition(c));
    for (int c : {0, 905, 907}) EXPECT_FALSE(ActivityScene::isChargeCondition(c));
    // State 3 lights the dot without any reward. Otherwise it takes a reward in state 1: {0, 1}
    // lights it, {0, 2} does not.
    struct Case {
        int state;
        std::vector<int> rewards;
        bool dot;
    } cases[] = {{3, {}, true}, {0, {0, 1}, true}, {0, {0, 2}, false}, {1, {}, false}};
    for (const Case& c : cases) {
        ActiveItem a;
        a.state = c.state;
        for (int r : c.rewards) {
            a.rewards.push_back(new RewardItem());
            a.rewards.back()->state = r;
        }
        EXPECT_EQ(ActivityScene::hasRedDot(a), c.dot) << c.state;
        // The rewards were made with new above, so they are handed to the model's clear() before
        // the next case.
        TaskModel::getInstance()->clear(a.rewards);
    }
}

TEST_F(ActivitySceneTest, FiveActivitiesMakeTwoPages)
{
    std::string list;
    // Only activity 2 is in state 3. None has rewards, so a lit dot can come from the state alone.
    for (int n = 1; n <= 5; ++n) list += activity(n, n == 2 ? 3 : 0, 0, "");
    ActivityScene* s = open(list);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getPages(), 2);
    EXPECT_FALSE(enabled(s, "btn_left"));
    EXPECT_TRUE(enabled(s, "btn_right"));
    EXPECT_TRUE(panelItem(s, 1)->findWidgetByName("image_highlight")->isVisible());
    EXPECT_FALSE(panelItem(s, 2)->findWidgetByName("image_highlight")->isVisible());
    EXPECT_EQ(textOf(panelItem(s, 2)->findWidgetByName("text_active_status")), "新开启");
    EXPECT_TRUE(dot(s, 2)) << "newly opened";
    EXPECT_FALSE(dot(s, 1));
    auto icon = [&](int panel) {
        return dynamic_cast<engine::ui::ImageView*>(panelItem(s, panel)->findWidgetByName("image_icon"))
            ->getTextureName();
    };
    // Activity 3 has icon 3 and activity 4 is back at icon 1, which fits a cycle of three.
    EXPECT_EQ(icon(3), "HuoDong_icon_3.png");
    EXPECT_EQ(icon(4), "HuoDong_icon_1.png");
    // No rewards: the rules tab with both tab buttons off.
    EXPECT_TRUE(visible(s, "panel_text_rule"));
    EXPECT_FALSE(enabled(s, "btn_reward"));
    EXPECT_FALSE(enabled(s, "btn_rule"));
    EXPECT_EQ(text(s, "text_active_title"), "act1");

    click(s, "btn_right");
    // Pages count from 0, so 1 is the second and last page. The fifth activity sits there alone,
    // in panel 1.
    EXPECT_EQ(s->getPage(), 1);
    EXPECT_TRUE(enabled(s, "btn_left"));
    EXPECT_FALSE(enabled(s, "btn_right"));
    EXPECT_NE(panelItem(s, 1), nullptr);
    for (int p : {2, 3, 4}) EXPECT_EQ(panelItem(s, p), nullptr) << p;
    // A click on the right button of the last page must not turn further.
    click(s, "btn_right");
    EXPECT_EQ(s->getPage(), 1);
    // Panel 2 of page 1 would be index 1 * 4 + 1 = 5, but five activities end at index 4. The
    // selection stays at 0, which also shows that turning the page does not move it.
    click(s, "panel_active_2");
    EXPECT_EQ(s->getSelected(), 0) << "there is no sixth activity";
    // The selection is an index over all pages, counted from 0: 1 * 4 + 0 = 4, the fifth activity.
    click(s, "panel_active_1");
    EXPECT_EQ(s->getSelected(), 4);
    EXPECT_EQ(text(s, "text_active_title"), "act5");
}

TEST_F(ActivitySceneTest, RewardRowsTabsAndClaiming)
{
    // Rewards r1 to r3 take the states 0, 1 and 2 in turn. The conditions differ as well: 910 is a
    // charge condition, 907 is not.
    ActivityScene* s =
        open(activity(1, 0, 910, reward(1, 0) + reward(2, 1) + reward(3, 2)) + activity(2, 0, 907, reward(4, 1)));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(dot(s, 1)) << "a claimable reward";
    EXPECT_TRUE(visible(s, "panel_reward"));
    EXPECT_FALSE(visible(s, "panel_text_rule"));
    EXPECT_FALSE(enabled(s, "btn_reward"));
    EXPECT_TRUE(enabled(s, "btn_rule"));
    EXPECT_TRUE(enabled(s, "btn_charge"));
    ASSERT_EQ(rowCount(s, "list_active_reward"), 3);
    // Row i holds the reward in state i. State 1 alone can be claimed and state 2 alone shows the
    // accepted mark.
    const bool accept[] = {false, true, false};
    const bool accepted[] = {false, false, true};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rowWidget(s, "list_active_reward", i, "btn_accept")->isEnabled(), accept[i]) << i;
        EXPECT_EQ(rowWidget(s, "list_active_reward", i, "image_accepted")->isVisible(), accepted[i]) << i;
    }
    click(s, "btn_rule");
    EXPECT_TRUE(visible(s, "panel_text_rule"));
    EXPECT_TRUE(enabled(s, "btn_reward"));

    answerWithItems(60041, "", {{"gold", 5}});
    tap(rowWidget(s, "list_active_reward", 1, "btn_accept"));
    ASSERT_TRUE(until([&] { return rewardDialog() != nullptr; }));
    EXPECT_EQ(lastRequest(60041), "activityid: \"a1\" rewardid: \"r2\"");
    // The row and the dot are checked after the reward dialog is triggered and two frames have
    // run; what they show while it is open is not pinned here.
    rewardDialog()->trigger();
    frames(2);
    EXPECT_TRUE(rowWidget(s, "list_active_reward", 1, "image_accepted")->isVisible());
    // r2 was the one reward in state 1. With r1 still at 0 and r3 at 2, nothing is left to light
    // the dot.
    EXPECT_FALSE(dot(s, 1));

    click(s, "panel_active_2");
    EXPECT_FALSE(enabled(s, "btn_charge")) << "907 is no buying condition";
    click(s, "btn_charge");
    frames(3);
    EXPECT_EQ(BaseElement::getTopScene().name, "scenes2/chargeScene");
    BaseElement::popScene();
    frames(3);
}

TEST_F(ActivitySceneTest, NoListShowsNoActivity)
{
    // open() cannot be used here: its wait for a list that is not empty would fail the test.
    server.script(60040, peers::Answer::error(1, "busy"));
    auto* s = screen<ActivityScene>("scenes2/activityScene");
    ASSERT_NE(s, nullptr);
    // The tip shows that the error reply was handled. Without this wait the checks below could
    // pass on a screen still waiting for its list.
    ASSERT_TRUE(until([&] { return !serverTips.empty(); }));
    EXPECT_EQ(text(s, "text_active_title"), "");
    EXPECT_FALSE(enabled(s, "btn_reward"));
    EXPECT_FALSE(enabled(s, "btn_rule"));
    EXPECT_FALSE(enabled(s, "btn_left"));
    EXPECT_FALSE(enabled(s, "btn_right"));
}

} // namespace
