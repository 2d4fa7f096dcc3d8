/*
 * Shows the day's score and a list of rewards, and lets the player claim those that are ready.
 * initData fetches the score and then the rewards, and showList draws both and sets the red dot. A
 * claim goes from onButtonClicked through the request and the reward dialog, then changes the
 * state in m_rewards and draws again without a new fetch. Replies reach the screen through weak
 * references, as it may be gone by then.
 */
#include "System/Screens/EndlessDailyReward.h"

#include "System/Model/RedDotModel.h"
#include "System/UI/MaterialIcon.h"
#include "engine/base/WeakRef.h"

namespace {

const char* const kRowLayout = "ui/endlessDailyRewardItem.ExportJson";

engine::ui::Widget* find(engine::ui::Widget* root, const char* name)
{
    return engine::ui::Widget::seekWidgetByName(root, name);
}

} // namespace

EndlessDailyReward::~EndlessDailyReward()
{
    // Also frees the rewards of a screen that is destroyed without passing through cleanup.
    EndlessModel::getInstance()->clear(m_rewards);
}

void EndlessDailyReward::initElement(const ElementData* data)
{
    m_dailyScore = 0;
    UIElement::initElement(data);
    initData();
}

void EndlessDailyReward::cleanup()
{
    EndlessModel::getInstance()->clear(m_rewards);
    UIElement::cleanup();
}

void EndlessDailyReward::initData()
{
    engine::WeakRef<BaseElement> self(this);
    // The two requests are chained: the list is asked for only once the score is stored, so the
    // first drawing has both.
    EndlessModel::getInstance()->getPlayerInfo([self](EndlessPlayerInfo& info) {
        auto* screen = static_cast<EndlessDailyReward*>(self.get());
        if (!screen) return;
        screen->m_dailyScore = info.dailyScore;
        EndlessModel::getInstance()->getDailyRewardList([self](ServiceList<EndlessRewardItem>& rewards, int) {
            auto* screen = static_cast<EndlessDailyReward*>(self.get());
            // The records of the reply belong to this callback, so it must free them itself when
            // there is no screen left to take them.
            if (!screen) {
                EndlessModel::getInstance()->clear(rewards);
                return;
            }
            // The old records go first, because the assignment replaces only the pointers and
            // would leave nothing to free them by.
            EndlessModel::getInstance()->clear(screen->m_rewards);
            screen->m_rewards = rewards;
            screen->showList();
        });
    });
}

void EndlessDailyReward::updateUi()
{
    showList();
}

void EndlessDailyReward::showList()
{
    // State 1 can be claimed and state 2 has been claimed. The dot is set before the list is
    // looked up, so it is right even when the list widget is absent.
    bool claimable = false;
    for (const EndlessRewardItem* reward : m_rewards)
        if (reward && reward->reward_state == 1) claimable = true;
    RedDotModel::setRedDot("endless_daily", claimable);
    setWidgetNumber(findWidgetByName("text_high_score"), m_dailyScore);
    engine::ui::ListView* list = m_list.get();
    if (!list) return;
    setListItemModel(list, kRowLayout);
    engine::WeakRef<BaseElement> self(this);
    updateList(list, static_cast<int>(m_rewards.size()), [this, self](engine::ui::Widget* row, int i) {
        const EndlessRewardItem* reward = m_rewards[static_cast<size_t>(i)];
        if (!row || !reward) return;
        if (engine::ui::Widget* condition = find(row, "text_reward_condition")) {
            setWidgetText(condition, reward->rewardName);
            condition->setVisible(true);
        }
        if (engine::ui::Widget* panel = find(row, "panel_reward_condition")) panel->setVisible(false);
        // Only the first prop of a reward gets an icon; further ones are not drawn.
        if (!reward->props.empty() && reward->props[0]) {
            if (MaterialIcon* icon = MaterialIcon::create(this, find(row, "panel_props"))) {
                icon->setItemName(reward->props[0]->propid, reward->props[0]->propNum);
                icon->setCountEnabled(true);
            }
        }
        engine::ui::Widget* button = find(row, "btn_receive");
        engine::ui::Widget* claimed = find(row, "image_recept");
        if (claimed) claimed->setVisible(reward->reward_state == 2);
        if (!button) return;
        if (reward->reward_state == 2) {
            button->setEnabled(false);
            return;
        }
        button->setVisible(true);
        button->setEnabled(reward->reward_state == 1);
        // Only a claimable row gets a tag and a listener; in other states the button is just
        // disabled.
        if (reward->reward_state != 1) return;
        button->setTag(i);
        button->addTouchEventListener([self](engine::Ref* sender, engine::ui::TouchEventType event) {
            if (auto* screen = static_cast<EndlessDailyReward*>(self.get())) screen->onButtonClicked(sender, event);
        });
    });
    showListView(list->getName());
}

void EndlessDailyReward::onButtonClicked(engine::Ref* sender, engine::ui::TouchEventType event)
{
    if (event != engine::ui::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::ui::Widget*>(sender);
    if (!button) return;
    const auto tag = button->getTag();
    // The tag dates from the last drawing, while m_rewards may have been replaced since. With 3
    // rewards, tags 0 to 2 pass and 3 is refused.
    if (tag < 0 || static_cast<size_t>(tag) >= m_rewards.size() || !m_rewards[static_cast<size_t>(tag)]) return;
    // The id is copied because the record may be freed before the reply arrives.
    const std::string rewardid = m_rewards[static_cast<size_t>(tag)]->rewardid;
    engine::WeakRef<BaseElement> self(this);
    EndlessModel::getInstance()->getDailyReward(rewardid, [self, rewardid] {
        UIElement::reward([self, rewardid] {
            auto* screen = static_cast<EndlessDailyReward*>(self.get());
            if (!screen) return;
            // The reward is found again by its id: the list is the screen's.
            for (EndlessRewardItem* item : screen->m_rewards)
                if (item && item->rewardid == rewardid) item->reward_state = 2;
            // Redrawing disables the claimed row's button and turns the red dot off when this was
            // the last claimable reward.
            screen->showList();
        });
    });
}
