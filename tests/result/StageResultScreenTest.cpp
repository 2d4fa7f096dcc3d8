// The battle result screen: the report of each sortie mode sent once as the
// screen is entered, what the reply changes on it, the figures shown at once
// on a second entry, its conditions and its count-ups.
#include "ResultFixture.h"

#include <algorithm>

#include "System/Network/protobuf/GhostMessage.pb.h"
#include "System/Network/protobuf/GuildMessage.pb.h"
#include "System/Network/protobuf/StageMessage.pb.h"
#include "System/UI/MaterialIcon.h"
#include "support/ScratchAssets.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace {

using nettest::pumpFor;
using nettest::pumpUntil;

class ResultScreenTest : public ResultTest {
protected:
    void SetUp() override
    {
        ResultTest::SetUp();
        server.setSticky(20102, reply<userdata::StageAfterResponse>("starNum: 3 challengeTimes: 1 skillExp: 0 "
                                                                    "planeLevel: 1 planeExp: 0 roleExp: 0 "
                                                                    "roleLevel: 5 cdEndTime: 0",
                                                                    peers::SideLists{{{"gold", 250}}, {}, {}}));
        server.setSticky(20108, reply<userdata::EndlessAfterResponse>("roleLevel: 5 roleExp: 1 rank: 3"));
        server.setSticky(30025, reply<userdata::BossStageItem>("stageId: \"gild_1\" surplusBlood: 10 totalBlood: "
                                                               "5000",
                                                               peers::SideLists{{{"medal", 40}}, {}, {}}));
        server.setSticky(20114, peers::Answer::successNoData());
    }

    // Counts the screen's "settle_done" events.
    void listen(StageResultElement* s)
    {
        s->setEventListener(
            "settle_done", [this](BaseElement*, const std::string&) { ++settled; }, reinterpret_cast<intptr_t>(this));
    }
    static bool test(StageResultElement* s, const std::string& name, const std::vector<std::string>& args = {})
    {
        std::vector<Param> params(args.size());
        for (size_t i = 0; i < args.size(); ++i) params[i].valid = params[i].parse(args[i], 0, args[i].size());
        BaseElement::ConditionFunc f = s->createConditionFunc(name, params);
        EXPECT_TRUE(static_cast<bool>(f)) << name;
        return f && f();
    }
    int settled = 0;
};

TEST_F(ResultScreenTest, PassedSortiesAreReportedOnEntryByModeAndSettle)
{
    struct Case {
        const char* name;
        int mode;
        const char* stage;
        const char* screen;
        int command;
        int gold, medal; // read again from the reply
    } const cases[] = {
        {"normal", StagesModel::STAGE_MODE_NORMAL, "n1_1", "stageResult/stageResult", 20102, 250, 0},
        {"endless", StagesModel::STAGE_MODE_ENDLESS, nullptr, "stageResult/stageResult", 20108, 0, 0},
        {"guild", StagesModel::STAGE_MODE_GILD, "gild_1", "stageResult/stageResult", 30025, 0, 40},
        {"ghost", StagesModel::STAGE_MODE_GHOST, "n1_1", "stageResult/stageResult", 20114, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemsVarData::getInstance()->reset();
        settled = 0;
        settle(c.mode, c.stage, true);
        ASSERT_TRUE(result().unreported);
        nettest::pumpFor(5);
        EXPECT_EQ(0u, framesOf(c.command)); // the settlement sends nothing: the screen's entry does
        auto* s = screen<StageResultElement>(c.screen);
        ASSERT_NE(s, nullptr);
        listen(s);
        frames(1);
        EXPECT_FALSE(result().unreported);
        EXPECT_FALSE(s->getSettleDone());
        EXPECT_FALSE(test(s, "SettleDone"));
        ASSERT_TRUE(pumpUntil([&] { return s->getSettleDone(); }));
        EXPECT_EQ(1u, framesOf(c.command));
        EXPECT_EQ(1, settled);
        EXPECT_TRUE(test(s, "SettleDone"));
        EXPECT_EQ(c.gold, s->getGold());
        EXPECT_EQ(c.medal, s->getMedal());
        EXPECT_TRUE(s->getUIFields().empty()); // the bindings went with the reply
        EXPECT_EQ(c.mode == StagesModel::STAGE_MODE_GILD ? "scenes/gildStageResult" : "stageResult/stageResult",
                  s->getCName());
        s->RemoveSelf();
        frames(1);
    }
    // What the normal pass carried.
    auto pass = lastRequest<userdata::StageAfterRequest>(20102);
    EXPECT_EQ("n1_1", pass.stageid());
    EXPECT_EQ(3, pass.starnum());
    EXPECT_EQ(900, pass.score());
    EXPECT_EQ(12, pass.extragold()); // one green stone
    EXPECT_EQ(5, pass.skillexp());
    EXPECT_EQ(1, lastRequest<userdata::GhostStageAfterRequest>(20114).result());

    // Entering the screen again (a pushed screen popped) sends nothing more.
    const size_t sent = server.frameCount();
    auto* again = show();
    pumpFor(50);
    EXPECT_EQ(sent, server.frameCount());
    EXPECT_FALSE(again->getSettleDone());
}

TEST_F(ResultScreenTest, APassListsTheItemsItsReplyBroughtInEveryMode)
{
    using Rows = std::vector<std::pair<std::string, std::string>>;
    // Each row of the named item list: the item its icon shows and its count
    // label, by name. The fixture's items have no pictures, so the label
    // names the item above its count.
    auto rows = [](StageResultElement* s, const char* name) {
        Rows found;
        auto* list = dynamic_cast<engine::ui::ListView*>(s->findWidgetByName(name));
        if (!list) return Rows{{"<no list>", name}};
        for (engine::ui::Widget* row : list->getItems())
            for (engine::Node* child : row->getChildren())
                if (auto* icon = dynamic_cast<MaterialIcon*>(child))
                    found.emplace_back(icon->getItem() ? icon->getItem()->name : "<no item>",
                                       text(icon, "text_item_count"));
        std::sort(found.begin(), found.end());
        return found;
    };
    // Every report's reply raises gold and iron, lowers the debris and names
    // an item no row has: only the gains of known items are listed.
    const peers::SideLists sides{{{"gold", 250}, {"iron", 15}, {"p_red_debris", 5}, {"no_such_item", 4}}, {}, {}};
    server.setSticky(20102, reply<userdata::StageAfterResponse>("starNum: 3 challengeTimes: 1 skillExp: 0 "
                                                                "planeLevel: 1 planeExp: 0 roleExp: 0 "
                                                                "roleLevel: 5 cdEndTime: 0",
                                                                sides));
    server.setSticky(20108, reply<userdata::EndlessAfterResponse>("roleLevel: 5 roleExp: 1 rank: 3", sides));
    server.setSticky(20114, peers::Answer::successNoData(sides));
    server.setSticky(30025,
                     reply<userdata::BossStageItem>("stageId: \"gild_1\" surplusBlood: 10 totalBlood: 5000", sides));
    const Rows gained{{"gold", "gold\n250"}, {"iron", "iron\n15"}};
    struct Case {
        const char* name;
        int mode;
        const char* stage;
        bool pass;
        int command; // the report
        size_t sent; // reports of that command the entry sends
        const char* list;
        Rows shown; // once the report is answered
    } const cases[] = {
        {"normal", StagesModel::STAGE_MODE_NORMAL, "n1_1", true, 20102, 1, "ListView_items", gained},
        {"ghost", StagesModel::STAGE_MODE_GHOST, "n1_1", true, 20114, 1, "ListView_items", gained},
        {"endless", StagesModel::STAGE_MODE_ENDLESS, nullptr, true, 20108, 1, "ListView_items_endless", gained},
        {"guild", StagesModel::STAGE_MODE_GILD, "gild_1", true, 30025, 1, "ListView_items", gained},
        {"failed normal", StagesModel::STAGE_MODE_NORMAL, "n1_1", false, 20102, 0, "ListView_items", {}},
        // A lost ghost battle is reported, and its reply's items are not listed.
        {"failed ghost", StagesModel::STAGE_MODE_GHOST, "n1_1", false, 20114, 1, "ListView_items", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemsVarData* items = ItemsVarData::getInstance();
        items->getItem("gold") = 0;
        items->getItem("iron") = 0;
        items->getItem("p_red_debris") = 9;
        const size_t reports = framesOf(c.command);
        settle(c.mode, c.stage, c.pass);
        auto* s = show();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Rows{}, rows(s, c.list)) << "nothing before the reply";
        // Passed, the screen settles on the reply; a lost report's reply brings its items all the same.
        const bool answered =
            pumpUntil([&] { return c.pass ? s->getSettleDone() : !c.sent || items->getItem("iron") == 15; });
        ASSERT_TRUE(answered);
        pumpFor(20);
        EXPECT_EQ(c.shown, rows(s, c.list));
        EXPECT_EQ(reports + c.sent, framesOf(c.command));
        s->RemoveSelf();
        frames(1);
        // Entered again (a pushed screen popped), the rows come at once from the result.
        s = show();
        EXPECT_EQ(c.shown, rows(s, c.list));
        s->RemoveSelf();
        frames(1);
    }
}

TEST_F(ResultScreenTest, FailedSortiesReportOnlyALostGhostBattle)
{
    result().lostPlanes = {"p_red", "p_blue"};
    struct Case {
        const char* name;
        int mode;
        bool quit;
        size_t ghostReports;
    } const cases[] = {
        {"normal fail", StagesModel::STAGE_MODE_NORMAL, false, 0},
        {"quit ghost", StagesModel::STAGE_MODE_GHOST, true, 0},
        {"lost ghost", StagesModel::STAGE_MODE_GHOST, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settle(c.mode, "n1_1", false, 400, 0, c.quit);
        auto* s = show();
        listen(s);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(result().unreported);
        if (c.ghostReports) {
            ASSERT_TRUE(pumpUntil([&] { return framesOf(20114) == c.ghostReports; }));
        }
        pumpFor(50);
        EXPECT_EQ(c.ghostReports, framesOf(20114));
        EXPECT_EQ(0u, framesOf(20102));
        EXPECT_FALSE(s->getSettleDone()); // no completion for a failure
        EXPECT_EQ(0, settled);
        EXPECT_FALSE(s->getWin());
        s->RemoveSelf();
        frames(1);
    }
    auto ghost = lastRequest<userdata::GhostStageAfterRequest>(20114);
    EXPECT_EQ("result: 0 stageId: \"n1_1\" planes: \"p_red\" planes: \"p_blue\"", ghost.ShortDebugString());
}

TEST_F(ResultScreenTest, ASecondEntryShowsTheFiguresAtOnce)
{
    using engine::ui::BrightStyle;
    // 60 % hit points: 2 stars; gold 100 of the stage and 12 of the stones.
    settle(StagesModel::STAGE_MODE_NORMAL, "n1_1", true, 900, 60);
    result().unreported = false;
    auto* s = show();
    EXPECT_EQ("112", text(s, "gold_number"));
    EXPECT_EQ("900", text(s, "score_number"));
    const BrightStyle expected[] = {BrightStyle::Highlight, BrightStyle::Highlight, BrightStyle::Normal};
    for (int i = 0; i < 3; ++i) {
        auto* star = dynamic_cast<engine::ui::Button*>(s->findWidgetByName("star_" + std::to_string(i + 1)));
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(expected[i], star->getBrightStyle()) << i;
    }
    EXPECT_TRUE(s->findWidgetByName("Panel_win")->isVisible());
    EXPECT_FALSE(s->findWidgetByName("Panel_lose")->isVisible());
    EXPECT_TRUE(s->findWidgetByName("Panel_normal")->isVisible());
    EXPECT_FALSE(s->findWidgetByName("Panel_endless")->isVisible());
    EXPECT_EQ("+30", text(s, "plane_exp_get"));
    EXPECT_EQ("+5", text(s, "plane_skill_exp_get"));
    EXPECT_EQ("+6", text(s, "player_exp_get"));
    EXPECT_NE(nullptr, dynamic_cast<MaterialIcon*>(s->findElementByIName("plane_icon")));
    // The endless planes' icons stay hidden with their panel.
    EXPECT_TRUE(s->findElementByIName("plane_icon")->isVisible());
    for (const char* icon : {"plane_icon_1", "plane_icon_2", "plane_icon_3"})
        EXPECT_FALSE(s->findElementByIName(icon)->isVisible()) << icon;
    s->RemoveSelf();
    frames(1);

    settle(StagesModel::STAGE_MODE_NORMAL, "n1_1", false);
    result().unreported = false;
    s = show();
    EXPECT_EQ("0", text(s, "gold_number"));
    EXPECT_EQ("0", text(s, "score_number"));
    EXPECT_FALSE(s->findWidgetByName("Panel_win")->isVisible());
    EXPECT_TRUE(s->findWidgetByName("Panel_lose")->isVisible());
    s->RemoveSelf();
    frames(1);

    // Endless: its own panel, the honour at once.
    settle(StagesModel::STAGE_MODE_ENDLESS, nullptr, true);
    result().unreported = false;
    s = show();
    EXPECT_FALSE(s->findWidgetByName("Panel_normal")->isVisible());
    EXPECT_TRUE(s->findWidgetByName("Panel_endless")->isVisible());
    EXPECT_EQ("7", text(s, "honor_number_endless"));
    // One plane flown: its panel and icon show, the empty slots' do not.
    s->RemoveSelf();
    frames(1);
    ASSERT_TRUE(planes_model.selectPlaneForEndless("p_red"));
    settle(StagesModel::STAGE_MODE_ENDLESS, nullptr, true);
    result().unreported = false;
    s = show();
    const bool shown[] = {true, false, false};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(shown[i], s->findWidgetByName("Panel_plane" + n)->isVisible()) << n;
        EXPECT_EQ(shown[i], s->findElementByIName("plane_icon_" + n)->isVisible()) << n;
    }
    planes_model.unSelectPlaneForEndLess(0);
}

TEST_F(ResultScreenTest, Conditions)
{
    settle(StagesModel::STAGE_MODE_NORMAL, "n1_1", true, 900, 60); // 2 stars
    result().unreported = false;
    auto* s = show();
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool expected;
    } cases[] = {
        {"StarReach", {}, true}, // no parameter: 0 stars needed
        {"StarReach", {"2"}, true}, {"StarReach", {"3"}, false}, {"Win", {}, true},
        {"EndlessMode", {}, false}, {"SettleDone", {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, test(s, c.name, c.args)) << c.name << (c.args.empty() ? "" : c.args[0]);
    stages_model.setCurrStageMode(StagesModel::STAGE_MODE_ENDLESS);
    EXPECT_TRUE(test(s, "EndlessMode")); // read when tested
}

TEST_F(ResultScreenTest, CountUpsByMode)
{
    settle(StagesModel::STAGE_MODE_NORMAL, "n1_1", true);
    result().unreported = false;
    auto* s = show();
    // incScore over 1.5 s counts "score_number" from 0 to the score.
    engine::Action* score = command(s, "incScore", {"1.5"});
    ASSERT_NE(score, nullptr);
    s->runAction(score);
    frames(45);
    const int half = std::stoi(text(s, "score_number"));
    EXPECT_GT(half, 0);
    EXPECT_LT(half, 900);
    frames(50);
    EXPECT_EQ("900", text(s, "score_number"));
    // Commands of other modes give no action here, and none of the count-ups
    // is logged as a command the element does not know.
    {
        testsupport::LogCapture log;
        EXPECT_EQ(nullptr, command(s, "incHonor", {"1"}));
        EXPECT_EQ(nullptr, command(s, "incMedal", {"1"}));
        EXPECT_NE(nullptr, command(s, "incGold", {"1"}));
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }
    s->RemoveSelf();
    frames(1);

    // Endless: gold, score and honour on the endless labels.
    settle(StagesModel::STAGE_MODE_ENDLESS, nullptr, true);
    result().unreported = false;
    ItemsVarData::getInstance()->itemChanges["gold"] = 60;
    s = show();
    for (const char* name : {"incGold", "incHonor"}) {
        engine::Action* a = command(s, name, {"0.5"});
        ASSERT_NE(a, nullptr) << name;
        s->runAction(a);
    }
    frames(40);
    EXPECT_EQ("60", text(s, "gold_number_endless"));
    EXPECT_EQ("7", text(s, "honor_number_endless"));
    EXPECT_EQ(nullptr, command(s, "incMedal", {"1"}));
    s->RemoveSelf();
    frames(1);

    // Guild: gold and medals, no score.
    settle(StagesModel::STAGE_MODE_GILD, "gild_1", true);
    result().unreported = false;
    ItemsVarData::getInstance()->itemChanges["medal"] = 9;
    s = show();
    EXPECT_EQ(nullptr, command(s, "incScore", {"1.5"}));
    engine::Action* medal = command(s, "incMedal", {"0.5"});
    ASSERT_NE(medal, nullptr);
    s->runAction(medal);
    frames(40);
    EXPECT_EQ("9", text(s, "medal_number"));
}

} // namespace
