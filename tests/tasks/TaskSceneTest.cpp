// The task list against the local game server: the type chosen by the init
// param, one row per unclaimed task with its buttons, the claim (list again,
// then the reward dialog), the go-to call and the refresh hook.
#include <gtest/gtest.h>

#include "System/Model/TaskModel.h"
#include "System/Screens/TaskScene.h"
#include "System/UI/MaterialIcon.h"
#include "TasksFixture.h"

namespace {

// Claimed, finished, in progress with a go-to call, in progress without one.
const char* const kTasks =
    "task { taskid: 't0' name: 'A' taskDesc: 'a' rewardDesc: '' progress: '1/1' state: 2 scene: '' icon: '' } "
    "task { taskid: 't1' name: 'B' taskDesc: 'b' rewardDesc: '金币x500' progress: '3/3' state: 1 scene: '' "
    "icon: 'task_icon_2.png' } "
    "task { taskid: 't2' name: 'C' taskDesc: 'c' rewardDesc: '' progress: '0/2' state: 0 "
    "scene: 'pushScene(scenes2/signInScene)' icon: '' prop { propid: 'diamond' propNum: 5 } "
    "prop { propid: 'gold' propNum: 100 } } "
    "task { taskid: 't3' name: 'D' taskDesc: 'd' rewardDesc: '' progress: '1/9' state: 0 scene: '' icon: '' } "
    "roleLevel: 3 currentExp: 0 powerCdTime: 0";

// Opens the task list on a scripted reply and acts on its rows. In kTasks the first task is
// claimed and has no row, so rows 0 to 2 stand for t1 to t3. The tests follow the claim (60031),
// whose reply brings a list of its own, the go-to call, and the hook in TaskModel that loads the
// list (60030) again.
class TaskSceneTest : public TasksTest {
protected:
    // The list is requested when the task type is set, so the answer is scripted first. The reply
    // needs at least one unclaimed task, because the wait ends when a row appears.
    TaskScene* open(const char* type, const char* tasks = kTasks)
    {
        answer(60030, tasks);
        auto* s = screen<TaskScene>("scenes2/taskScene");
        if (!s) return nullptr;
        applyParam(s, "tasktype", type);
        EXPECT_TRUE(until([&] { return rowCount(s, "list_task") > 0; }));
        return s;
    }
    // The icon hangs in the holder as a plain node, not as a child widget, so it is read through
    // getNodes(). Null when the holder is missing or empty, or its first node is no MaterialIcon.
    static MaterialIcon* rowIcon(TaskScene* s, int row)
    {
        engine::ui::Widget* holder = rowWidget(s, "list_task", row, "icon_holder");
        return holder && !holder->getNodes().empty() ? dynamic_cast<MaterialIcon*>(holder->getNodes()[0]) : nullptr;
    }
};

TEST_F(TaskSceneTest, TheTaskTypeComesFromItsInitParam)
{
    // An unknown value gives type -1 and sends nothing. It shows the title of the "task" type,
    // since the daily title belongs to type 1 alone.
    struct Case {
        const char* value;
        int type;
        bool dailyTitle;
        const char* request;
    } cases[] = {{"daily", 1, true, "type: 1"}, {"task", 2, false, "type: 2"}, {"weekly", -1, false, "<not sent>"}};
    for (const Case& c : cases) {
        auto* s = screen<TaskScene>("scenes2/taskScene");
        ASSERT_NE(s, nullptr);
        // Requests of earlier rounds stay counted, so the checks compare with this number.
        const int before = sent(60030);
        if (c.type > 0) answer(60030, "roleLevel: 1 currentExp: 0 powerCdTime: 0");
        applyParam(s, "tasktype", c.value);
        EXPECT_EQ(s->getTaskType(), c.type) << c.value;
        EXPECT_EQ(visible(s, "image_title_daily"), c.dailyTitle) << c.value;
        EXPECT_EQ(visible(s, "image_title_task"), !c.dailyTitle) << c.value;
        if (c.type > 0) {
            EXPECT_TRUE(until([&] { return sent(60030) == before + 1; })) << c.value;
            EXPECT_EQ(lastRequest(60030), c.request);
        } else {
            // Leaves time for a request that must not come before the count is compared.
            nettest::pumpFor(50);
            EXPECT_EQ(sent(60030), before) << c.value;
        }
        s->RemoveSelf();
    }
}

TEST_F(TaskSceneTest, ClaimedTasksHaveNoRowAndEachRowActsOnItsOwnTask)
{
    TaskScene* s = open("daily");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(rowCount(s, "list_task"), 3);
    // The claim button needs state 1, the go-to button state 0 together with a call. B is finished
    // and shows no progress text although the reply has '3/3'. C has no reward text of its own, so
    // its two props are joined instead.
    struct Row {
        const char* name;
        const char* reward;
        const char* progress;
        bool claim;
        bool go;
    } rows[] = {{"B", "金币x500", "", true, false},
                {"C", "diamondx5,goldx100", "0/2", false, true},
                {"D", "", "1/9", false, false}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(textOf(rowWidget(s, "list_task", i, "text_name")), rows[i].name);
        EXPECT_EQ(textOf(rowWidget(s, "list_task", i, "text_reward")), rows[i].reward) << i;
        EXPECT_EQ(textOf(rowWidget(s, "list_task", i, "text_progress")), rows[i].progress) << i;
        EXPECT_EQ(rowWidget(s, "list_task", i, "btn_reward")->isEnabled(), rows[i].claim) << i;
        EXPECT_EQ(rowWidget(s, "list_task", i, "btn_goto")->isEnabled(), rows[i].go) << i;
    }
    // The icon: the task's own frame, else its first reward, else gold.
    ASSERT_NE(rowIcon(s, 0), nullptr);
    // The picture is the task's own, so no item stands behind the icon.
    EXPECT_EQ(rowIcon(s, 0)->getItem(), nullptr);
    EXPECT_EQ(
        dynamic_cast<engine::ui::ImageView*>(rowIcon(s, 0)->findWidgetByName("image_item_icon"))->getTextureName(),
        "task_icon_2.png");
    ASSERT_NE(rowIcon(s, 1)->getItem(), nullptr);
    EXPECT_EQ(rowIcon(s, 1)->getItem()->name, "diamond");
    EXPECT_EQ(rowIcon(s, 2)->getItem()->name, "gold");
    EXPECT_FALSE(rowIcon(s, 2)->isDetailsEnabled());

    // The first row stands for the second task of the reply.
    answerWithItems(60031, kTasks, {{"gold", 500}});
    tap(rowWidget(s, "list_task", 0, "btn_reward"));
    ASSERT_TRUE(until([&] { return rewardDialog() != nullptr; }));
    EXPECT_EQ(lastRequest(60031), "type: 1 taskid: \"t1\"");
    EXPECT_EQ(rowCount(s, "list_task"), 3);
}

TEST_F(TaskSceneTest, ClaimingShowsTheNewListThenTheReward)
{
    TaskScene* s = open("task");
    ASSERT_NE(s, nullptr);
    // The list after the claim holds t3 alone, so it cannot be mistaken for the one before.
    const char* after = "task { taskid: 't3' name: 'D' taskDesc: 'd' rewardDesc: '' progress: '1/9' state: 0 "
                        "scene: '' icon: '' } roleLevel: 3 currentExp: 10 powerCdTime: 0";
    answerWithItems(60031, after, {{"gold", 500}});
    tap(rowWidget(s, "list_task", 0, "btn_reward"));
    ASSERT_TRUE(until([&] { return rewardDialog() != nullptr; }));
    // Checked while the reward dialog is open and not yet triggered, so the new list must be in
    // place before the dialog appears.
    EXPECT_EQ(rowCount(s, "list_task"), 1);
    EXPECT_EQ(textOf(rowWidget(s, "list_task", 0, "text_name")), "D");
    EXPECT_EQ(lastRequest(60031), "type: 2 taskid: \"t1\"");
}

TEST_F(TaskSceneTest, TheGoToRunsOnlyNavigationCalls)
{
    // pushScene and goToScene run. Other calls are refused, and so is pushScene when it is
    // addressed to another target, as in "world.pushScene".
    struct Case {
        const char* scene;
        bool pushed;
    } cases[] = {{"pushScene(scenes2/signInScene)", true},
                 {"goToScene(scenes2/mailBoxScene)", true},
                 {"removeSelf()", false},
                 {"world.pushScene(scenes2/signInScene)", false},
                 {"sendEvent(x)", false}};
    for (const Case& c : cases) {
        // A single task in state 0 with the call under test, so row 0 has its go-to button on.
        const std::string tasks = std::string("task { taskid: 'g' name: 'G' taskDesc: '' rewardDesc: '' progress: "
                                              "'0/1' state: 0 icon: '' scene: '") +
                                  c.scene + "' } roleLevel: 1 currentExp: 0 powerCdTime: 0";
        TaskScene* s = open("daily", tasks.c_str());
        ASSERT_NE(s, nullptr);
        // Taken before the tap: a changed name of the top scene is the sign that the call ran.
        const std::string top = BaseElement::getTopScene().name;
        tap(rowWidget(s, "list_task", 0, "btn_goto"));
        frames(3);
        EXPECT_EQ(BaseElement::getTopScene().name != top, c.pushed) << c.scene;
        if (c.pushed) {
            // Brings the task screen back to the top, so its tasks can be checked and the next
            // round starts from it.
            BaseElement::popScene();
            frames(3);
            // Covered, not gone: the screen kept its tasks.
            EXPECT_EQ(s->getTasks().size(), 1u) << c.scene;
        } else {
            // Refused calls are logged with the task.
            ASSERT_FALSE(errors.empty()) << c.scene;
            EXPECT_NE(errors.back().find("task g"), std::string::npos) << errors.back();
            // A message left here would satisfy the check of the next refused call, even if that
            // call logged nothing.
            errors.clear();
        }
        s->RemoveSelf();
        frames(1);
    }
}

TEST_F(TaskSceneTest, TheRefreshHookReloadsOnlyWhileTheScreenLives)
{
    TaskScene* s = open("daily");
    ASSERT_NE(s, nullptr);
    answer(60030, kTasks);
    TaskModel::getInstance()->refreshTask();
    // open() caused the first request and the hook the second.
    ASSERT_TRUE(until([&] { return sent(60030) == 2; }));
    s->RemoveSelf();
    frames(1);
    // With the screen gone the hook must have nothing left to call, so the count stays at 2.
    TaskModel::getInstance()->refreshTask();
    nettest::pumpFor(50);
    EXPECT_EQ(sent(60030), 2);
}

// The item texts join name and amount with an x and separate the entries with a comma; without
// props and text the result is empty.
TEST(TaskRewardsText, TheServerTextElseTheItemsJoined)
{
    TaskItem task;
    EXPECT_EQ(TaskScene::getRewards(task), "");
    task.props.push_back(new TaskProps{"gold", 500});
    EXPECT_EQ(TaskScene::getRewards(task), "goldx500");
    task.props.push_back(new TaskProps{"refine", 2});
    EXPECT_EQ(TaskScene::getRewards(task), "goldx500,refinex2");
    // The props are still in the task, so this shows that the server's text goes before them.
    task.rewardDesc = "金币x500";
    EXPECT_EQ(TaskScene::getRewards(task), "金币x500");
    // The props were made with new above, so they are handed to the model's clear() at the end.
    TaskModel::getInstance()->clear(task.props);
}

} // namespace
