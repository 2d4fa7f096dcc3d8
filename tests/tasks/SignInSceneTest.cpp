// The daily sign-in against the local game server: which day the panel shows,
// the calendar's rows and marks, the VIP double, signing and a failed list.
#include <gtest/gtest.h>

#include "System/Model/SignInModel.h"
#include "System/Screens/SignInScene.h"
#include "TasksFixture.h"

namespace {

// Builds sign-in days as message text, opens the sign-in panel on them and checks the calendar,
// the buttons and the request for signing. Texts from day() are joined with +, open() scripts them
// as the answer to 60010 and waits for the days, and cell() finds a day's widget in the calendar.
// In the states used here 2 is signed, 1 is open for signing and 0 is still closed. The choice of
// the current day is tested first, on hand-made lists without a scene.
std::string day(int date, int state, int vipDouble = 0, int vipLevel = 0)
{
    // The amount follows the date, so days can be told apart: day 2 brings 200 gold.
    return Util::createString("signin { date: %d propid: 'gold' propNum: %d vipDouble: %d vipLevel: %d state: %d } ",
                              date, date * 100, vipDouble, vipLevel, state);
}

class SignInSceneTest : public TasksTest {
protected:
    // Needs at least one day, since the wait ends when the screen's list is no longer empty. Null
    // when the screen could not be made.
    SignInScene* open(const std::string& days)
    {
        answer(60010, days);
        auto* s = screen<SignInScene>("scenes2/signInScene");
        if (!s) return nullptr;
        EXPECT_TRUE(until([&] { return !s->getDays().empty(); }));
        return s;
    }
    // The day cell in row r, cell c of the calendar (none when empty).
    static engine::ui::Widget* cell(SignInScene* s, int r, int c)
    {
        // Rows count from 0 but cells from 1, after the panel names.
        engine::ui::Widget* grid = rowWidget(s, "list_signin", r, Util::createString("panel_grid_%d", c).c_str());
        return grid && !grid->getWidgetChildren().empty() ? grid->getWidgetChildren()[0] : nullptr;
    }
};

TEST(SignInChoice, TheOpenDayElseTheDayBeforeTheFirstClosedOne)
{
    // The day is an index from 0. {2, 2, 1, 0} has its open day at 2. {2, 2, 0} has none, so the
    // day before the closed one counts, 2 - 1 = 1, as signed. {2, 2, 2} has no closed day and
    // gives the last. {0, 0} and the empty list have no day before, and the result stays at 0.
    struct Case {
        std::vector<int> states;
        int day;
        bool isSigned;
    } cases[] = {
        {{2, 2, 1, 0}, 2, false}, {{2, 2, 0}, 1, true}, {{2, 2, 2}, 2, true},
        {{0, 0}, 0, true},        {{1, 0}, 0, false},   {{}, 0, true},
    };
    for (const Case& c : cases) {
        ServiceList<SignInItem> days;
        for (int state : c.states) {
            days.push_back(new SignInItem());
            days.back()->state = state;
        }
        const SignInScene::Choice choice = SignInScene::chooseCurrentDay(days);
        EXPECT_EQ(choice.day, c.day) << testing::PrintToString(c.states);
        EXPECT_EQ(choice.isSigned, c.isSigned) << testing::PrintToString(c.states);
        // The items were made with new above, so they are handed to the model's clear() before the
        // next case.
        SignInModel::getInstance()->clear(days);
    }
}

TEST_F(SignInSceneTest, SevenDaysFillTwoRowsWithTheirMarks)
{
    std::string days = day(1, 2) + day(2, 2) + day(3, 1, 1, 3);
    // Day 4 has a double for grade 17, one above the highest grade with a mark. Days 5 to 7 have
    // no double.
    for (int d = 4; d <= 7; ++d) days += day(d, 0, d == 4 ? 1 : 0, d == 4 ? 17 : 0);
    SignInScene* s = open(days);
    ASSERT_NE(s, nullptr);
    // Index 2 is the third day, the one in state 1.
    EXPECT_EQ(s->getCurrentDay(), 2);
    EXPECT_TRUE(enabled(s, "btn_signin"));
    EXPECT_FALSE(visible(s, "image_signined"));
    ASSERT_EQ(rowCount(s, "list_signin"), 2);
    // Five days fill the first row, so day 7 is 5 + 2: row 1, cell 2. The cell after it stays
    // empty.
    EXPECT_NE(cell(s, 1, 2), nullptr);
    EXPECT_EQ(cell(s, 1, 3), nullptr);
    EXPECT_EQ(textOf(cell(s, 1, 2)->findWidgetByName("text_date")), "第7日");
    // Signed marks, and the VIP mark for a grade from 2 to 16 only.
    EXPECT_TRUE(cell(s, 0, 1)->findWidgetByName("image_signed")->isVisible());
    EXPECT_FALSE(cell(s, 0, 3)->findWidgetByName("panel_signed")->isVisible());
    auto* vip = dynamic_cast<engine::ui::ImageView*>(cell(s, 0, 3)->findWidgetByName("image_vip"));
    EXPECT_TRUE(vip->isVisible());
    // The picture name carries the grade, here V3 for vipLevel 3.
    EXPECT_EQ(vip->getTextureName(), "QianDao_WenZi_V3ShuangBei.png");
    EXPECT_FALSE(cell(s, 0, 4)->findWidgetByName("image_vip_bg")->isVisible()) << "grade 17 has no mark";
    EXPECT_EQ(text(s, "text_props_name_1"), "金币");
}

TEST_F(SignInSceneTest, TheVipDoubleShowsOnlyToPlayersOfItsGrade)
{
    // One grade below the required 3, the grade itself and one above it.
    for (int grade : {2, 3, 5}) {
        // Set before the screen opens, so the panel is filled for this grade.
        setVip(grade, 0);
        SignInScene* s = open(day(1, 1, 1, 3));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(visible(s, "panel_props_2"), grade >= 3) << grade;
        if (grade >= 3) {
            EXPECT_EQ(text(s, "text_props_name_2"), "金币(VIP)");
        }
        // Takes this round's screen away before the next one opens its own.
        s->RemoveSelf();
        frames(1);
    }
}

TEST_F(SignInSceneTest, SigningMarksTheDayAndShowsTheReward)
{
    SignInScene* s = open(day(1, 2) + day(2, 1) + day(3, 0));
    ASSERT_NE(s, nullptr);
    answerWithItems(60011, "", {{"gold", 200}});
    click(s, "btn_signin");
    ASSERT_TRUE(until([&] { return rewardDialog() != nullptr; }));
    EXPECT_EQ(lastRequest(60011), "date: 2");
    // Index 1 is the day dated 2. It is already signed while the reward dialog is still open, so
    // the mark does not wait for the dialog to be triggered.
    EXPECT_EQ(s->getDays()[1]->state, 2);
    EXPECT_TRUE(s->isSigned());
    EXPECT_FALSE(enabled(s, "btn_signin"));
    EXPECT_TRUE(visible(s, "image_signined"));
}

TEST_F(SignInSceneTest, AFailedListOrSignInLeavesThePanelAsItWas)
{
    server.script(60010, peers::Answer::error(1, "busy"));
    auto* s = screen<SignInScene>("scenes2/signInScene");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(until([&] { return !serverTips.empty(); }));
    // Without a list there is no day to show, so the panel and its button stay off, and the signed
    // mark must not appear either.
    EXPECT_FALSE(enabled(s, "panel_signin"));
    EXPECT_FALSE(enabled(s, "btn_signin"));
    EXPECT_FALSE(visible(s, "image_signined"));
    s->RemoveSelf();

    SignInScene* t = open(day(1, 1));
    ASSERT_NE(t, nullptr);
    // The tip from the failed list is still recorded. Left there, it would end the wait below at
    // once, before the sign-in was answered.
    serverTips.clear();
    server.script(60011, peers::Answer::error(1, "busy"));
    click(t, "btn_signin");
    ASSERT_TRUE(until([&] { return !serverTips.empty(); }));
    // The day is still open for signing and the button still on, so the player can try again.
    EXPECT_EQ(t->getDays()[0]->state, 1);
    EXPECT_TRUE(enabled(t, "btn_signin"));
}

} // namespace
