// The endless league screen: names, the player's own standing, the league
// buttons, the zone dividers and the season count-down with its re-asking.
#include <gtest/gtest.h>

#include "EndlessFixture.h"
#include "System/Screens/EndlessLeague.h"
#include "System/Screens/EndlessRankElement.h"
#include "System/Network/protobuf/EndlessMessage.pb.h"
#include "engine/ui/Text.h"

// Plays the server with scripted replies and checks what the league screen then shows. Opening the
// screen sends the info request 60000; its reply sets the player's standing and league and leads
// to the ranking request 60001, whose records fill rank_list over several frames. Replies are
// therefore scripted before the step that asks for them, and the list is read only after waiting
// for the request or the rows.
class EndlessLeagueTest : public EndlessTest {
protected:
    // The league screen once the ranking of its first reply has been filled.
    EndlessLeague* open(const std::string& info, const std::string& ranking)
    {
        answer(60000, info);
        answer(60001, "refreshtime: 0 " + ranking);
        // A test may open several screens in turn while the request count runs on, so the wait
        // looks for one more than before, not for 1.
        const int before = sent(60001);
        auto* league = screen<EndlessLeague>("endlessUI/endlessLeague");
        // The info reply is awaited without stepping frames: the count-down
        // ticks a second after opening and asks again while no reply is in.
        // Its completion asks for the ranking.
        EXPECT_TRUE(nettest::pumpUntil([&] { return sent(60001) == before + 1; }));
        EXPECT_TRUE(until([&] { return rowCount(league, "rank_list") > 0; }));
        // Two seconds of frames let the remaining rows arrive after the first. They leave s_now
        // still, since only seconds() moves it, so the season end comes no nearer here.
        frames(120);
        return league;
    }
    // The texts of the list's entries: a row's player uid, "gap", "band" or
    // the caption's text.
    static std::vector<std::string> entries(EndlessLeague* league)
    {
        // A missing list gives an empty result. A divider is told from a row by its panel_divide_1
        // child, which it has even when that panel is hidden.
        std::vector<std::string> out;
        engine::ui::ListView* list = listOf(league, "rank_list");
        for (int i = 0; list && i < list->getItemCount(); ++i) {
            engine::ui::Widget* entry = list->getItem(i);
            engine::ui::Widget* caption = engine::ui::Widget::seekWidgetByName(entry, "panel_divide_1");
            if (!caption) {
                auto* e = elementIn<EndlessRankElement>(engine::ui::Widget::seekWidgetByName(entry, "panel_root"));
                out.push_back(e && e->getRankData() ? e->getRankData()->uid : "<empty>");
            } else if (caption->isVisible()) {
                out.push_back(textOf(engine::ui::Widget::seekWidgetByName(caption, "text_divide")));
            } else {
                out.push_back(engine::ui::Widget::seekWidgetByName(entry, "panel_divide_2")->isVisible() ? "band"
                                                                                                         : "gap");
            }
        }
        return out;
    }
    static bool bright(EndlessLeague* league, const char* button)
    {
        return league->findWidgetByName(button)->isBright();
    }
};

// Values beyond the known ones fall to an edge: leagues 0 and 9 are named like league 5, and zone
// 5 is named and coloured like zone 2.
TEST_F(EndlessLeagueTest, LeagueAndZoneNames)
{
    struct League {
        int league;
        const char* name;
    } leagues[] = {{1, "冠军杯赛"}, {2, "水晶杯赛"}, {3, "金杯赛"}, {4, "银杯赛"},
                   {5, "铜杯赛"},   {0, "铜杯赛"},   {9, "铜杯赛"}};
    for (const League& c : leagues) EXPECT_EQ(EndlessLeague::getLeagueStr(c.league), c.name) << c.league;
    struct Zone {
        int zone;
        const char* name;
        engine::Color3B colour;
    } zones[] = {{0, "降级区", {255, 0, 0}},
                 {1, "安全区", {255, 255, 255}},
                 {2, "升级区", {0, 255, 0}},
                 {5, "升级区", {0, 255, 0}}};
    for (const Zone& c : zones) {
        EXPECT_EQ(EndlessLeague::getRankStatusStr(c.zone), c.name) << c.zone;
        const engine::Color3B colour = EndlessLeague::getRankStatusColor(c.zone);
        EXPECT_EQ(colour.r, c.colour.r);
        EXPECT_EQ(colour.g, c.colour.g);
        EXPECT_EQ(colour.b, c.colour.b);
    }
}

// Button numbers run against league numbers: button n stands for league 6 - n. The request
// therefore asks for league 5 while button 1 is the bright, enlarged one.
TEST_F(EndlessLeagueTest, TheOwnStandingAndLeagueComeFromTheInfoReply)
{
    // A server league of 0 reads as league 5.
    EndlessLeague* league = open(playerInfo(0, 0, kNow + 7200, 2, 17), rankInfo(41, 1, 2));
    ASSERT_NE(league, nullptr);
    EXPECT_EQ(text(league, "text_my_rank"), "17");
    EXPECT_EQ(text(league, "text_my_league"), "铜杯赛");
    EXPECT_EQ(text(league, "text_my_status"), "升级区");
    const engine::Color3B colour = league->findWidgetByName("text_my_status")->getColor();
    EXPECT_EQ(colour.r, 0);
    EXPECT_EQ(colour.g, 255);
    EXPECT_EQ(text(league, "label_refresh_time"), "离联赛结束：");
    EXPECT_EQ(lastRequest(60001), "league: 5 type: 1");
    EXPECT_TRUE(bright(league, "btn_league_1"));
    for (const char* other : {"btn_league_2", "btn_league_3", "btn_league_4", "btn_league_5"})
        EXPECT_FALSE(bright(league, other)) << other;
    EXPECT_FLOAT_EQ(league->findWidgetByName("btn_league_1")->getScaleX(), 1.2f);
    EXPECT_FLOAT_EQ(league->findWidgetByName("btn_league_2")->getScaleX(), 1.0f);
}

TEST_F(EndlessLeagueTest, AButtonShowsItsLeagueOnceAndASecondTapAsksNothing)
{
    EndlessLeague* league = open(playerInfo(3, 0, kNow + 7200), rankInfo(41, 1));
    ASSERT_NE(league, nullptr);
    answer(60001, "refreshtime: 0 " + rankInfo(51, 1) + rankInfo(52, 2));
    click(league, "btn_league_5");
    // The shown league changes at the tap itself, before the reply: button 5 gives league 6 - 5 =
    // 1.
    EXPECT_EQ(league->getShownLeague(), 1);
    EXPECT_TRUE(bright(league, "btn_league_5"));
    EXPECT_FALSE(bright(league, "btn_league_3"));
    EXPECT_FLOAT_EQ(league->findWidgetByName("btn_league_5")->getScaleX(), 1.2f);
    EXPECT_EQ(rowCount(league, "rank_list"), 0); // emptied until the reply
    ASSERT_TRUE(until([&] { return sent(60001) == 2 && rowCount(league, "rank_list") > 0; }));
    EXPECT_EQ(lastRequest(60001), "league: 1 type: 1");
    frames(60);
    EXPECT_EQ(entries(league), (std::vector<std::string>{"51", "52"}));
    click(league, "btn_league_5");
    // The 30 frames give an unwanted request time to show up in the count, which must stay at the
    // opening request plus the first tap.
    frames(30);
    EXPECT_EQ(sent(60001), 2);
}

// The divider depends on two neighbouring records. Status 2 before 1 gives the caption for the
// promotion zone above; a following 0 gives the relegation caption for the rows below, even
// straight after status 2. With equal status, ranks 4 and 9 give a band and 9 and 10 nothing.
// Where status and rank both jump, the caption stands alone.
TEST_F(EndlessLeagueTest, ZoneChangesGetCaptionsAndRankGapsPlainBands)
{
    struct Case {
        const char* what;
        std::string ranking;
        std::vector<std::string> entries;
    } cases[] = {
        {"the only promoted player", rankInfo(1, 1, 2) + rankInfo(2, 2, 1), {"1", "以上是本联赛内升级区", "2"}},
        {"promotion over relegation", rankInfo(1, 1, 2) + rankInfo(2, 2, 0), {"1", "以下是本联赛内降级区", "2"}},
        {"safe over relegation", rankInfo(1, 4, 1) + rankInfo(2, 5, 0), {"1", "以下是本联赛内降级区", "2"}},
        {"a gap inside a zone", rankInfo(1, 4, 1) + rankInfo(2, 9, 1) + rankInfo(3, 10, 1), {"1", "band", "2", "3"}},
        {"a zone change with a gap", rankInfo(1, 4, 2) + rankInfo(2, 9, 1), {"1", "以上是本联赛内升级区", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndlessLeague* league = open(playerInfo(2, 0, kNow + 7200), c.ranking);
        ASSERT_NE(league, nullptr);
        EXPECT_EQ(entries(league), c.entries);
        league->removeFromParent();
        frames(2);
    }
}

// One request at opening plus three re-asks make 4. Twelve seconds run well past the end at 2 s,
// so a fourth re-ask would show in the counts.
TEST_F(EndlessLeagueTest, TheCountDownReasksAtMostThreeTimes)
{
    EndlessLeague* league = open(playerInfo(2, 0, kNow + 2), rankInfo(41, 1));
    ASSERT_NE(league, nullptr);
    EXPECT_EQ(sent(60000), 1);
    // The server keeps a past season end: every reply schedules the step again.
    server.setSticky(60000, peers::Answer::success([] {
                         // Builds the binary body from the same text form as the other replies.
                         // The end stays at kNow + 2 while the clock runs on, so the reply soon
                         // names a time already past.
                         std::string data;
                         userdata::EndlessPlayerInfoResponse resp;
                         google::protobuf::TextFormat::ParseFromString(playerInfo(2, 0, kNow + 2), &resp);
                         resp.SerializePartialToString(&data);
                         return data;
                     }()));
    server.setSticky(60001, peers::Answer::success(std::string()));
    for (int i = 0; i < 12; ++i) {
        seconds(1);
        ASSERT_TRUE(repliesRun());
    }
    EXPECT_EQ(league->getRequeryCount(), 3);
    EXPECT_EQ(sent(60000), 4);
    // The display stops at 0 instead of going negative, although the clock is 12 - 2 = 10 s past
    // the end.
    EXPECT_EQ(text(league, "text_refresh_time"), "0秒");
}

TEST_F(EndlessLeagueTest, TheFirstStepReasksWhenTheFirstReplyIsLate)
{
    server.script(60000, peers::Answer::stall());
    auto* league = screen<EndlessLeague>("endlessUI/endlessLeague");
    ASSERT_NE(league, nullptr);
    // The start values show until a reply comes.
    EXPECT_EQ(text(league, "text_my_rank"), "0");
    EXPECT_EQ(text(league, "text_my_league"), "铜杯赛");
    EXPECT_EQ(text(league, "text_my_status"), "降级区");
    EXPECT_EQ(text(league, "label_refresh_time"), "离联赛结束：");
    // At 60 frames a second, 61 frames are just over one second: the count-down step has run once,
    // and a second one is not yet due.
    frames(61);
    EXPECT_EQ(league->getRequeryCount(), 1);
}

TEST_F(EndlessLeagueTest, QuickSwitchesShowOnlyTheLastReply)
{
    std::string many;
    for (int r = 1; r <= 12; ++r) many += rankInfo(40 + r, r);
    answer(60000, playerInfo(3, 0, kNow + 7200));
    answer(60001, "refreshtime: 0 " + many);
    auto* league = screen<EndlessLeague>("endlessUI/endlessLeague");
    ASSERT_NE(league, nullptr);
    // The first ranking is still coming in when the player switches twice.
    ASSERT_TRUE(until([&] { return rowCount(league, "rank_list") >= 2; }));
    answer(60001, "refreshtime: 0 " + rankInfo(61, 1));
    answer(60001, "refreshtime: 0 " + rankInfo(71, 1) + rankInfo(72, 2));
    click(league, "btn_league_5");
    click(league, "btn_league_4");
    // The record count tells the replies apart: 12 from the opening, 1 from the switch to league
    // 1, 2 from the switch to league 2. Only the last may remain.
    ASSERT_TRUE(until([&] { return sent(60001) == 3 && league->getRankItems().size() == 2; }));
    frames(120);
    EXPECT_EQ(entries(league), (std::vector<std::string>{"71", "72"}));
    EXPECT_EQ(league->getShownLeague(), 2);
}

// The screen leaves the world while its ranking reply is outstanding. The body checks only that no
// such screen is left there; the live Refs are counted by the fixture.
TEST_F(EndlessLeagueTest, AScreenGoneBeforeItsRepliesFreesThem)
{
    answer(60000, playerInfo(3, 0, kNow + 7200));
    answer(60001, "refreshtime: 0 " + rankInfo(41, 1) + rankInfo(42, 2));
    auto* league = screen<EndlessLeague>("endlessUI/endlessLeague");
    ASSERT_NE(league, nullptr);
    ASSERT_TRUE(until([&] { return sent(60001) == 1; }));
    league->removeFromParent(); // before the ranking reply is handled
    frames(30);
    EXPECT_TRUE(inWorld("endlessUI/endlessLeague").empty());
}
