#pragma once
// The task list: the daily tasks (type 1) or the other tasks (type 2), chosen
// by the init param "tasktype" ("daily" or "task"). One row of
// "ui/taskListItem.ExportJson" in "list_task" per task not yet claimed, with
// its name, description, reward, progress, a claim button for a finished task
// and a go-to button that runs the task's navigation call on the screen.
//
// The screen owns the task records of the last reply (freed when a newer list
// replaces them and when the screen leaves for good); a row's tag is its
// task's index in that list, checked before use. While it lives it is the
// refresh hook of TaskModel, so another screen can make it reload. Replies
// arriving after it went free their records unread. Game thread only.

#include <string>

#include "Base/Data/Script.h"
#include "Base/Element/UIElement.h"
#include "System/Model/TaskModel.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

class TaskScene : public UIElement {
public:
    static const char* const kRowLayout; // "ui/taskListItem.ExportJson"
    static const char* const kIconSheet; // "ui/task_icon.plist"

    // The reward text of a row: the server's text, else the reward items as
    // "%sx%d" joined by ",".
    static std::string getRewards(const TaskItem& task);
    // True when the server's go-to text is one of the navigation calls the
    // screen runs (a scene change of the screen itself); anything else is
    // refused, since the text comes from outside.
    static bool isNavigationCall(const Exp& call);

    ~TaskScene() override;

    void initElement(const ElementData* data) override;
    void onApplyInitParam(const std::string& name, int op, const Param& value) override;
    // Leaving for good (not merely covered by a pushed scene) frees the tasks
    // and gives up the refresh hook.
    void cleanup() override;
    void updateUi() override {}
    void onClicked(const std::string&) override {}

    void showTitle();
    void getData();
    void showList();
    void inflateListItem(engine::ui::Widget* row, const TaskItem& task, int index);
    void onBtnAcceptClicked(engine::Ref* sender, engine::ui::TouchEventType event);
    void onBtnGotoClicked(engine::Ref* sender, engine::ui::TouchEventType event);

    int getTaskType() const { return m_taskType; }
    const ServiceList<TaskItem>& getTasks() const { return m_tasks; }

private:
    // The task at a row button's tag, or none.
    const TaskItem* taskAt(engine::Ref* sender) const;
    // The handler of a task-list reply: keeps the list, shows it, then `then`.
    TaskModel::TaskListFn keepTasks(const Func& then);
    void releaseAll();

    int m_taskType = -1;
    bool m_hookOwned = false;
    bool m_firstShow = true;
    ServiceList<TaskItem> m_tasks;
    Exp m_gotoCall;
    UIWrapper<engine::ui::ImageView> m_titleTask{this, "image_title_task"};
    UIWrapper<engine::ui::ImageView> m_titleDaily{this, "image_title_daily"};
    UIWrapper<engine::ui::ListView> m_list{this, "list_task"};
};
