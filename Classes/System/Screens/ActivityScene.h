#pragma once
// The activities: pages of four panels ("panel_active_1" to "_4", each
// filled with "ui/activeListItem.ExportJson") paged by "btn_left" and
// "btn_right"; for the selected activity its title, period and rules, a
// rules tab and a rewards tab ("list_active_reward", one
// "ui/activeRewardListItem.ExportJson" per reward with its items and claim
// button, 60041) and the way into the top-up screen for the buying
// activities (conditions 906 and 910).
//
// The screen owns the activity records of the reply until it leaves for good;
// a reward row's tag is the reward's index in the selected activity, checked
// before use. Replies arriving after it went free their records unread. Game
// thread only.

#include <string>

#include "Base/Element/UIElement.h"
#include "System/Model/TaskModel.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ScrollView.h"

class ActivityScene : public UIElement {
public:
    static const char* const kPanelLayout;      // "ui/activeListItem.ExportJson"
    static const char* const kRewardLayout;     // "ui/activeRewardListItem.ExportJson"
    static const char* const kRewardItemLayout; // "ui/activeRewardItem.ExportJson"
    static constexpr int kPanels = 4;

    // The status caption of an activity state.
    static const char* statusText(int state);
    // True when the activity carries a red dot: newly opened, or a reward can
    // be claimed.
    static bool hasRedDot(const ActiveItem& activity);
    // True for the conditions that are about buying (906, 910).
    static bool isChargeCondition(int completeCondition);

    ~ActivityScene() override;

    void initElement(const ElementData* data) override;
    void cleanup() override;
    void updateUi() override;
    void onClicked(const std::string& widgetName) override;

    void getData();
    void showArrowBtn();
    void showActiveList();
    void addListItemToPanel(int index, engine::ui::Widget* panel);
    void showActiveRewardList(const ActiveItem* activity);
    void showRules(bool showRules, bool hasRewards);
    void setSelectedItem(int index);
    void onBtnAceptReward(engine::Ref* sender, engine::ui::TouchEventType event);

    int getSelected() const { return m_selected; }
    int getPage() const { return m_page; }
    int getPages() const { return m_pages; }
    const ServiceList<ActiveItem>& getActivities() const { return m_activities; }

private:
    void fillRewardRow(engine::ui::Widget* row, const RewardItem& reward, int index);

    ServiceList<ActiveItem> m_activities;
    int m_selected = 0;
    int m_page = 0;
    int m_pages = 0;
    engine::ui::Widget* m_panels[kPanels] = {};
    UIWrapper<> m_left{this, "btn_left"};
    UIWrapper<> m_right{this, "btn_right"};
    UIWrapper<> m_title{this, "text_active_title"};
    UIWrapper<> m_ruleTab{this, "panel_text_rule"};
    UIWrapper<> m_rewardTab{this, "panel_reward"};
    UIWrapper<> m_ruleButton{this, "btn_rule"};
    UIWrapper<> m_rewardButton{this, "btn_reward"};
    UIWrapper<> m_charge{this, "btn_charge"};
    UIWrapper<engine::ui::ListView> m_rewards{this, "list_active_reward"};
};
