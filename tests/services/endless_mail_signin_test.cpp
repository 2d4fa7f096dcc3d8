// Endless mode, mailbox and sign-in services: one table of cases per service
// (request as sent, records handed on, log line), then the shared rules:
// failed requests never call back, empty callbacks build nothing, clear frees.

#include <sstream>

#include "support/ServiceTestSupport.h"
#include "System/Model/EndlessModel.h"
#include "System/Model/MailBoxModel.h"
#include "System/Model/SignInModel.h"

namespace {

using servicetest::Case;
using servicetest::Outcome;
using servicetest::ServiceTest;

EndlessModel* endless()
{
    return EndlessModel::getInstance();
}

// Turns a whole ranking into one string, so a single comparison covers row count, row order and
// field values. The four numbers after the title are score/status/level/ranking, which is not the
// order of the reply: score 900, ranking 1, level 30 and status 2 print as 900/2/30/1. Rows are
// dereferenced without a check, so a list holding null must not be passed in.
std::string describe(const ServiceList<EndlessRankItem>& list)
{
    std::ostringstream out;
    for (const EndlessRankItem* r : list) {
        out << "[" << r->uid << " " << r->nickName << " " << r->headerIcon << " " << r->titleId << " " << r->score
            << "/" << r->status << "/" << r->level << "/" << r->ranking;
        // Each plane brings its own leading space, so a row without planes closes straight after
        // its ranking, as in "0/1/2]".
        for (const EndlessPlaneItem* p : r->planes) {
            out << " " << p->planeId << ":" << p->planeStar << ":" << p->planeBreak << ":" << p->planeLevel;
        }
        out << "]";
    }
    return out.str();
}

// Same idea for shop goods, one bracket per item and nothing between brackets. The daily reward
// case also uses it for the items nested in a reward, where the fields missing from the reply show
// up as 0.
std::string describe(const ServiceList<EndlessPropItem>& list)
{
    std::ostringstream out;
    for (const EndlessPropItem* p : list) {
        out << "[" << p->propid << " " << p->propNum << " " << p->propPrice << " " << p->limit_type << " "
            << p->buy_times << "]";
    }
    return out.str();
}

// Shared by the league rank, overall rank and empty callback tests. The first row has two planes
// and the second has none and an empty title, so nested lists and blank strings are covered by one
// reply. A change here needs the matching change in kRankText.
const char* const kRankReply =
    "rankInfo { nickName: 'a' headerIcon: 'h1' titleId: 't1' score: 900 ranking: 1 level: 30 "
    "status: 2 uid: 12345 planeinfo { planeId: 'p1' planeStar: 's3' planeBreak: 2 planeLevel: 40 } "
    "planeinfo { planeId: 'p2' planeStar: 's1' planeBreak: 0 planeLevel: 9 } } "
    "rankInfo { nickName: 'b' headerIcon: 'h2' titleId: '' score: 5 ranking: 2 level: 1 status: 0 "
    "uid: 7 }";
// What describe makes of kRankReply. The two spaces after "h2" are the empty titleId between its
// separators, not a slip.
const char* const kRankText = "[12345 a h1 t1 900/2/30/1 p1:s3:2:40 p2:s1:0:9][7 b h2  5/0/1/2]";

// Each case sends one request against a scripted reply. The numbers inside a reply differ from
// each other as far as possible, so a field copied into the wrong member changes the text and
// fails the case.
TEST_F(ServiceTest, EndlessRequestsAndRecords)
{
    const std::vector<Case> cases = {
        {"player info, league 0 is stored as 5", 60000,
         [](Outcome& o) {
             // The print order differs from the reply: myScore is printed fourth but comes eighth
             // in the reply, hence the 8 between rank 3 and dailyScore 4. The leading 5 is the
             // league, sent as 0; the later 5 is historyScore.
             endless()->getPlayerInfo([&o](EndlessPlayerInfo& i) {
                 std::ostringstream out;
                 out << i.league << " " << i.status << " " << i.rank << " " << i.myScore << " " << i.dailyScore << " "
                     << i.historyScore << " " << i.historyRank << " " << i.historyLeague << " " << i.leaguestatus << " "
                     << i.refreshtime << " " << i.reddot;
                 o.set(out.str());
             });
         },
         "league: 0 status: 1 rank: 3 dailyScore: 4 historyScore: 5 historyRank: 6 "
         "historyLeague: 7 myScore: 8 leaguestatus: 9 refreshtime: 10 reddot: 11",
         "<none>", "5 1 3 8 4 5 6 7 9 10 11", "EndlessModel::getPlayerInfo done"},
        {"player info, other leagues unchanged", 60000,
         [](Outcome& o) { endless()->getPlayerInfo([&o](EndlessPlayerInfo& i) { o.set(std::to_string(i.league)); }); },
         "league: 2 status: 0 rank: 0 dailyScore: 0 historyScore: 0 historyRank: 0 "
         "historyLeague: 0 myScore: 0 leaguestatus: 0 refreshtime: 0 reddot: 0",
         "<none>", "2", "EndlessModel::getPlayerInfo done"},
        {"league rank", 60001,
         [](Outcome& o) {
             // The two arguments go out as league and type, in that order. The refresh time of the
             // reply reaches the callback as a separate number beside the list, so it is put in
             // front of the rows here.
             endless()->getLeagueRank(3, 1, [&o](int refresh, ServiceList<EndlessRankItem>& l) {
                 o.set(std::to_string(refresh) + " " + describe(l));
                 // The callback has to free the rows it was handed. This must come after describe,
                 // which reads through the row pointers.
                 endless()->clear(l);
             });
         },
         std::string("refreshtime: 1767225600 ") + kRankReply, "league: 3 type: 1",
         std::string("1767225600 ") + kRankText, "EndlessModel::getLeagueRank done"},
        {"overall rank", 60002,
         [](Outcome& o) {
             // Takes the same rows as the league rank but no refresh time, so the expected text is
             // kRankText with nothing in front.
             endless()->getRank([&o](ServiceList<EndlessRankItem>& l) {
                 o.set(describe(l));
                 endless()->clear(l);
             });
         },
         kRankReply, "<none>", kRankText, "EndlessModel::getRank done"},
        {"honour shop", 60003,
         [](Outcome& o) {
             endless()->getHonorStoreList([&o](ServiceList<EndlessPropItem>& l) {
                 o.set(describe(l));
                 endless()->clear(l);
             });
         },
         "prop { propid: 'gold' propNum: 100 propPrice: 20 limit_type: 1 buy_times: 2 }", "<none>", "[gold 100 20 1 2]",
         "EndlessModel::getHonorStoreList done"},
        {"honour purchase hands on the shop of the reply", 60004,
         [](Outcome& o) {
             // The 2 is the amount bought and goes out as propNum. The list handed on is built
             // from the reply, not from the purchase: it also holds "tili", which was not bought,
             // and buy_times is the reply's 3.
             endless()->buyHonorStoreProps("gold", 2, [&o](ServiceList<EndlessPropItem>& l) {
                 o.set(describe(l));
                 endless()->clear(l);
             });
         },
         "prop { propid: 'gold' propNum: 100 propPrice: 20 limit_type: 1 buy_times: 3 } "
         "prop { propid: 'tili' propNum: 5 propPrice: 9 limit_type: 0 buy_times: 0 }",
         "propid: \"gold\" propNum: 2", "[gold 100 20 1 3][tili 5 9 0 0]", "EndlessModel::buyHonorStoreProps done"},
        {"daily rewards pass 0; their items carry no price", 60005,
         [](Outcome& o) {
             // The second argument has no counterpart in the reply; the expected text begins with
             // it, so a value other than 0 fails the case.
             endless()->getDailyRewardList([&o](ServiceList<EndlessRewardItem>& l, int zero) {
                 std::ostringstream out;
                 out << zero;
                 for (const EndlessRewardItem* r : l) {
                     // The items follow the state directly, as in "7[gold 3 0 0 0]". The second
                     // reward has no items and so ends at its state, "r2/n2/200/0".
                     out << " " << r->rewardid << "/" << r->rewardName << "/" << r->rewardNeedScore << "/"
                         << r->reward_state << describe(r->props);
                 }
                 o.set(out.str());
                 endless()->clear(l);
             });
         },
         "dailyreward { rewardid: 'r1' rewardName: 'n1' rewardNeedScore: 100 reward_state: 7 "
         "propReward { propid: 'gold' propNum: 3 } propReward { propid: 'exp' propNum: 4 } } "
         "dailyreward { rewardid: 'r2' rewardName: 'n2' rewardNeedScore: 200 reward_state: 0 }",
         "<none>", "0 r1/n1/100/7[gold 3 0 0 0][exp 4 0 0 0] r2/n2/200/0", "EndlessModel::getDailyRewardList done"},
        {"claim a daily reward", 60006, [](Outcome& o) { endless()->getDailyReward("r1", [&o] { o.set("claimed"); }); },
         "", "rewardid: \"r1\"", "claimed", "EndlessModel::getDailyReward done"},
    };
    runCases(cases);
}

// Mail and sign-in share one table because the cases have the same shape. Command 60020 appears
// twice with different replies, once with two mails and once with none, so a reply belongs to its
// case and not to the command.
TEST_F(ServiceTest, MailAndSignInRequestsAndRecords)
{
    const std::vector<Case> cases = {
        {"mail list with attachments in reply order", 60020,
         [](Outcome& o) {
             // Attachments are printed after the colon in list order, which is what shows that a,
             // b and c were not reordered. The second mail has none and ends in "5:]".
             MailBoxModel::getInstance()->getMailList([&o](ServiceList<MailBoxItem>& l) {
                 std::ostringstream out;
                 for (const MailBoxItem* m : l) {
                     out << "[" << m->mailid << " " << m->state << " " << m->sender << " " << m->content << " "
                         << m->deadline << ":";
                     for (const MailBoxPropsItem* p : m->props) out << " " << p->propid << "x" << p->propNum;
                     out << "]";
                 }
                 o.set(out.str());
                 MailBoxModel::getInstance()->clear(l);
             });
         },
         "mail { mailid: 1 state: 0 sender: 's' content: 'c' deadline: 99 "
         "prop { propid: 'a' propNum: 1 } prop { propid: 'b' propNum: 2 } prop { propid: 'c' propNum: 3 } } "
         "mail { mailid: 2 state: 1 sender: 't' content: 'd' deadline: 5 }",
         "<none>", "[1 0 s c 99: ax1 bx2 cx3][2 1 t d 5:]", "MailBoxModel::getMailList done"},
        {"read a mail", 60021, [](Outcome& o) { MailBoxModel::getInstance()->readMail(7, [&o] { o.set("read"); }); },
         "", "mailid: 7", "read", "MailBoxModel::readMail done"},
        {"claim a mail's items", 60022,
         [](Outcome& o) { MailBoxModel::getInstance()->acceptMailReward(8, [&o] { o.set("claimed"); }); }, "",
         "mailid: 8", "claimed", "MailBoxModel::acceptMailReward done"},
        {"sign-in calendar: vipDouble 2 is true, 0 false", 60010,
         [](Outcome& o) {
             // The state is printed second although the reply names it last. vipDouble is expected
             // to print as 1 for a reply value of 2, so a model that kept the raw number would
             // give "gold 10 2 3" and fail.
             SignInModel::getInstance()->getSignInList([&o](ServiceList<SignInItem>& l) {
                 std::ostringstream out;
                 for (const SignInItem* d : l) {
                     out << "[" << d->date << " " << d->state << " " << d->propid << " " << d->propNum << " "
                         << d->vipDouble << " " << d->vipLevel << "]";
                 }
                 o.set(out.str());
                 SignInModel::getInstance()->clear(l);
             });
         },
         "signin { date: 1 propid: 'gold' propNum: 10 vipDouble: 2 vipLevel: 3 state: 1 } "
         "signin { date: 2 propid: 'tili' propNum: 5 vipDouble: 0 vipLevel: 0 state: 0 }",
         "<none>", "[1 1 gold 10 1 3][2 0 tili 5 0 0]", "SignInModel::getSignInList done"},
        {"sign in", 60011, [](Outcome& o) { SignInModel::getInstance()->signIn(4, [&o] { o.set("signed"); }); }, "",
         "date: 4", "signed", "SignInModel::signIn done"},
        {"an empty mailbox gives an empty list", 60020,
         [](Outcome& o) {
             // An empty reply still has to reach the callback, or a screen waiting for its mails
             // would get no answer. There is no clear here because a list of size 0 owns no
             // records.
             MailBoxModel::getInstance()->getMailList(
                 [&o](ServiceList<MailBoxItem>& l) { o.set("size " + std::to_string(l.size())); });
         },
         "", "<none>", "size 0", "MailBoxModel::getMailList done"},
    };
    runCases(cases);
}

// Uses one request whose callback takes a list and one whose callback takes nothing, so both kinds
// are covered by the same counter.
TEST_F(ServiceTest, AFailedRequestNeverCallsBack)
{
    int calls = 0;
    server.script(60002, peers::Answer::error(1, "league closed"));
    endless()->getRank([&calls](ServiceList<EndlessRankItem>&) { ++calls; });
    // The callback must stay silent, so it cannot signal that the reply came. The tip with the
    // server's error text does that instead, and the second request is sent once the first has
    // failed.
    ASSERT_TRUE(nettest::pumpUntil([this] { return has("tip:league closed"); }));
    server.script(60011, peers::Answer::error(2, "already signed"));
    SignInModel::getInstance()->signIn(1, [&calls] { ++calls; });
    ASSERT_TRUE(nettest::pumpUntil([this] { return has("tip:already signed"); }));
    // Leaves time for a callback that might come after the tip. Without this the counter would be
    // read too early to notice one.
    nettest::pumpFor(30);
    EXPECT_EQ(0, calls);
    // The " done" lines belong to successful replies, so a failure must leave none behind.
    EXPECT_FALSE(logged("EndlessModel::getRank done"));
    EXPECT_FALSE(logged("SignInModel::signIn done"));
}

TEST_F(ServiceTest, AnEmptyCallbackOnlyLogs)
{
    // Both replies hold records on purpose: with an empty reply there would be nothing to build
    // and the test would prove nothing. The " done" lines are the signal to wait for, as there is
    // no callback.
    answer(60002, kRankReply);
    endless()->getRank(nullptr);
    answer(60020, "mail { mailid: 1 state: 0 sender: 's' content: 'c' deadline: 1 }");
    MailBoxModel::getInstance()->getMailList(nullptr);
    // Records built for nobody would be reported by the leak checker.
    EXPECT_TRUE(nettest::pumpUntil(
        [this] { return logged("EndlessModel::getRank done") && logged("MailBoxModel::getMailList done"); }));
}

// Works on a list filled by hand, so it needs neither the server nor the service fixture. The rows
// and planes come from new and belong to the list, and clear has to delete both levels.
TEST(ServiceListClear, FreesNestedRecordsAndKeepsCapacity)
{
    ServiceList<EndlessRankItem> list;
    for (int i = 0; i < 3; ++i) {
        auto* row = new EndlessRankItem();
        row->planes.push_back(new EndlessPlaneItem());
        // Null entries are put in at both levels, here among the planes and below among the rows,
        // because clear must step over them.
        row->planes.push_back(nullptr);
        list.push_back(row);
    }
    list.push_back(nullptr);
    // Read before the clear, since the list is expected to keep its storage for the next fill
    // while its size drops to 0.
    const size_t capacity = list.capacity();
    // A token stands for the records present when it was taken. It expires at clear, while a token
    // asked for afterwards is live, so a holder can tell that the records it knew are gone even
    // though the list object still exists.
    const auto token = list.liveToken();
    endless()->clear(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(capacity, list.capacity());
    EXPECT_TRUE(token.expired());
    EXPECT_FALSE(list.liveToken().expired());
    endless()->clear(list); // an empty list stays empty
    EXPECT_TRUE(list.empty());
}

} // namespace

namespace {

// The local game server's bundled answers of the services (desktop run) read
// as the services expect them.
TEST_F(ServiceTest, TheBundledAnswersFeedTheServices)
{
    std::string error;
    // No reply is scripted in this test; the answers come from the data folder. The error text is
    // streamed into the failure message so that a bad data file can be found.
    ASSERT_TRUE(server.loadDataDir(std::string(VIRETH_SOURCE_DIR) + "/tests/peers/data", &error)) << error;
    Outcome mail, days, info;
    // The callback reads l[0], and the sign-in one l[1], without a size check. The bundled data
    // must therefore keep at least one mail and two sign-in days.
    MailBoxModel::getInstance()->getMailList([&mail](ServiceList<MailBoxItem>& l) {
        mail.set(std::to_string(l.size()) + " " + std::to_string(l[0]->props.size()));
        MailBoxModel::getInstance()->clear(l);
    });
    SignInModel::getInstance()->getSignInList([&days](ServiceList<SignInItem>& l) {
        days.set(std::to_string(l.size()) + " " + std::to_string(l[1]->vipDouble));
        SignInModel::getInstance()->clear(l);
    });
    endless()->getPlayerInfo([&info](EndlessPlayerInfo& i) { info.set(std::to_string(i.league)); });
    // The three requests are under way together and are waited for one after the other. The
    // callbacks write into the local outcomes, so the waits must come before the texts are read.
    ASSERT_TRUE(waitFor(mail) && waitFor(days) && waitFor(info));
    // Two mails, the first with two attachments; then three sign-in days, the second with
    // vipDouble true, which to_string gives as 1; then league 3, which is not 0 and so stays as
    // sent.
    EXPECT_EQ("2 2", mail.text);
    EXPECT_EQ("3 1", days.text);
    EXPECT_EQ("3", info.text);
}

} // namespace
