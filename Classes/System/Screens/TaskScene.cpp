/*
 * Requests the tasks of one type, turns the reply into list rows and acts on the buttons of those
 * rows. Nothing is requested until the init param has set the type; from then on the param, the
 * model's listener and a claimed reward all lead through keepTasks to showList. The rows and
 * m_tasks belong together: a button carries only an index, which taskAt resolves against the list
 * held at the time of the touch.
 */
#include "System/Screens/TaskScene.h"

#include "Base/App/Util.h"
#include "System/UI/IconFrames.h"
#include "System/UI/MaterialIcon.h"
#include "System/Screens/ScreenRecords.h"
#include "engine/base/WeakRef.h"
#include "engine/platform/Log.h"

namespace {

const char* const kNavigationCalls[] = {"pushScene", "goToScene", "popToScene", "replaceScene"};

// A row button's touch reaches the screen while it lives.
engine::ui::Widget::TouchListener rowListener(TaskScene* screen,
                                              void (TaskScene::*handler)(engine::Ref*, engine::ui::TouchEventType))
{
    engine::WeakRef<BaseElement> self(screen);
    return [self, handler](engine::Ref* sender, engine::ui::TouchEventType event) {
        if (auto* s = static_cast<TaskScene*>(self.get())) (s->*handler)(sender, event);
    };
}

} // namespace

const char* const TaskScene::kRowLayout = "ui/taskListItem.ExportJson";
const char* const TaskScene::kIconSheet = "ui/task_icon.plist";

std::string TaskScene::getRewards(const TaskItem& task)
{
    // The server's text wins outright. Otherwise the comma depends on the text built so far, not
    // on the loop position, so a null first entry leaves no leading comma: null, gold 100, gem 5
    // gives "goldx100,gemx5".
    if (!task.rewardDesc.empty()) return task.rewardDesc;
    std::string text;
    for (const TaskProps* prop : task.props) {
        if (!prop) continue;
        if (!text.empty()) text += ",";
        text += Util::createString("%sx%d", prop->propid.c_str(), prop->propNum);
    }
    return text;
}

bool TaskScene::isNavigationCall(const Exp& call)
{
    // Refuses text that did not parse, a create expression, a call aimed at another object through
    // an instance path and a call without parameters. Only then is the name compared, exactly and
    // case-sensitively.
    if (!call.isParsed() || call.isCreate() || !call.instancePath.empty() || call.params.empty()) return false;
    for (const char* name : kNavigationCalls)
        if (call.cmdName == name) return true;
    return false;
}

TaskScene::~TaskScene()
{
    releaseAll();
}

void TaskScene::initElement(const ElementData* data)
{
    BaseElement::initElement(data);
    engine::WeakRef<BaseElement> self(this);
    m_hookOwned = true;
    // The listener holds a weak reference, so a call after the screen's end does nothing. One that
    // comes before the type is known stops in getData.
    TaskModel::getInstance()->setListener([self] {
        if (auto* screen = static_cast<TaskScene*>(self.get())) screen->getData();
    });
}

void TaskScene::onApplyInitParam(const std::string& name, int op, const Param& value)
{
    if (name != "tasktype") {
        BaseElement::onApplyInitParam(name, op, value);
        return;
    }
    // Any other value leaves the type as it was; while that is still -1, getData sends no request.
    if (value.strValue == "task")
        m_taskType = 2;
    else if (value.strValue == "daily")
        m_taskType = 1;
    showTitle();
    getData();
}

void TaskScene::cleanup()
{
    releaseAll();
    UIElement::cleanup();
}

void TaskScene::releaseAll()
{
    TaskModel::getInstance()->clear(m_tasks);
    // The hook is given up once (cleanup, then the destructor).
    if (m_hookOwned) {
        // Without the flag, the destructor would run this a second time and could wipe a listener
        // that another screen had set since cleanup.
        m_hookOwned = false;
        TaskModel::getInstance()->setListener(std::function<void()>());
    }
}

void TaskScene::showTitle()
{
    m_titleDaily.setVisible(m_taskType == 1);
    m_titleTask.setVisible(m_taskType != 1);
}

void TaskScene::getData()
{
    if (m_taskType < 0) return;
    TaskModel::getInstance()->getTaskList(m_taskType, keepTasks(nullptr));
}

TaskModel::TaskListFn TaskScene::keepTasks(const Func& then)
{
    // The rows are rebuilt before `then` runs, so whatever it opens appears over a list that
    // already matches the new records.
    return keepRecords<TaskScene>(
        this, &TaskScene::m_tasks, [](ServiceList<TaskItem>& list) { TaskModel::getInstance()->clear(list); },
        [then](TaskScene& screen) {
            screen.showList();
            if (then) then();
        });
}

void TaskScene::showList()
{
    showTitle();
    engine::ui::ListView* list = m_list.get();
    if (!list) return;
    list->removeAllItems();
    setListItemModel(list, kRowLayout);
    // The index passed on is the place in m_tasks, not the row number, because claimed tasks
    // (state 2) get no row. With states 1, 2, 0 the two rows carry the tags 0 and 2, and taskAt
    // finds the right record for both.
    for (size_t i = 0; i < m_tasks.size(); ++i) {
        const TaskItem* task = m_tasks[i];
        if (!task || task->state == 2) continue;
        addListItem(
            list, [this, task, i](engine::ui::Widget* row, int) { inflateListItem(row, *task, static_cast<int>(i)); });
    }
    // Runs for the first list shown only; reloads after a claim or a listener call just replace
    // the rows.
    if (m_firstShow) {
        m_firstShow = false;
        showListView(list->getName());
    }
}

void TaskScene::inflateListItem(engine::ui::Widget* row, const TaskItem& task, int index)
{
    if (!row) return;
    setWidgetText(row->findWidgetByName("text_name"), task.name);
    setWidgetText(row->findWidgetByName("text_desc"), task.taskDesc);
    setWidgetText(row->findWidgetByName("text_reward"), getRewards(task));
    if (MaterialIcon* icon = MaterialIcon::create(this, row->findWidgetByName("icon_holder"))) {
        icon->setDetailsEnabled(false);
        icon->setCountEnabled(false);
        // The picture is the task's own icon if it names one, else that of its first reward item,
        // else gold. For an own icon the sheet is added before the image is set by name.
        if (!task.icon.empty()) {
            icon->setItemData(nullptr, 0);
            IconFrames::addSheets({kIconSheet});
            icon->setImage(task.icon);
        } else if (!task.props.empty() && task.props[0]) {
            icon->setItemName(task.props[0]->propid, 0);
        } else {
            icon->setItemName("gold", 0);
        }
    }
    engine::ui::Widget* reward = row->findWidgetByName("btn_reward");
    engine::ui::Widget* go = row->findWidgetByName("btn_goto");
    engine::ui::Widget* progress = row->findWidgetByName("text_progress");
    // Both buttons start disabled and at most one is enabled below: claim for state 1, go-to for
    // state 0 with a scene text. A state 0 task without that text keeps both disabled and shows
    // just its progress.
    if (reward) reward->setEnabled(false);
    if (go) go->setEnabled(false);
    if (task.state == 1) {
        if (reward) {
            reward->setEnabled(true);
            reward->setTag(index);
            reward->addTouchEventListener(rowListener(this, &TaskScene::onBtnAcceptClicked));
        }
        setWidgetText(progress, "");
        return;
    }
    if (task.state == 0 && !task.scene.empty() && go) {
        go->setEnabled(true);
        go->setTag(index);
        go->addTouchEventListener(rowListener(this, &TaskScene::onBtnGotoClicked));
    }
    setWidgetText(progress, task.progress);
}

const TaskItem* TaskScene::taskAt(engine::Ref* sender) const
{
    auto* button = dynamic_cast<engine::ui::Widget*>(sender);
    if (!button) return nullptr;
    // The sign is tested before the cast to size_t, which would turn a negative tag into a huge
    // index. The entry returned may itself be null, so callers check the result in either case.
    const auto tag = button->getTag();
    if (tag < 0 || static_cast<size_t>(tag) >= m_tasks.size()) return nullptr;
    return m_tasks[static_cast<size_t>(tag)];
}

void TaskScene::onBtnAcceptClicked(engine::Ref* sender, engine::ui::TouchEventType event)
{
    if (event != engine::ui::TouchEventType::Ended) return;
    const TaskItem* task = taskAt(sender);
    if (!task) return;
    // The reply is handled like any task list: it replaces m_tasks, redraws the rows and then
    // opens the reward display. The record is needed only for its id here, as the reply will
    // replace it.
    TaskModel::getInstance()->acceptTaskReward(m_taskType, task->taskid, keepTasks([] { UIElement::reward(Func()); }));
}

void TaskScene::onBtnGotoClicked(engine::Ref* sender, engine::ui::TouchEventType event)
{
    if (event != engine::ui::TouchEventType::Ended) return;
    const TaskItem* task = taskAt(sender);
    if (!task) return;
    // The member is reused for each touch, so it is reset before parsing to keep nothing of the
    // previous call. The check must stay ahead of createActionFromExp, since the text comes from
    // the server.
    m_gotoCall.reset();
    m_gotoCall.parse(task->scene);
    if (!isNavigationCall(m_gotoCall)) {
        engine::logError("TaskScene: task %s: go-to \"%s\" is not a navigation call; ignored", task->taskid.c_str(),
                         task->scene.c_str());
        return;
    }
    if (engine::Action* action = createActionFromExp(m_gotoCall)) runAction(action);
}
