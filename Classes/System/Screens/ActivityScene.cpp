/*
 * Draws the activity list one page at a time, together with the details and rewards of the
 * selected activity. initElement looks up the panels and calls getData; the reply resets selection
 * and page, counts the pages and draws through updateUi. From then on taps change m_page or
 * m_selected and end in showActiveList, which rebuilds the panels and the details from
 * m_activities without a new request. The selection is an index into the whole list, not into the
 * page, so it outlives page turns. A claimed reward is marked in the held record, and the next
 * redraw shows it.
 */
#include "System/Screens/ActivityScene.h"

#include "Base/App/Util.h"
#include "Base/Element/Kinds/RichTextElement.h"
#include "System/UI/IconFrames.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/RedDotElement.h"
#include "System/Screens/ScreenRecords.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"

namespace {

const char* const kIconSheet = "ui/activity.plist";
const char* const kChargeScene = "scenes2/chargeScene";
// A name's position here is the panel's place on the page: initElement stores the widgets in this
// order, and onClicked turns the same position back into a list index.
const char* const kPanelNames[ActivityScene::kPanels] = {"panel_active_1", "panel_active_2", "panel_active_3",
                                                         "panel_active_4"};

// Does nothing when the name is missing or belongs to an element that is not rich text, since the
// cast then yields null.
void setRichText(BaseElement* screen, const char* name, const std::string& markup)
{
    if (auto* text = dynamic_cast<RichTextElement*>(screen->findElementByIName(name))) text->parse(markup);
}

} // namespace

const char* const ActivityScene::kPanelLayout = "ui/activeListItem.ExportJson";
const char* const ActivityScene::kRewardLayout = "ui/activeRewardListItem.ExportJson";
const char* const ActivityScene::kRewardItemLayout = "ui/activeRewardItem.ExportJson";

// State 2 and any value not listed share the default caption, so an unknown state still gets a
// text.
const char* ActivityScene::statusText(int state)
{
    switch (state) {
    case 1: return "即将开始";
    case 3: return "新开启";
    case 0: return "进行中";
    default: return "火爆进行中";
    }
}

bool ActivityScene::hasRedDot(const ActiveItem& activity)
{
    // A newly opened activity keeps its dot whatever its rewards say; claiming them does not
    // remove it while the state stays 3.
    if (activity.state == 3) return true;
    for (const RewardItem* reward : activity.rewards)
        if (reward && reward->state == 1) return true;
    return false;
}

bool ActivityScene::isChargeCondition(int completeCondition)
{
    return completeCondition == 906 || completeCondition == 910;
}

// Frees the records here as well as in cleanup, for a screen destroyed without cleanup having run.
ActivityScene::~ActivityScene()
{
    TaskModel::getInstance()->clear(m_activities);
}

void ActivityScene::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    // The panels must be found before getData, because the reply's redraw fills m_panels; a null
    // entry is skipped by addListItemToPanel.
    for (int i = 0; i < kPanels; ++i) m_panels[i] = findWidgetByName(kPanelNames[i]);
    getData();
}

void ActivityScene::cleanup()
{
    TaskModel::getInstance()->clear(m_activities);
    UIElement::cleanup();
}

void ActivityScene::getData()
{
    TaskModel::getInstance()->getActiveList(keepRecords<ActivityScene>(
        this, &ActivityScene::m_activities,
        [](ServiceList<ActiveItem>& list) { TaskModel::getInstance()->clear(list); },
        [](ActivityScene& screen) {
            screen.m_selected = 0;
            screen.m_page = 0;
            // Rounds up, so a part-filled last page counts: 9 activities give (9 + 3) / 4 = 3
            // pages, and none give 3 / 4 = 0.
            screen.m_pages = (static_cast<int>(screen.m_activities.size()) + kPanels - 1) / kPanels;
            screen.updateUi();
        }));
}

void ActivityScene::updateUi()
{
    showArrowBtn();
    showActiveList();
}

void ActivityScene::showArrowBtn()
{
    m_left.setEnabled(m_page != 0);
    // With no activities m_pages is 0, so the test 0 < -1 fails and both arrows are off.
    m_right.setEnabled(m_page < m_pages - 1);
}

void ActivityScene::showActiveList()
{
    if (m_activities.empty()) {
        showActiveRewardList(nullptr);
        return;
    }
    // Each panel gets an index in the whole list: on page 1 the four panels take 4 to 7, and an
    // index past the end leaves its panel empty.
    for (int i = 0; i < kPanels; ++i) addListItemToPanel(m_page * kPanels + i, m_panels[i]);
    // The details follow m_selected even when its panel is on another page, so turning pages
    // redraws the same activity.
    if (m_selected >= 0 && static_cast<size_t>(m_selected) < m_activities.size() &&
        m_activities[static_cast<size_t>(m_selected)])
        showActiveRewardList(m_activities[static_cast<size_t>(m_selected)]);
}

void ActivityScene::addListItemToPanel(int index, engine::ui::Widget* panel)
{
    if (!panel) return;
    // Emptied before the range check, so a panel without an activity on the last page does not
    // keep the item of the page before.
    panel->removeAllChildren();
    if (index < 0 || static_cast<size_t>(index) >= m_activities.size() || !m_activities[static_cast<size_t>(index)])
        return;
    engine::ui::Widget* item = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(kPanelLayout);
    if (!item) return;
    const ActiveItem& activity = *m_activities[static_cast<size_t>(index)];
    setWidgetText(item->findWidgetByName("text_active_name"), activity.name);
    if (engine::ui::Widget* highlight = item->findWidgetByName("image_highlight"))
        highlight->setVisible(index == m_selected);
    setWidgetText(item->findWidgetByName("text_active_status"), statusText(activity.state));
    IconFrames::addSheets({kIconSheet});
    // The pictures repeat every three activities by list index: index 4 gives 4 % 3 + 1 = 2, so
    // HuoDong_icon_2.png.
    IconFrames::loadFrame(dynamic_cast<engine::ui::ImageView*>(item->findWidgetByName("image_icon")),
                          Util::createString("HuoDong_icon_%d.png", index % 3 + 1));
    panel->addChild(item);
    if (hasRedDot(activity)) RedDotElement::show(this, item->findWidgetByName("panel_show_red_dot"));
}

// A null activity blanks the title and rules; one without rewards leaves just the rules tab. With
// rewards, the rewards tab comes to the front on every redraw, also after a page turn or a claim.
void ActivityScene::showActiveRewardList(const ActiveItem* activity)
{
    if (!activity) {
        setWidgetText(m_title.get(), "");
        setRichText(this, "text_rule", "");
        showRules(true, false);
        return;
    }
    setWidgetText(m_title.get(), activity->name);
    // The doubled backslash hands parse a backslash followed by n, not a line feed character.
    setRichText(this, "text_rule",
                Util::createString("活动时间：%s 到 %s\\n%s", activity->startTime.c_str(), activity->endTime.c_str(),
                                   activity->rule.c_str()));
    if (activity->rewards.empty()) {
        showRules(true, false);
        return;
    }
    showRules(false, true);
    m_charge.setEnabled(isChargeCondition(activity->completeCondition));
    setRichText(this, "text_active_desc",
                Util::createString("<color=#FF0000FF>活动时间：<>%s 到 %s\\n%s", activity->startTime.c_str(),
                                   activity->endTime.c_str(), activity->des.c_str()));
    engine::ui::ListView* list = m_rewards.get();
    if (!list) return;
    setListItemModel(list, kRewardLayout);
    updateList(list, static_cast<int>(activity->rewards.size()), [this, activity](engine::ui::Widget* row, int i) {
        const RewardItem* reward = activity->rewards[static_cast<size_t>(i)];
        if (row && reward) fillRewardRow(row, *reward, i);
    });
}

void ActivityScene::fillRewardRow(engine::ui::Widget* row, const RewardItem& reward, int index)
{
    setWidgetText(row->findWidgetByName("text_reward_name"), reward.title);
    engine::ui::Widget* accept = row->findWidgetByName("btn_accept");
    engine::ui::Widget* accepted = row->findWidgetByName("image_accepted");
    // State 1 is claimable and 2 already claimed; in any other state the button is disabled and
    // the accepted mark hidden.
    if (accept) accept->setEnabled(reward.state == 1);
    if (accepted) accepted->setVisible(reward.state == 2);
    if (accept && reward.state == 1) {
        // The tag carries the reward's index to onBtnAceptReward, and the weak reference turns a
        // touch after the screen is gone into nothing.
        accept->setTag(index);
        engine::WeakRef<BaseElement> self(this);
        accept->addTouchEventListener([self](engine::Ref* sender, engine::ui::TouchEventType event) {
            if (auto* screen = static_cast<ActivityScene*>(self.get())) screen->onBtnAceptReward(sender, event);
        });
    }
    auto* items = dynamic_cast<engine::ui::ListView*>(row->findWidgetByName("list_reward"));
    if (!items) return;
    setListItemModel(items, kRewardItemLayout);
    updateList(items, static_cast<int>(reward.props.size()), [this, &reward](engine::ui::Widget* cell, int i) {
        const TaskProps* prop = reward.props[static_cast<size_t>(i)];
        if (!cell || !prop) return;
        if (MaterialIcon* icon = MaterialIcon::create(this, cell->findWidgetByName("panel_props_icon"))) {
            icon->setItemName(prop->propid, prop->propNum);
            icon->setCountEnabled(true);
            icon->setBackgroundEnabled(true);
            icon->setDetailsEnabled(true);
        }
    });
}

// Without rewards the rules tab shows and both tab buttons are disabled, whatever showRules says.
// Otherwise the button of the tab in front is disabled and the other one enabled.
void ActivityScene::showRules(bool showRules, bool hasRewards)
{
    if (!hasRewards) {
        m_ruleTab.setVisible(true);
        m_rewardTab.setVisible(false);
        m_rewardButton.setEnabled(false);
        m_ruleButton.setEnabled(false);
        return;
    }
    m_rewardButton.setEnabled(showRules);
    m_ruleButton.setEnabled(!showRules);
    m_ruleTab.setVisible(showRules);
    m_rewardTab.setVisible(!showRules);
}

void ActivityScene::setSelectedItem(int index)
{
    // A tap on the activity already selected changes nothing, so the tab in front stays; a tap on
    // an empty panel of the last page fails the range check.
    if (index == m_selected || index < 0 || static_cast<size_t>(index) >= m_activities.size()) return;
    m_selected = index;
    showActiveList();
}

void ActivityScene::onClicked(const std::string& widgetName)
{
    if (widgetName == "btn_reward") {
        showRules(false, true);
    } else if (widgetName == "btn_rule") {
        showRules(true, true);
    } else if (widgetName == "btn_left" || widgetName == "btn_right") {
        // The bounds are tested here too, not left to the arrows' enabled state, so m_page cannot
        // run past either end.
        if (widgetName == "btn_left" && m_page > 0) --m_page;
        if (widgetName == "btn_right" && m_page < m_pages - 1) ++m_page;
        showArrowBtn();
        showActiveList();
    } else if (widgetName == "btn_charge") {
        goToScene(kChargeScene);
    } else {
        // For example, panel_active_3 on page 1 selects 1 * 4 + 2 = 6.
        for (int i = 0; i < kPanels; ++i)
            if (widgetName == kPanelNames[i]) setSelectedItem(m_page * kPanels + i);
    }
}

void ActivityScene::onBtnAceptReward(engine::Ref* sender, engine::ui::TouchEventType event)
{
    if (event != engine::ui::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::ui::Widget*>(sender);
    if (!button || m_selected < 0 || static_cast<size_t>(m_selected) >= m_activities.size()) return;
    const ActiveItem* activity = m_activities[static_cast<size_t>(m_selected)];
    const auto tag = button->getTag();
    if (!activity || tag < 0 || static_cast<size_t>(tag) >= activity->rewards.size() ||
        !activity->rewards[static_cast<size_t>(tag)])
        return;
    const RewardItem* reward = activity->rewards[static_cast<size_t>(tag)];
    engine::WeakRef<BaseElement> self(this);
    // Taken before the request, so the reply can tell whether claimed still points into a held
    // list: a screen that is still alive may have let its records go in cleanup.
    const ServiceList<ActiveItem>::Token live = m_activities.liveToken();
    RewardItem* claimed = activity->rewards[static_cast<size_t>(tag)];
    TaskModel::getInstance()->acceptActiveReward(activity->activityid, reward->rewardid, [self, live, claimed] {
        // The record is written only while the list it came from is held.
        if (!self.get() || live.expired()) return;
        // Marking the record saves asking for the list again: updateUi then draws the row as
        // accepted, and hasRedDot no longer counts it.
        claimed->state = 2;
        UIElement::reward([self] {
            if (auto* screen = static_cast<ActivityScene*>(self.get())) screen->updateUi();
        });
    });
}
