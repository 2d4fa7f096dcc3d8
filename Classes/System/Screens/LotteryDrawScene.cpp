/*
 * Shows prices and count-downs from one query and opens the draw dialog. A reply fills the four
 * fields and runs show, which starts a one-second tick of refresh. m_freeTime steers both the
 * display and the purchase: 0 means the single draw is free, a later time means it costs diamonds
 * until then. The dialog writes its own free-draw time back into that field when it closes.
 */
#include "System/Screens/LotteryDrawScene.h"

#include "Base/App/Util.h"
#include "System/Model/ShopModel.h"
#include "System/Screens/LotteryDrawBuy.h"
#include "System/UI/MaterialIcon.h"

namespace {

// Its timer pauses with the screen while a pushed scene covers it.
const char* const kRefreshKey = "lottery_hub_refresh";

void showBoth(UIElement* screen, const char* text, const char* label, bool on)
{
    for (const char* name : {text, label})
        if (engine::ui::Widget* w = screen->findWidgetByName(name)) w->setVisible(on);
}

MaterialIcon* diamondIcon(UIElement* screen, const char* holder)
{
    MaterialIcon* icon = MaterialIcon::create(screen, screen->findWidgetByName(holder));
    if (!icon) return nullptr;
    icon->setItemName("diamond", 0);
    icon->setBackgroundEnabled(false);
    icon->setGradeFrame(false);
    icon->setDetailsEnabled(false);
    icon->setCountEnabled(false);
    return icon;
}

} // namespace

void LotteryDrawScene::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    updateUi();
    getData();
}

void LotteryDrawScene::updateUi()
{
    // Until a reply arrives the fields are all 0, which would read as a free draw, so both panels
    // stay disabled until show.
    for (const char* name : {"panel_1", "panel_2"})
        if (engine::ui::Widget* panel = findWidgetByName(name)) panel->setEnabled(false);
}

void LotteryDrawScene::getData()
{
    engine::WeakRef<BaseElement> self(this);
    ShopModel::getLotteryDrawInfo([self](int cubeTime, int freeTime, int onePrice, int tenPrice) {
        auto* screen = dynamic_cast<LotteryDrawScene*>(self.get());
        if (!screen) return;
        screen->m_cubeTime = cubeTime;
        screen->m_freeTime = freeTime;
        screen->m_onePrice = onePrice;
        screen->m_tenPrice = tenPrice;
        screen->show();
    });
}

void LotteryDrawScene::show()
{
    for (const char* name : {"panel_1", "panel_2"})
        if (engine::ui::Widget* panel = findWidgetByName(name)) panel->setEnabled(true);
    // show runs for each reply; the flag keeps it from adding further icons.
    if (!m_iconsMade) {
        m_iconsMade = true;
        diamondIcon(this, "panel_icon_one");
        diamondIcon(this, "panel_icon_ten");
    }
    setWidgetNumber(findWidgetByName("text_price_one"), m_onePrice);
    setWidgetNumber(findWidgetByName("text_price_ten"), m_tenPrice);
    // Must follow the price texts, since it replaces the single price with the free label when the
    // draw is free.
    refresh(0.0f);
    schedule([this](float dt) { refresh(dt); }, 1.0f, kRefreshKey);
}

void LotteryDrawScene::refresh(float)
{
    const int now = Util::getCurrTime();
    const bool restocking = m_cubeTime != 0 && m_cubeTime >= now;
    showBoth(this, "text_refresh_1", "label_refresh_1", restocking);
    if (restocking) setWidgetText(findWidgetByName("text_refresh_1"), Util::getRemainTimeHMS(m_cubeTime));

    // The end time itself still counts as waiting: with m_freeTime 1000 the draw costs diamonds at
    // 1000 and is free from 1001.
    if (m_freeTime == 0 || m_freeTime < now) {
        showBoth(this, "text_refresh_2", "label_refresh_2", false);
        setWidgetText(findWidgetByName("text_price_one"), "免费");
        if (m_freeTime != 0) {
            // It has just run out: the server says what holds now.
            m_freeTime = 0;
            // With m_freeTime already 0, the ticks until the reply show the free label without
            // asking again.
            getData();
        }
        return;
    }
    showBoth(this, "text_refresh_2", "label_refresh_2", true);
    setWidgetNumber(findWidgetByName("text_price_one"), m_onePrice);
    setWidgetText(findWidgetByName("text_refresh_2"), Util::getRemainTimeHMS(m_freeTime));
}

void LotteryDrawScene::onClicked(const std::string& widgetName)
{
    UIElement::onClicked(widgetName);
    if (widgetName == "btn_buy_one") {
        // The dialog draws as soon as it opens, so the diamonds must be checked before.
        if (m_freeTime >= 1 && !diamondCostCheck(m_onePrice)) return;
        engine::WeakRef<BaseElement> self(this);
        // The time is only stored; the next tick displays it, or asks the server if it is not 0
        // and has passed.
        LotteryDrawBuy::showDialog(m_onePrice, true, [self](int freeTime) {
            if (auto* screen = dynamic_cast<LotteryDrawScene*>(self.get())) screen->m_freeTime = freeTime;
        });
    } else if (widgetName == "btn_buy_ten") {
        if (!diamondCostCheck(m_tenPrice)) return;
        LotteryDrawBuy::showDialog(m_tenPrice, false, LotteryDrawBuy::FreeTimeFn());
    }
}
