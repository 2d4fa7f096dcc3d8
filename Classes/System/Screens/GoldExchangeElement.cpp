/*
 * Drives an exchange dialog from one server state. Opening the element sends a query and a buy
 * button can lead to an exchange; both return through takeInfo(), which swaps in the new state and
 * redraws. The redraw writes the numbers and starts a timer that adds one result row per tick from
 * that state. Requests and the confirmation hold the element weakly, because it may be gone when
 * they answer.
 */
#include "System/Screens/GoldExchangeElement.h"

#include "Base/App/Util.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/ShopModel.h"
#include "System/Model/TaskModel.h"
#include "System/Screens/GoldExchangeConfirm.h"
#include "System/UI/MaterialIcon.h"

namespace {

const char* const kResultRow = "ui/goldExchangeItem.ExportJson";
const char* const kShowResultKey = "GoldExchangeElement::showResult";
const char* const kScrollKey = "GoldExchangeElement::scrollToBottom";
const float kRevealInterval = 0.4f;
const float kScrollTime = 0.5f;
const int kTen = 10;

} // namespace

const char* const GoldExchangeElement::kTenTimesFunc = "tip104";

void GoldExchangeElement::fillResultRow(engine::ui::Widget* row, const BuyGoldItem& result)
{
    if (!row) return;
    setWidgetNumber(row->findWidgetByName("text_diamond_paid"), result.diamond);
    setWidgetNumber(row->findWidgetByName("text_gold_got"), result.gold);
    engine::ui::Widget* crit = row->findWidgetByName("text_crit_multiple");
    if (!crit) return;
    // A multiple of 1 hides the label; 2 shows it as "(暴击x2)".
    crit->setVisible(result.critMultiple >= 2);
    if (result.critMultiple >= 2) setWidgetNumber(crit, result.critMultiple, "(暴击x%d)");
}

GoldExchangeElement::~GoldExchangeElement()
{
    ShopModel::clear(m_info);
}

void GoldExchangeElement::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    getData();
}

void GoldExchangeElement::onExit()
{
    ShopModel::clear(m_info);
    if (m_exchanged) {
        // With the flag reset, a later exit without a new exchange does not refresh the tasks
        // again.
        m_exchanged = false;
        TaskModel::getInstance()->refreshTask();
    }
    UIElement::onExit();
}

void GoldExchangeElement::onClicked(const std::string& widgetName)
{
    if (widgetName == "btn_buy_once")
        exchangeOnce();
    else if (widgetName == "btn_buy_ten")
        exchangeTen();
}

void GoldExchangeElement::getData()
{
    buy(0);
}

void GoldExchangeElement::buy(int times)
{
    engine::WeakRef<BaseElement> self(this);
    ShopModel::buyGold(times, [self, times](BuyGoldInfo* info) {
        auto* element = static_cast<GoldExchangeElement*>(self.get());
        if (!element) {
            ShopModel::clear(info);
            return;
        }
        element->takeInfo(info, times > 0);
    });
}

void GoldExchangeElement::takeInfo(BuyGoldInfo* info, bool exchanged)
{
    ShopModel::clear(m_info);
    m_info = info;
    // A query leaves the flag as it is, so one that follows an exchange keeps the task refresh due
    // on exit.
    if (exchanged) m_exchanged = true;
    show();
}

void GoldExchangeElement::createIcons()
{
    if (m_iconsMade) return;
    m_iconsMade = true;
    // The main icon changes only its count setting, whereas the two small ones are stripped to the
    // bare picture.
    if (MaterialIcon* icon = MaterialIcon::create(this, findWidgetByName("panel_gold_icon"))) {
        icon->setItemName("gold", 0);
        icon->setCountEnabled(false);
        m_goldIcon = icon;
    }
    m_goldIconSmall = GoldExchangeConfirm::createPicture(this, "panel_gold_icon_small", "gold");
    m_diamondIcon = GoldExchangeConfirm::createPicture(this, "panel_diamond_icon", "diamond");
}

void GoldExchangeElement::show()
{
    createIcons();
    if (!m_info) {
        m_buyOnce.setEnabled(false);
        m_buyTen.setEnabled(false);
        return;
    }
    m_buyOnce.setEnabled(true);
    m_buyTen.setEnabled(true);
    setWidgetText(m_times.get(), Util::createString("（今日次数%d/%d）", timesLeft(), m_info->totalTimes));
    setWidgetNumber(m_diamondNumber.get(), m_info->oneTimesDiamond);
    setWidgetNumber(m_goldNumber.get(), m_info->oneTimesGold);
    setListItemModel(m_results.get(), kResultRow);
    // A new state is revealed from its first row. Three results take three ticks, and the fourth
    // tick finds none left and stops the timer.
    m_nextResult = 0;
    schedule([this](float dt) { showResult(dt); }, kRevealInterval, kShowResultKey);
}

void GoldExchangeElement::showResult(float)
{
    // Without a state the count is 0, so the tick just stops the timer.
    const int count = m_info ? static_cast<int>(m_info->items.size()) : 0;
    if (m_nextResult >= count) {
        unschedule(kShowResultKey);
        return;
    }
    const BuyGoldItem* result = m_info->items[static_cast<size_t>(m_nextResult)];
    addListItem(m_results.get(), [result](engine::ui::Widget* row, int) {
        if (result) fillResultRow(row, *result);
    });
    ++m_nextResult;
    scheduleOnce([this](float dt) { scrollToBottom(dt); }, 0.0f, kScrollKey);
}

void GoldExchangeElement::scrollToBottom(float)
{
    if (engine::ui::ListView* list = m_results.get()) list->scrollToBottom(kScrollTime, true);
}

int GoldExchangeElement::timesLeft() const
{
    // With 20 in total and 13 bought, 7 are left: one exchange passes the limit, ten do not.
    return m_info ? m_info->totalTimes - m_info->boughtTimes : 0;
}

void GoldExchangeElement::exchangeOnce()
{
    if (!m_info) return;
    // The day's limit is tested before the diamonds, so a player with no exchanges left gets the
    // tip and no cost check.
    if (timesLeft() < 1) {
        sendTip("购买次数不足");
        return;
    }
    if (!diamondCostCheck(m_info->oneTimesDiamond)) return;
    buy(1);
}

void GoldExchangeElement::exchangeTen()
{
    if (player_model.isVipFuncLocked(kTenTimesFunc)) {
        vipMetCheck(kTenTimesFunc);
        return;
    }
    if (!m_info) return;
    if (timesLeft() < kTen) {
        sendTip("购买次数不足");
        return;
    }
    // The price is copied because a reply may replace m_info while the dialog is open. Diamonds
    // are checked when the player confirms, against the price that was shown.
    const int price = m_info->tenTimesDiamond;
    engine::WeakRef<BaseElement> self(this);
    GoldExchangeConfirm::showDialog(price, m_info->tenTimesGold, [self, price] {
        auto* element = static_cast<GoldExchangeElement*>(self.get());
        if (!element || !diamondCostCheck(price)) return;
        element->buy(kTen);
    });
}
