/*
 * Lets the player shorten or end a running mine upgrade. setData binds the slot and updateUi fills
 * the texts, rebuilds the speed-up rows and starts a one-second timer that refreshes the time and
 * price through showTime. A row's button spends a speed-up item, while "btn_clear_time" asks for
 * confirmation and then spends diamonds. When the upgrade is over the dialog removes itself, and
 * leaving the scene runs the caller's callback; a partial speed-up just redraws it.
 */
#include "System/Screens/MineAccelerateDialog.h"

#include "Base/App/FileCache.h"
#include "Base/Data/Tables/ItemTables.h"
#include "Base/App/Util.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/MineModel.h"
#include "System/Screens/FeatureHelpers.h"
#include "System/UI/OpenInWorld.h"

namespace {

const char* const kDialog = "scenes2/mineAccelerateDialog";
const char* const kItemLayout = "ui/mineAccelerateItem.ExportJson";
const char* const kTimerKey = "MineAccelerateDialog::updateCDTime";

} // namespace

MineAccelerateDialog* MineAccelerateDialog::showDialog(MineItem* item, const Callback& callback)
{
    auto* dialog = openInRunningWorld<MineAccelerateDialog>(kDialog, "this", "MineAccelerateDialog");
    // Without a dialog the callback is dropped unrun, so callers must not count on it after a null
    // return.
    if (dialog) dialog->setData(item, callback);
    return dialog;
}

int MineAccelerateDialog::cdPrice(int cdTime, int now, int perMin, int perMinDiamond)
{
    const int remaining = cdTime - now;
    if (remaining <= 0 || perMin <= 0) return 0;
    // Both divisions round up. With 301 seconds left, perMin 5 and perMinDiamond 2, this gives
    // (301 + 59) / 60 = 6 started minutes, and the price is (6 * 2 + 4) / 5 = 3 diamonds. The
    // 64-bit type keeps the additions and the product from overflowing an int.
    const long long minutes = (static_cast<long long>(remaining) + 59) / 60;
    return static_cast<int>((minutes * perMinDiamond + perMin - 1) / perMin);
}

void MineAccelerateDialog::setData(MineItem* item, const Callback& callback)
{
    // The slot must be held before updateUi, which reads it through liveItem and draws nothing
    // without it.
    holdSlot(item);
    m_callback = callback;
    updateUi();
}

void MineAccelerateDialog::initElement(const ElementData* data)
{
    // The position in this list is the row index and the button tag: entry 0, "speed_01", fills
    // "panel_accelerate_1".
    m_speedItems = {"speed_01", "speed_02", "speed_03"};
    UIElement::initElement(data);
}

void MineAccelerateDialog::onExit()
{
    UIElement::onExit();
    // Leaving the scene runs the callback even if no time was taken off, so the caller must read
    // the slot again instead of assuming a change.
    callOnce(m_callback);
}

int MineAccelerateDialog::getCDPrice() const
{
    MineItem* item = liveItem();
    if (!item) return 0;
    return cdPrice(item->cdtime, Util::getCurrTime(), feature::valueInt("cd_per_min"),
                   feature::valueInt("cd_per_min_diamond"));
}

void MineAccelerateDialog::showTime()
{
    if (MineItem* item = liveItem())
        setWidgetText(findWidgetByName("text_upgrade_time"), Util::getRemainTimeHMS(item->cdtime));
    // Once the slot is gone getCDPrice gives 0, so the price drops to 0 while the time text keeps
    // its last value.
    setWidgetNumber(findWidgetByName("text_price"), getCDPrice());
}

void MineAccelerateDialog::updateUi()
{
    MineItem* item = liveItem();
    if (!item) return;
    setWidgetText(findWidgetByName("text_mine_name"), MineModel::getName(item->mineId) + ":");
    setWidgetNumber(findWidgetByName("text_level_from"), item->mineLevel, "LV%d");
    setWidgetNumber(findWidgetByName("text_level_to"), item->mineLevel + 1, "LV%d");
    showTime();
    // updateUi runs again after a partial speed-up; the flag keeps a second diamond icon from
    // being added to the panel.
    if (!m_iconMade) {
        m_iconMade = true;
        feature::plainIcon(this, findWidgetByName("panel_diamond"), "diamond");
    }
    for (int i = 0; i < static_cast<int>(m_speedItems.size()); ++i)
        inflateItemToPanel(i, findWidgetByName(Util::createString("panel_accelerate_%d", i + 1)));
    // Dropping the old timer first leaves one timer under this key, however often updateUi runs.
    unschedule(kTimerKey);
    schedule([this](float dt) { updateCDTime(dt); }, 1.0f, kTimerKey);
}

void MineAccelerateDialog::updateCDTime(float)
{
    showTime();
}

void MineAccelerateDialog::inflateItemToPanel(int index, engine::ui::Widget* panel)
{
    if (!panel || index < 0 || index >= static_cast<int>(m_speedItems.size())) return;
    // The row is rebuilt from scratch on each refresh, which also brings the owned count and the
    // button state up to date.
    panel->removeAllChildren();
    engine::ui::Widget* row = FileCache::createWidget(kItemLayout);
    if (!row) return;
    panel->addChild(row);
    const std::string& name = m_speedItems[static_cast<size_t>(index)];
    if (MaterialIcon* icon = MaterialIcon::create(this, row->findWidgetByName("panel_prop_icon")))
        icon->setItemName(name, 0);
    const ItemData* data = GameData::getInstance()->getItemDataByName(name);
    const int minutes = data ? data->type_parameter : 0;
    setWidgetText(row->findWidgetByName("text_prop_desc"),
                  Util::createString("加速%s", MineModel::getTimeStr(minutes * 60).c_str()));
    engine::ui::Widget* button = row->findWidgetByName("btn_use");
    if (!button) return;
    button->setTag(index);
    engine::WeakRef<BaseElement> self(this);
    button->addTouchEventListener([self](engine::Ref* sender, engine::ui::TouchEventType event) {
        auto* dialog = static_cast<MineAccelerateDialog*>(self.get());
        if (!dialog) return;
        // The handler may lead to the dialog's removal, so this reference keeps the object alive
        // until the handler has returned.
        dialog->retain();
        dialog->onBtnUseClicked(sender, event);
        dialog->release();
    });
    const bool owned = ItemsModel::getCount(name) > 0;
    button->setTouchEnabled(owned);
    if (!owned) Util::setGrayScaleCascade(button, false);
}

void MineAccelerateDialog::onBtnUseClicked(engine::Ref* sender, engine::ui::TouchEventType event)
{
    if (event != engine::ui::TouchEventType::Ended) return;
    MineItem* item = liveItem();
    auto* button = dynamic_cast<engine::Node*>(sender);
    // A price of 0 also means that no time is left, so no speed-up item is spent on an upgrade
    // that has already ended.
    if (!item || !button || getCDPrice() == 0) return;
    const intptr_t index = button->getTag();
    if (index < 0 || index >= static_cast<intptr_t>(m_speedItems.size())) return;
    // The old end time is kept because the reply compares it with the slot's new cdtime.
    const int oldCd = item->cdtime;
    engine::WeakRef<BaseElement> self(this);
    mine_model.accelerate(*item, m_speedItems[static_cast<size_t>(index)], [self, item, oldCd] {
        auto* dialog = static_cast<MineAccelerateDialog*>(self.get());
        if (!dialog) return;
        // cdtime is an end time, and 0 means the upgrade is done. From an old end of 1000 at time
        // 700, a cleared slot gained 1000 - 700 = 300 seconds; a new end of 880 gained 1000 - 880
        // = 120.
        const int gained = item->cdtime == 0 ? oldCd - Util::getCurrTime() : oldCd - item->cdtime;
        sendTip(Util::createString("已加速%s", MineModel::getTimeStr(gained).c_str()));
        if (item->cdtime == 0)
            dialog->RemoveSelf();
        else
            dialog->updateUi();
    });
}

void MineAccelerateDialog::onClicked(const std::string& widgetName)
{
    if (widgetName != "btn_clear_time") return;
    MineItem* item = liveItem();
    const int price = getCDPrice();
    if (!item || price == 0 || !diamondCostCheck(price)) return;
    engine::WeakRef<BaseElement> self(this);
    // The slot may be freed while the question is open. The raw pointer cannot show that, so the
    // list's token travels with it and is tested before the pointer is used.
    ServiceList<MineItem>::Token token = item->list;
    confirmAuto(
        Util::createString("是否花费<color=#FF00FFFF>%d<>钻石清除升级时间?", price),
        [self, item, token] {
            if (!self.get() || token.expired()) return;
            mine_model.clearTime(*item, [self] {
                if (auto* dialog = self.get()) dialog->RemoveSelf();
            });
        },
        Func());
}
