#pragma once
// The endless daily rewards ("endlessUI/endlessDailyReward"): the score of
// the day (60000) and one row per reward of 60005 with its claim button; a
// claim (60006) shows the reward dialog and then marks the reward claimed.
// The red-dot slot "endless_daily" follows the claimable rewards.
//
// The screen owns its rewards (freed when it leaves for good); a button's tag
// is its reward's index, checked before use. Game thread only.

#include <string>

#include "Base/Element/UIElement.h"
#include "System/Model/EndlessModel.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ScrollView.h"

class EndlessDailyReward : public UIElement {
public:
    ~EndlessDailyReward() override;
    void initElement(const ElementData* data) override;
    void cleanup() override;
    void initData();
    void updateUi() override;
    void onClicked(const std::string&) override {}
    void showList();
    void onButtonClicked(engine::Ref* sender, engine::ui::TouchEventType event);

    int getDailyScore() const { return m_dailyScore; }
    const ServiceList<EndlessRewardItem>& getRewards() const { return m_rewards; }

private:
    ServiceList<EndlessRewardItem> m_rewards;
    int m_dailyScore = 0;
    UIWrapper<engine::ui::ListView> m_list{this, "listview_reward"};
};
