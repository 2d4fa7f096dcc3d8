// The endless ranking row, the main screen's requests, red dots, buttons and
// staged fill, the help screen and the plain overall ranking.
#include <gtest/gtest.h>

#include "EndlessFixture.h"
#include "System/Screens/EndlessLeague.h"
#include "System/Screens/EndlessMode.h"
#include "System/Screens/EndlessRankElement.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/RoleIcon.h"
#include "engine/ui/ImageView.h"

namespace {

// Checks ranking rows on their own and then inside the screens that list them. The main screen
// asks for the player's info with 60000 and, once that succeeds, for the ranking with 60002; a
// scheduled step named showRankList then adds rows and dividers over many frames, while the
// overall ranking adds its rows in one go. Rows point at the records held by their screen instead
// of copying them, so the records must outlive the rows. Frame counts matter in the tests of the
// staged fill, which start while it is still running.
EndlessRankElement* rowElement(engine::ui::ListView* list, int i)
{
    engine::ui::Widget* row = list ? list->getItem(i) : nullptr;
    return elementIn<EndlessRankElement>(row ? engine::ui::Widget::seekWidgetByName(row, "panel_root") : nullptr);
}

std::string frameOf(BaseElement* e, const char* name)
{
    auto* image = dynamic_cast<engine::ui::ImageView*>(e->findWidgetByName(name));
    return image ? image->getTextureName() : "<none>";
}

} // namespace

class EndlessRankTest : public EndlessTest {
protected:
    // A row element in the world showing the record.
    EndlessRankElement* row(const EndlessRankItem& item)
    {
        auto* e = screen<EndlessRankElement>("endlessUI/endlessRankItem");
        // The row is handed the address, and getRankData() gives the same pointer back later. The
        // caller's record must therefore stay alive for as long as the row may read it.
        if (e) e->setRankData(&item);
        return e;
    }
    static EndlessRankItem item(int ranking, const std::string& head = "1", const std::string& uid = "2002")
    {
        EndlessRankItem it;
        // The default uid differs from the player's own 1001, so a row is unmarked unless a test
        // asks for it.
        it.uid = uid;
        it.nickName = "飞行员";
        it.headerIcon = head;
        it.score = 9876;
        it.level = 42;
        it.ranking = ranking;
        it.status = 1;
        return it;
    }
    // The main screen once its ranking reply has been handled.
    EndlessMode* openMain(const std::string& ranking, int reddot = 0)
    {
        answer(60000, playerInfo(2, reddot));
        answer(60002, ranking);
        auto* main = screen<EndlessMode>("endlessUI/endlessMain");
        // Returns at the first row, with the rest of the fill still to come; the tests of the
        // staged fill depend on that. The ranking needs at least one entry, or this wait fails.
        EXPECT_TRUE(until([&] { return rowCount(main, "listview_rank") > 0; }));
        return main;
    }
};

// Medal and number exclude each other, and the number starts at 4. A ranking of 0 is below 4 but
// neither 1 nor 2, so it gets the third medal.
TEST_F(EndlessRankTest, RankingsShowTheirMedalOrNumber)
{
    struct Case {
        int ranking;
        bool medal;
        const char* frame;
        const char* number;
    } cases[] = {{1, true, "HunLuanXingXi_MingCi_1.png", ""}, {2, true, "HunLuanXingXi_MingCi_2.png", ""},
                 {3, true, "HunLuanXingXi_MingCi_3.png", ""}, {4, false, "", "4"},
                 {0, true, "HunLuanXingXi_MingCi_3.png", ""}, {250, false, "", "250"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ranking);
        const EndlessRankItem it = item(c.ranking);
        EndlessRankElement* e = row(it);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(visible(e, "image_rank"), c.medal);
        EXPECT_EQ(visible(e, "text_rank"), !c.medal);
        if (c.medal) {
            EXPECT_EQ(frameOf(e, "image_rank"), c.frame);
        } else {
            EXPECT_EQ(text(e, "text_rank"), c.number);
        }
        e->removeFromParent();
    }
}

// An unknown status such as 7 gets the same background as 0. This differs from the zone names of
// the league screen, where a value above 2 reads like 2.
TEST_F(EndlessRankTest, ARowShowsItsPlayerAndZone)
{
    struct Case {
        int status;
        const char* frame;
    } cases[] = {{1, "TongYong_PaiXingBangLieBiao_ZiSe.png"},
                 {2, "TongYong_PaiXingBangLieBiao_LanSe.png"},
                 {0, "TongYong_PaiXingBangLieBiao_HongSe.png"},
                 {7, "TongYong_PaiXingBangLieBiao_HongSe.png"}};
    for (const Case& c : cases) {
        EndlessRankItem it = item(5);
        it.status = c.status;
        EndlessRankElement* e = row(it);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(frameOf(e, "image_rank_bg"), c.frame) << c.status;
        EXPECT_EQ(text(e, "text_player_name"), "飞行员");
        EXPECT_EQ(text(e, "text_score"), "9876");
        EXPECT_EQ(text(e, "text_player_level"), "42");
        // The level badge is the label's width plus 6 and its height.
        const engine::Size label = e->findWidgetByName("text_player_level")->getContentSize();
        const engine::Size badge = e->findWidgetByName("panel_player_level_bg")->getContentSize();
        EXPECT_FLOAT_EQ(badge.width, label.width + 6);
        EXPECT_FLOAT_EQ(badge.height, label.height);
        e->removeFromParent();
    }
}

// The uid is compared as a whole string with the 1001 set in SetUp: 10010, which begins with it,
// and " 1001", with a leading blank, must both stay unmarked.
TEST_F(EndlessRankTest, OnlyThePlayersOwnRowIsMarked)
{
    for (const char* uid : {"1001", "10010", "1002", "", " 1001"}) {
        const EndlessRankItem it = item(5, "1", uid);
        EndlessRankElement* e = row(it);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(visible(e, "image_player"), std::string(uid) == "1001") << uid;
        e->removeFromParent();
    }
}

// A single digit is padded to two, so 2 picks TouXiang_02.png. Both 0 and an empty value fall back
// to head 01. 7 is in the accepted form but has no frame in the sheet, so the image is switched
// off instead of showing a wrong head.
TEST_F(EndlessRankTest, HeadNumbersOfTwoCharactersPickTheHeadLongerOnesKeepThePicture)
{
    struct Case {
        const char* head;
        const char* frame; // "" when the head has no frame in the sheet
    } cases[] = {{"2", "TouXiang_02.png"},
                 {"0", "TouXiang_01.png"},
                 {"01", "TouXiang_01.png"},
                 {"", "TouXiang_01.png"},
                 {"7", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        const EndlessRankItem it = item(5, c.head);
        EndlessRankElement* e = row(it);
        ASSERT_NE(e, nullptr);
        auto* head = elementIn<RoleIcon>(e->findWidgetByName("panel_player_head"));
        ASSERT_NE(head, nullptr);
        auto* image = dynamic_cast<engine::ui::ImageView*>(head->findWidgetByName("image_item_icon"));
        ASSERT_NE(image, nullptr);
        if (*c.frame) {
            EXPECT_TRUE(image->isEnabled());
            EXPECT_EQ(image->getTextureName(), c.frame);
        } else {
            EXPECT_FALSE(image->isEnabled());
        }
        e->removeFromParent();
    }
    // A longer value names a picture: the new icon's own picture stays.
    auto* fresh = screen<RoleIcon>("uic/RoleIcon40");
    ASSERT_NE(fresh, nullptr);
    auto* freshImage = dynamic_cast<engine::ui::ImageView*>(fresh->findWidgetByName("image_item_icon"));
    ASSERT_NE(freshImage, nullptr);
    const EndlessRankItem named = item(5, "avatar_9");
    EndlessRankElement* e = row(named);
    ASSERT_NE(e, nullptr);
    auto* head = elementIn<RoleIcon>(e->findWidgetByName("panel_player_head"));
    ASSERT_NE(head, nullptr);
    auto* image = dynamic_cast<engine::ui::ImageView*>(head->findWidgetByName("image_item_icon"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getTextureName(), freshImage->getTextureName());
    EXPECT_EQ(image->isEnabled(), freshImage->isEnabled());
    EXPECT_FALSE(head->isGradeEnabled()); // level 0: no badge
}

// Two planes for three panels: plane i goes to panel i + 1 with level 30 + i, so panel 2 reads 31.
// The third panel gets no icon element at all.
TEST_F(EndlessRankTest, PlanesFillTheirPanelsInOrder)
{
    EndlessRankItem it = item(5);
    for (int i = 0; i < 2; ++i) {
        auto* plane = new EndlessPlaneItem();
        plane->planeId = i == 0 ? "plane1" : "plane2";
        plane->planeStar = "star_3";
        plane->planeBreak = i + 1;
        plane->planeLevel = 30 + i;
        it.planes.push_back(plane);
    }
    EndlessRankElement* e = row(it);
    ASSERT_NE(e, nullptr);
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        auto* icon = elementIn<MaterialIcon>(e->findWidgetByName("panel_plane_" + n));
        if (i < 2) {
            ASSERT_NE(icon, nullptr) << i;
            ASSERT_NE(icon->getItem(), nullptr);
            EXPECT_EQ(icon->getItem()->name, it.planes[i]->planeId);
            EXPECT_FALSE(icon->isDetailsEnabled());
            EXPECT_EQ(text(e, ("text_plane_level_" + n).c_str()), std::to_string(30 + i));
            EXPECT_TRUE(visible(e, ("panel_plane_level_bg_" + n).c_str()));
        } else {
            EXPECT_EQ(icon, nullptr);
            EXPECT_FALSE(visible(e, "panel_plane_level_bg_3")); // as the layout draws it
        }
    }
    e->removeFromParent();
    // The planes were made with new and belong to this record, not to the row. They are given up
    // only after the row that reads them has been removed.
    EndlessModel::getInstance()->clear(it.planes);
}

// The red dot number is read as two bits: 1 is the daily dot and 2 the league dot. So 2 lights
// only the league and 3 lights both.
TEST_F(EndlessRankTest, TheMainScreenAsksInfoThenRankingAndShowsTheRedDots)
{
    struct Case {
        int reddot;
        bool daily;
        bool league;
    } cases[] = {{3, true, true}, {2, false, true}, {1, true, false}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reddot);
        // Both dots start lit, so a case that expects false proves that the reply cleared the dot
        // and not that it was never set.
        RedDotModel::setRedDot("endless_daily", true);
        RedDotModel::setRedDot("endless_league", true);
        EndlessMode* main = openMain(rankInfo(11, 1), c.reddot);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(RedDotModel::getInstance()->getSlot(RedDotModel::getInstance()->getType("endless_daily")), c.daily);
        EXPECT_EQ(RedDotModel::getInstance()->getSlot(RedDotModel::getInstance()->getType("endless_league")), c.league);
        EXPECT_TRUE(main->findWidgetByName("btn_league")->isTouchEnabled());
        main->removeFromParent();
    }
    // The order matters, not only the counts: in each of the four openings the info request comes
    // before the ranking request.
    const std::vector<int> expected = {60000, 60002, 60000, 60002, 60000, 60002, 60000, 60002};
    EXPECT_EQ(commands(), expected);
}

// The ranking is asked for only after a good info reply, so an error leaves the list empty and
// sends no 60002. The dot lit beforehand goes out even so, and the league button does not take
// touches.
TEST_F(EndlessRankTest, AFailedInfoRequestLeavesTheScreenEmptyAndTheDotsCleared)
{
    RedDotModel::setRedDot("endless_daily", true);
    server.script(60000, peers::Answer::error(5001, "失败"));
    auto* main = screen<EndlessMode>("endlessUI/endlessMain");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(until([&] { return !serverTips.empty(); }));
    // Leaves time for a ranking request sent by mistake before its count is checked.
    frames(10);
    EXPECT_EQ(rowCount(main, "listview_rank"), 0);
    EXPECT_FALSE(main->findWidgetByName("btn_league")->isTouchEnabled());
    EXPECT_FALSE(RedDotModel::getInstance()->getSlot(RedDotModel::getInstance()->getType("endless_daily")));
    EXPECT_EQ(sent(60002), 0);
}

TEST_F(EndlessRankTest, AShortRankingSlidesInOneRowAtATime)
{
    EndlessMode* main = openMain(rankInfo(11, 1) + rankInfo(12, 2) + rankInfo(13, 3));
    ASSERT_NE(main, nullptr);
    engine::ui::ListView* list = listOf(main, "listview_rank");
    ASSERT_EQ(list->getItemCount(), 1);
    // The row comes in from the right by the list's width.
    engine::ui::Widget* first = list->getItem(0);
    // Taken before the slide moves the row; five frames later it must have gone left by exactly
    // one list width.
    const float start = first->getPosition().x;
    frames(5);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FLOAT_EQ(start - first->getPosition().x, list->getSize().width);
    // The next rows follow 0.1 s after the slide of the one before began:
    // the step comes 6 frames after the slide, the slide 1 frame after its row.
    std::vector<int> arrivals;
    for (int frame = 1; frame <= 40; ++frame) {
        const int before = list->getItemCount();
        frames(1);
        if (list->getItemCount() != before) arrivals.push_back(frame);
    }
    ASSERT_EQ(arrivals.size(), 2u);
    // Only the distance between the two arrivals is compared, as the first frame number depends on
    // how far the fill had got before the loop. At 60 frames a second 0.1 s is 6 frames, and one
    // more passes before the slide starts: 6 + 1 = 7.
    EXPECT_EQ(arrivals[1] - arrivals[0], 7);
    frames(30);
    EXPECT_EQ(list->getItemCount(), 3);
    EXPECT_FALSE(main->isScheduled("showRankList"));
    for (int i = 0; i < 3; ++i) {
        EndlessRankElement* e = rowElement(list, i);
        ASSERT_NE(e, nullptr);
        // Compares pointers: each row must refer to the screen's own record in the same order, not
        // to an equal copy.
        EXPECT_EQ(e->getRankData(), main->getRankItems()[i]);
    }
}

// With 13 entries the list grows to 8 first, then by four to 12, and the last step brings the one
// entry left over. A short final group must neither be dropped nor read past the end.
TEST_F(EndlessRankTest, PastEightEntriesFourRowsArriveAtOnce)
{
    std::string ranking;
    for (int r = 1; r <= 13; ++r) ranking += rankInfo(100 + r, r);
    EndlessMode* main = openMain(ranking);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(until([&] { return rowCount(main, "listview_rank") == 8; }));
    std::vector<int> counts;
    for (int i = 0; i < 60 && rowCount(main, "listview_rank") < 13; ++i) {
        frames(1);
        // Notes a count only when it changes, so frames in which nothing arrives leave no entry
        // and the result does not depend on the pause between steps.
        if (counts.empty() || counts.back() != rowCount(main, "listview_rank"))
            counts.push_back(rowCount(main, "listview_rank"));
    }
    EXPECT_EQ(counts, (std::vector<int>{8, 12, 13}));
    frames(30);
    EXPECT_FALSE(main->isScheduled("showRankList"));
}

// Ranks 10 and 57 are not neighbours, so a divider of kind 0 with both panels hidden goes between
// them; 57 and 58 follow on without one. Three records thus make four entries. From there on the
// list index is one ahead of the record index, and uid 22 must still appear at index 2 instead of
// being skipped.
TEST_F(EndlessRankTest, ARankingGapGetsABlankDividerAndTheNextRowKeepsItsItem)
{
    EndlessMode* main = openMain(rankInfo(21, 10) + rankInfo(22, 57) + rankInfo(23, 58));
    ASSERT_NE(main, nullptr);
    frames(60);
    engine::ui::ListView* list = listOf(main, "listview_rank");
    ASSERT_EQ(list->getItemCount(), 4);
    EXPECT_EQ(rowElement(list, 1), nullptr);
    engine::ui::Widget* gap = list->getItem(1);
    EXPECT_FALSE(engine::ui::Widget::seekWidgetByName(gap, "panel_divide_1")->isVisible());
    EXPECT_FALSE(engine::ui::Widget::seekWidgetByName(gap, "panel_divide_2")->isVisible());
    ASSERT_NE(rowElement(list, 2), nullptr);
    EXPECT_EQ(rowElement(list, 2)->getRankData()->uid, "22");
    EXPECT_EQ(rowElement(list, 3)->getRankData()->uid, "23");
}

// openMain() would wait for a row that does not come, so the replies are scripted here and the
// wait is on the requests. The step must end its own schedule even though it has added nothing.
TEST_F(EndlessRankTest, AnEmptyRankingStopsAtTheFirstStep)
{
    answer(60000, playerInfo(2, 0));
    answer(60002, "");
    auto* main = screen<EndlessMode>("endlessUI/endlessMain");
    ASSERT_TRUE(until([&] { return sent(60002) == 1 && server.frames().size() == 2; }));
    frames(30);
    EXPECT_EQ(rowCount(main, "listview_rank"), 0);
    EXPECT_FALSE(main->isScheduled("showRankList"));
}

// Kind 1 shows the caption, kind 2 the band and kind 0 neither. The unlisted 9 hides nothing, so
// both panels are visible.
TEST_F(EndlessRankTest, DividerKindsShowTheirBands)
{
    struct Case {
        int kind;
        bool caption;
        bool band;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {9, true, true}};
    for (const Case& c : cases) {
        engine::ui::Widget* w = EndlessMode::getDivideWidget(c.kind, "文字");
        ASSERT_NE(w, nullptr);
        // No parent holds the widget here, so the test keeps a reference of its own until the
        // release at the end of the case.
        w->retain();
        EXPECT_EQ(engine::ui::Widget::seekWidgetByName(w, "panel_divide_1")->isVisible(), c.caption) << c.kind;
        EXPECT_EQ(engine::ui::Widget::seekWidgetByName(w, "panel_divide_2")->isVisible(), c.band) << c.kind;
        if (c.kind == 1) {
            EXPECT_EQ(textOf(engine::ui::Widget::seekWidgetByName(w, "text_divide")), "文字");
        }
        w->release();
    }
}

// Without tili the challenge button pushes nothing and raises a question; a single unit is enough
// to let it through. The league button has no such condition.
TEST_F(EndlessRankTest, TheButtonsPushTheirScreensAndTheChallengeNeedsEnergy)
{
    EndlessMode* main = openMain(rankInfo(11, 1));
    ASSERT_NE(main, nullptr);
    click(main, "btn_challenge");
    EXPECT_TRUE(pushed.empty());
    EXPECT_NE(question(), "<none>"); // the energy offer
    hold("tili", 1);
    click(main, "btn_challenge");
    click(main, "btn_league");
    EXPECT_EQ(pushed, (std::vector<std::string>{"endlessUI/endlessSelectProps", "endlessUI/endlessLeague"}));
    frames(3); // the pushed screens run (a push left pending would outlive the director)
}

TEST_F(EndlessRankTest, ACoveringScreenLeavesTheRowsTheirRecords)
{
    EndlessMode* main = openMain(rankInfo(11, 1) + rankInfo(12, 2));
    ASSERT_NE(main, nullptr);
    frames(30);
    // Called directly, so the screen stays in the scene with its rows. Freeing the records at this
    // point would leave the rows with pointers to nothing when the screen comes back.
    main->onExit(); // as when a pushed screen covers it
    ASSERT_EQ(main->getRankItems().size(), 2u);
    main->onEnter();
    EXPECT_EQ(rowElement(listOf(main, "listview_rank"), 1)->getRankData()->uid, "12");
}

TEST_F(EndlessRankTest, TheHelpShowsItsTextAndFiveRows)
{
    auto* help = screen<EndlessHelp>("endlessUI/endlessHelp");
    ASSERT_NE(help, nullptr);
    const std::string line = "无尽模式简介无尽模式简介无尽模式简介";
    EXPECT_EQ(text(help, "text_introduce"), line + "\n" + line + "\n" + line + "\n\n" + line);
    EXPECT_EQ(rowCount(help, "list_daily_reward"), 5);
}

// Needs no info reply first. The jump from rank 1 to 9 gets no divider here, so row i matches
// record i directly. The count is checked with no further frames after the first row is seen,
// which is what shows that the rows arrive together.
TEST_F(EndlessRankTest, TheOverallRankingFillsAtOnceWithoutDividers)
{
    answer(60002, rankInfo(31, 1) + rankInfo(32, 9) + rankInfo(33, 10));
    auto* rank = screen<EndlessRank>("endlessUI/endlessRank");
    ASSERT_NE(rank, nullptr);
    ASSERT_TRUE(until([&] { return rowCount(rank, "rank_list") > 0; }));
    engine::ui::ListView* list = listOf(rank, "rank_list");
    ASSERT_EQ(list->getItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(rowElement(list, i), nullptr);
        EXPECT_TRUE(list->getItem(i)->isVisible());
        EXPECT_EQ(rowElement(list, i)->getRankData(), rank->getRankItems()[i]);
    }
    EXPECT_EQ(text(rank, "text_reward_hint2"), "XXXXXXX");
}

// No reply is scripted, so the values come from the dialog itself: a rise of 150 and a reward of
// 30 gold, whose icon does not open details.
TEST_F(EndlessRankTest, TheRankRiseNoticeShowsItsFixedReward)
{
    auto* dialog = screen<EndlessRankUpDialog>("endlessUI/endlessRankUp");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog, "text_rank_up"), "150");
    EXPECT_EQ(text(dialog, "text_props_num"), "30");
    auto* icon = elementIn<MaterialIcon>(dialog->findWidgetByName("panel_props_icon"));
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->getItem(), nullptr);
    EXPECT_EQ(icon->getItem()->name, "gold");
    EXPECT_FALSE(icon->isDetailsEnabled());
}
