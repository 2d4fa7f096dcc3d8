#pragma once
// Request service of the task lists (1 daily, 2 main), task rewards and the
// activities with their rewards; and the refresh hook through which another
// screen makes the open task screen reload. Stateless besides the hook; game
// thread only.

#include <functional>
#include <string>

#include "System/Model/ServiceList.h"

namespace userdata {
class TaskInfo;
} // namespace userdata

struct TaskProps {
    std::string propid;
    int propNum = 0;
};

struct TaskItem {
    std::string taskid;
    std::string name;
    std::string taskDesc;
    std::string rewardDesc;
    std::string progress;
    int state = 0;
    // A call of the element script language, as the server sent it. The task
    // screen runs it only when it is one of its navigation calls.
    std::string scene;
    std::string icon;
    ServiceList<TaskProps> props;
};

struct RewardItem {
    std::string rewardid;
    std::string title;
    int state = 0;
    ServiceList<TaskProps> props;
};

struct ActiveItem {
    std::string activityid;
    std::string name;
    std::string rule; // line feeds and "<br>" turned into the rich-text line break "\n"
    std::string des;
    std::string attention;
    int state = 0;
    std::string startTime;
    std::string endTime;
    int completeCondition = 0;
    ServiceList<RewardItem> rewards;
};

// The refresh hook; empty at start, set while a task screen is open.
extern std::function<void()> taskModel_OnRefresh;

class TaskModel {
public:
    using TaskListFn = std::function<void(ServiceList<TaskItem>&)>;
    using ActiveListFn = std::function<void(ServiceList<ActiveItem>&)>;
    using DoneFn = std::function<void()>;

    static TaskModel* getInstance();

    void getTaskList(int type, TaskListFn fn); // 60030
    // 60031: writes the reply's level, experience and stamina cool-down to the
    // player cache, then hands on the task list after the claim.
    void acceptTaskReward(int type, const std::string& taskid, TaskListFn fn);
    void getActiveList(ActiveListFn fn); // 60040
    void acceptActiveReward(const std::string& activityid, const std::string& rewardid,
                            DoneFn fn); // 60041

    // Replaces the refresh hook (an empty fn clears it).
    void setListener(std::function<void()> fn);
    // Calls the refresh hook when one is installed.
    void refreshTask();

    void getTaskListByResp(ServiceList<TaskItem>& list,
                           const google::protobuf::RepeatedPtrField<userdata::TaskInfo>& tasks, int count);

    void clear(ServiceList<TaskProps>& list);
    void clear(ServiceList<TaskItem>& list);
    void clear(ServiceList<RewardItem>& list);
    void clear(ServiceList<ActiveItem>& list);

    // The activity rule's line breaks: every line feed, then every "<br>",
    // becomes the two characters backslash and n.
    static std::string ruleText(const std::string& rule);

private:
    TaskModel() = default;
};
