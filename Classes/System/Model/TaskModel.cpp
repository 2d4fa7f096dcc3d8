/*
 * Fetches task and activity lists, claims their rewards, and converts the replies into plain
 * nested lists for the callbacks. Tasks hold props; activities hold rewards, which hold props, and
 * the clear() overloads walk the same nesting to release them. Fetched lists are not cached here:
 * each request builds a new one. Shared state is limited to one refresh listener, plus the player
 * values that a claimed task reward updates.
 */
#include "System/Model/TaskModel.h"

#include "Base/App/Util.h"
#include "Base/App/Network/NetworkManager.h"
#include "System/Model/PlayerVarData.h"
#include "System/Network/protobuf/TaskMessage.pb.h"

// A single slot: setListener() replaces the previous listener, and an empty function removes it.
std::function<void()> taskModel_OnRefresh;

namespace {

constexpr const char* kClass = "TaskModel";

// A template so that the props of a task and those of an activity reward go through one
// conversion; it needs only a message list with size().
template <class Messages>
void appendProps(ServiceList<TaskProps>& list, const Messages& props)
{
    service::appendFrom(list, props, props.size(), [](TaskProps& prop, const userdata::TaskProp& p) {
        prop.propid = p.propid();
        prop.propNum = p.propnum();
    });
}

} // namespace

TaskModel* TaskModel::getInstance()
{
    static TaskModel instance;
    return &instance;
}

void TaskModel::getTaskList(int type, TaskListFn fn)
{
    userdata::TaskListRequest req;
    req.set_type(type);
    using Resp = userdata::TaskListResponse;
    NetworkManager::getInstance()->postRequst<userdata::TaskListRequest, Resp>(
        60030, req,
        service::listReply<Resp>(kClass, "getTaskList", fn, [](ServiceList<TaskItem>& list, const Resp& resp) {
            // The lambda captures no object and asks for the instance again, which works because
            // it lives until the program ends.
            getInstance()->getTaskListByResp(list, resp.task(), resp.task_size());
        }));
}

// Claims a task's reward. The reply carries a task list in the same form as getTaskList(), so the
// callback receives updated states without a second request.
void TaskModel::acceptTaskReward(int type, const std::string& taskid, TaskListFn fn)
{
    userdata::TaskGetRequest req;
    req.set_type(type);
    req.set_taskid(taskid);
    NetworkManager::getInstance()->postRequst<userdata::TaskGetRequest, userdata::TaskListResponse>(
        60031, req, [fn](const userdata::TaskListResponse& resp) {
            service::logDone(kClass, "acceptTaskReward");
            ServiceList<TaskItem> list;
            // Without a callback nobody would receive the entries, so none are built. The callback
            // itself runs last, after the player values are written, and can therefore read the
            // new level and experience.
            if (fn) getInstance()->getTaskListByResp(list, resp.task(), resp.task_size());
            // The player values are applied with or without a callback.
            PlayerVarData* player = PlayerVarData::getInstance();
            player->roleLevel = resp.rolelevel();
            player->currentExp = resp.currentexp();
            player->powerCdTime = resp.powercdtime();
            if (fn) fn(list);
        });
}

// Builds three levels in one pass: each activity fills its own rewards, and each reward its own
// props. A new field at one level is copied in the lambda of that level.
void TaskModel::getActiveList(ActiveListFn fn)
{
    using Resp = userdata::ActivityListResponse;
    NetworkManager::getInstance()->postRequst<Resp>(
        60040,
        service::listReply<Resp>(kClass, "getActiveList", fn, [](ServiceList<ActiveItem>& list, const Resp& resp) {
            service::appendFrom(list, resp.activity(), resp.activity_size(),
                                [](ActiveItem& item, const userdata::ActivityInfo& msg) {
                                    item.activityid = msg.activityid();
                                    item.name = msg.name();
                                    item.rule = ruleText(msg.rule());
                                    item.des = msg.des();
                                    item.attention = msg.attention();
                                    item.state = msg.state();
                                    item.startTime = msg.starttime();
                                    item.endTime = msg.endtime();
                                    item.completeCondition = msg.completecondition();
                                    service::appendFrom(item.rewards, msg.reward(), msg.reward_size(),
                                                        [](RewardItem& reward, const userdata::ActivityReward& r) {
                                                            reward.rewardid = r.rewardid();
                                                            reward.title = r.title();
                                                            reward.state = r.state();
                                                            appendProps(reward.props, r.prop());
                                                        });
                                });
        }));
}

// Unlike acceptTaskReward(), this applies no player values and passes on no list; the activity
// states have to be fetched again with getActiveList().
void TaskModel::acceptActiveReward(const std::string& activityid, const std::string& rewardid, DoneFn fn)
{
    userdata::ActivityRewardRequest req;
    req.set_activityid(activityid);
    req.set_rewardid(rewardid);
    NetworkManager::getInstance()->postRequst(60041, req, service::doneReply(kClass, "acceptActiveReward", fn));
}

void TaskModel::setListener(std::function<void()> fn)
{
    taskModel_OnRefresh = std::move(fn);
}

void TaskModel::refreshTask()
{
    if (taskModel_OnRefresh) taskModel_OnRefresh();
}

void TaskModel::getTaskListByResp(ServiceList<TaskItem>& list,
                                  const google::protobuf::RepeatedPtrField<userdata::TaskInfo>& tasks, int count)
{
    service::appendFrom(list, tasks, count, [](TaskItem& task, const userdata::TaskInfo& msg) {
        task.taskid = msg.taskid();
        task.name = msg.name();
        task.taskDesc = msg.taskdesc();
        task.rewardDesc = msg.rewarddesc();
        task.progress = msg.progress();
        task.state = msg.state();
        task.scene = msg.scene();
        task.icon = msg.icon();
        appendProps(task.props, msg.prop());
    });
}

void TaskModel::clear(ServiceList<TaskProps>& list)
{
    service::freeAll(list);
}

// The generic lambda lets the child list's type choose the overload: `props` is a list of
// TaskProps, so the plain version above runs and the recursion ends there.
void TaskModel::clear(ServiceList<TaskItem>& list)
{
    service::freeAll(list, &TaskItem::props, [this](auto& l) { clear(l); });
}

void TaskModel::clear(ServiceList<RewardItem>& list)
{
    service::freeAll(list, &RewardItem::props, [this](auto& l) { clear(l); });
}

// Releasing activities goes down two levels: the rewards' overload runs for each activity's
// rewards and in turn releases their props. A new nested list needs its own step here, or its
// entries would be left behind.
void TaskModel::clear(ServiceList<ActiveItem>& list)
{
    service::freeAll(list, &ActiveItem::rewards, [this](auto& l) { clear(l); });
}

// Works on a copy because the message is read-only. A line break or a br tag becomes two
// characters, a backslash and the letter n, not a real line break: "a", tag, "b" turns into four
// characters. The order of the two replacements does not matter, since neither produces what the
// other looks for.
std::string TaskModel::ruleText(const std::string& rule)
{
    std::string text = rule;
    Util::stringReplace(text, "\n", "\\n");
    Util::stringReplace(text, "<br>", "\\n");
    return text;
}
