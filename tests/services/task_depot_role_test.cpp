// Task, depot and role services: request tables, the player values that 60031
// and a role creation write, the activity rule's line breaks and the refresh
// hook.

#include <sstream>

#include "support/ServiceTestSupport.h"
#include "System/Model/DepotModel.h"
#include "System/Model/PlayerVarData.h"
#include "System/Model/RoleModel.h"
#include "System/Model/TaskModel.h"

namespace {

using servicetest::Case;
using servicetest::Outcome;
using servicetest::ServiceTest;

TaskModel* tasks()
{
    return TaskModel::getInstance();
}
// The one player cache that the models write and the tests read, which is why the fixture resets
// it around each test.
PlayerVarData* player()
{
    return PlayerVarData::getInstance();
}

// Used for task props and for activity rewards. Each entry starts with a space, so a reward
// without props adds nothing, as in "{r2 u 0}".
std::string describe(const ServiceList<TaskProps>& props)
{
    std::string out;
    for (const TaskProps* p : props) out += " " + p->propid + "x" + std::to_string(p->propNum);
    return out;
}

// Bars separate the fields, so an empty or shifted one is easy to spot. The props follow the last
// bar with their own leading space, hence "|i| goldx5 expx6]".
std::string describe(const ServiceList<TaskItem>& list)
{
    std::ostringstream out;
    for (const TaskItem* t : list) {
        out << "[" << t->taskid << "|" << t->name << "|" << t->taskDesc << "|" << t->rewardDesc << "|" << t->progress
            << "|" << t->state << "|" << t->scene << "|" << t->icon << "|" << describe(t->props) << "]";
    }
    return out.str();
}

// The scene is escaped twice: the C++ literal yields \' and the reply's text format turns that
// into a plain quote, so the record should hold goToScene('scenes/mine'). The three player values
// at the end are what a claim writes to the cache.
const char* const kTaskReply =
    "task { taskid: 't1' name: 'n' taskDesc: 'd' rewardDesc: 'r' progress: '1/3' state: 0 "
    "scene: 'goToScene(\\'scenes/mine\\')' icon: 'i' prop { propid: 'gold' propNum: 5 } "
    "prop { propid: 'exp' propNum: 6 } } roleLevel: 12 currentExp: 77 powerCdTime: 1767225000";
const char* const kTaskText = "[t1|n|d|r|1/3|0|goToScene('scenes/mine')|i| goldx5 expx6]";

// The player cache starts and ends empty; no refresh hook is left behind.
class PlayerTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        player()->reset();
    }
    void TearDown() override
    {
        player()->reset();
        // A hook left installed could still refer to the locals of a finished test, such as the
        // counter in the refresh hook test.
        tasks()->setListener(nullptr);
        ServiceTest::TearDown();
    }
};

using TaskTest = PlayerTest;
using RoleTest = PlayerTest;

TEST_F(TaskTest, TaskRequestsAndRecords)
{
    const std::vector<Case> cases = {
        {"task list of one type; scene copied unchanged", 60030,
         [](Outcome& o) {
             // As with the other lists, the callback has to describe the records before it frees
             // them.
             tasks()->getTaskList(2, [&o](ServiceList<TaskItem>& l) {
                 o.set(describe(l));
                 tasks()->clear(l);
             });
         },
         kTaskReply, "type: 2", kTaskText, "TaskModel::getTaskList done"},
        {"a task list without tasks", 60030,
         [](Outcome& o) {
             tasks()->getTaskList(1, [&o](ServiceList<TaskItem>& l) { o.set("size " + std::to_string(l.size())); });
         },
         "roleLevel: 1 currentExp: 0 powerCdTime: 0", "type: 1", "size 0", "TaskModel::getTaskList done"},
        {"claim: the list after the claim", 60031,
         [](Outcome& o) {
             // Reads the level inside the callback, so the cache must be written before the
             // callback runs. The task list reply in the row above carries level 1, so the 12 has
             // to come from this claim's own reply.
             tasks()->acceptTaskReward(1, "t1", [&o](ServiceList<TaskItem>& l) {
                 o.set(describe(l) + " level " + std::to_string(player()->roleLevel.value));
                 tasks()->clear(l);
             });
         },
         kTaskReply, "type: 1 taskid: \"t1\"", std::string(kTaskText) + " level 12",
         "TaskModel::acceptTaskReward done"},
        {"activities: rule line breaks; des and attention unchanged", 60040,
         [](Outcome& o) {
             // The reply's \\n reaches the record as a real line break. In rule, both it and <br>
             // must become the two characters backslash and n, while des and attention keep their
             // <br> and their real line break.
             tasks()->getActiveList([&o](ServiceList<ActiveItem>& l) {
                 std::ostringstream out;
                 for (const ActiveItem* a : l) {
                     out << a->activityid << "|" << a->name << "|" << a->rule << "|" << a->des << "|" << a->attention
                         << "|" << a->state << "|" << a->startTime << "|" << a->endTime << "|" << a->completeCondition;
                     for (const RewardItem* r : a->rewards) {
                         out << " {" << r->rewardid << " " << r->title << " " << r->state << describe(r->props) << "}";
                     }
                 }
                 o.set(out.str());
                 tasks()->clear(l);
             });
         },
         "activity { activityid: 'a1' name: 'n' des: 'x<br>y\\nz' rule: 'one<br>two\\nthree' "
         "attention: 'p\\nq<br>' state: 1 startTime: 's' endTime: 'e' completeCondition: 4 "
         "reward { rewardid: 'r1' title: 't' state: 2 prop { propid: 'gold' propNum: 1 } } "
         "reward { rewardid: 'r2' title: 'u' state: 0 } }",
         "<none>", "a1|n|one\\ntwo\\nthree|x<br>y\nz|p\nq<br>|1|s|e|4 {r1 t 2 goldx1} {r2 u 0}",
         "TaskModel::getActiveList done"},
        {"claim an activity reward", 60041,
         [](Outcome& o) { tasks()->acceptActiveReward("a1", "r2", [&o] { o.set("claimed"); }); }, "",
         "activityid: \"a1\" rewardid: \"r2\"", "claimed", "TaskModel::acceptActiveReward done"},
    };
    runCases(cases);
}

TEST_F(TaskTest, AClaimWritesThePlayerValuesAlsoWithoutCallback)
{
    // The level already equals the 12 in the reply, while the experience differs (50 against 77),
    // so one claim covers both an unchanged and a changed value.
    player()->roleLevel = 12;
    player()->currentExp = 50;
    std::vector<std::string> seen;
    // Listeners receive the value from before the change, so the log shows the old 50 and not the
    // new 77.
    player()->roleLevel.addListener([&seen](int old) { seen.push_back("level " + std::to_string(old)); }, 1);
    player()->currentExp.addListener([&seen](int old) { seen.push_back("exp " + std::to_string(old)); }, 1);
    player()->powerCdTime.addListener([&seen](int old) { seen.push_back("cd " + std::to_string(old)); }, 1);
    answer(60031, kTaskReply);
    // Without a callback the reply still has to be processed for the player values. There is also
    // no Outcome to wait on, so the log line marks the end.
    tasks()->acceptTaskReward(2, "t1", nullptr);
    ASSERT_TRUE(nettest::pumpUntil([this] { return logged("TaskModel::acceptTaskReward done"); }));
    // The level did not change: no level listener; the others get the old values.
    EXPECT_EQ((std::vector<std::string>{"exp 50", "cd 0"}), seen);
    EXPECT_EQ(77, player()->currentExp.value);
    EXPECT_EQ(1767225000, player()->powerCdTime.value);
}

// Covers the three states of the hook: not yet set, installed and removed. The count stays at 1
// after removal, and the cast is needed because the hook's conversion to bool is explicit.
TEST_F(TaskTest, TheRefreshHookRunsOnlyWhileInstalled)
{
    int reloads = 0;
    tasks()->refreshTask(); // nothing installed: nothing happens
    tasks()->setListener([&reloads] { ++reloads; });
    tasks()->refreshTask();
    EXPECT_EQ(1, reloads);
    tasks()->setListener(nullptr);
    EXPECT_FALSE(static_cast<bool>(taskModel_OnRefresh));
    tasks()->refreshTask();
    EXPECT_EQ(1, reloads);
}

// ruleText turns both <br> and a real line break into a literal backslash and n, one mark for
// each, so "\n<br>" gives two marks in a row. A near miss such as "<b r>" is left alone.
TEST(TaskRule, LineBreaksBecomeMarks)
{
    EXPECT_EQ("a\\nb\\nc", TaskModel::ruleText("a<br>b\nc"));
    EXPECT_EQ("\\n\\n", TaskModel::ruleText("\n<br>"));
    EXPECT_EQ("<b r>", TaskModel::ruleText("<b r>"));
}

TEST_F(ServiceTest, DepotRequests)
{
    DepotModel* depot = DepotModel::getInstance();
    // Makes the argument-free callback these rows share. The returned lambda refers to the row's
    // Outcome, which must still exist when the reply arrives.
    auto done = [](Outcome& o) { return [&o] { o.set("done"); }; };
    // importAllExp and importExp share command 10028 and differ by useType: 2 goes out alone, 1
    // comes with propid and num. usePowerCard logs as "usePower", so its row expects that shorter
    // name.
    const std::vector<Case> cases = {
        {"sell", 10008, [=](Outcome& o) { depot->sellProps("scrap", 4, done(o)); }, "", "propid: \"scrap\" propNum: 4",
         "done", "DepotModel::sellProps done"},
        {"open a box", 10009, [=](Outcome& o) { depot->openBox("box_1", done(o)); }, "", "propid: \"box_1\"", "done",
         "DepotModel::openBox done"},
        {"stamina card logs its short name", 10010, [=](Outcome& o) { depot->usePowerCard("card", done(o)); }, "",
         "propid: \"card\"", "done", "DepotModel::usePower done"},
        {"sell all useless items: no body", 10027, [=](Outcome& o) { depot->sellAllUselessProps(done(o)); }, "",
         "<none>", "done", "DepotModel::sellAllUselessProps done"},
        {"all experience items: useType 2 without propid and num", 10028,
         [=](Outcome& o) { depot->importAllExp(done(o)); }, "", "useType: 2", "done", "DepotModel::importAllExp done"},
        {"some experience items", 10028, [=](Outcome& o) { depot->importExp("oil", 3, done(o)); }, "",
         "useType: 1 propid: \"oil\" num: 3", "done", "DepotModel::importExp done"},
        {"open all boxes: no body", 10029, [=](Outcome& o) { depot->openAllBox(done(o)); }, "", "<none>", "done",
         "DepotModel::openAllBox done"},
    };
    runCases(cases);
    // A null callback must be accepted. The table has already logged this done line once, so
    // waiting for a count of 2 proves that the second reply was handled too.
    DepotModel::getInstance()->openAllBox(nullptr);
    EXPECT_TRUE(nettest::pumpUntil([this] { return loggedCount("DepotModel::openAllBox done") == 2; }));
}

TEST_F(RoleTest, RoleRequests)
{
    RoleModel* role = RoleModel::getInstance();
    // The order of the rows matters: the creation leaves "Ace" and 3 in the cache, and the refused
    // one after it expects to find exactly those values.
    const std::vector<Case> cases = {
        {"random nickname", 10018,
         [=](Outcome& o) { role->getRandomNickName([&o](const std::string& n) { o.set("[" + n + "]"); }); },
         "nickName: '星辰'", "<none>", "[星辰]", "RoleModel::getRandomNickName done"},
        {"an empty random nickname", 10018,
         [=](Outcome& o) { role->getRandomNickName([&o](const std::string& n) { o.set("[" + n + "]"); }); },
         "nickName: ''", "<none>", "[]", "RoleModel::getRandomNickName done"},
        {"created: ok even with an error text", 10001,
         [=](Outcome& o) {
             // Success depends on result 0, so the error text is ignored and the callback gets
             // "ok". The cache is read inside the callback and must already hold the new name and
             // icon.
             role->createRole(3, "Ace", [&o](const std::string& r) {
                 o.set(r + " " + player()->nickName.value + " " + std::to_string(player()->headerIcon.value));
             });
         },
         "result: 0 error: 'ignored'", "nickName: \"Ace\" headerIcon: 3", "ok Ace 3", "RoleModel::createRole done"},
        {"refused without an error text: empty, cache unchanged", 10001,
         [=](Outcome& o) {
             // A refusal passes on the server's error text, which is empty here, so the callback
             // gets neither "ok" nor a made-up message. "Bee" and 5 must not reach the cache.
             role->createRole(5, "Bee", [&o](const std::string& r) {
                 o.set("[" + r + "] " + player()->nickName.value + " " + std::to_string(player()->headerIcon.value));
             });
         },
         "result: 1", "nickName: \"Bee\" headerIcon: 5", "[] Ace 3", "RoleModel::createRole done"},
        {"gift code", 60050, [=](Outcome& o) { role->exchange("CODE-1", [&o] { o.set("done"); }); }, "",
         "cdkey: \"CODE-1\"", "done", "RoleModel::exchange done"},
    };
    runCases(cases);
    EXPECT_TRUE(logged("RoleModel::createRole"));
    EXPECT_TRUE(logged("RoleModel::exchange"));
}

TEST_F(RoleTest, CreatingTheRoleTheCacheHoldsNotifiesNobody)
{
    // Fills the cache with the values about to be requested, before the listeners are added, so
    // this setup is not counted.
    player()->nickName = std::string("Ace");
    player()->headerIcon = 3;
    int notified = 0;
    player()->nickName.addListener([&notified](std::string) { ++notified; }, 1);
    player()->headerIcon.addListener([&notified](int) { ++notified; }, 1);
    // The reply carries neither name nor icon; what a creation writes comes from the arguments of
    // the call. Since they equal the cached values, writing them must not notify the listeners,
    // yet the callback still gets "ok".
    answer(10001, "result: 0");
    Outcome o;
    RoleModel::getInstance()->createRole(3, "Ace", [&o](const std::string& r) { o.set(r); });
    ASSERT_TRUE(waitFor(o));
    EXPECT_EQ("ok", o.text);
    EXPECT_EQ(0, notified);
}

} // namespace
