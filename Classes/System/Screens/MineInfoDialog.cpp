/*
 * Shows a built factory's present and next-step values and starts its upgrades. showInfo redraws
 * the whole dialog from the slot record, so the handlers change the record or let another dialog
 * do so, then call updateUi. Level and star upgrades follow one path: limit check, cost check,
 * question, request, then the reply written to the slot. Since the slot belongs to another screen,
 * the delayed steps of these upgrades test both the dialog and the slot list's token before using
 * it.
 */
#include "System/Screens/MineInfoDialog.h"

#include <cmath>

#include "Base/App/FileCache.h"
#include "Base/App/SoundMgr.h"
#include "Base/App/Util.h"
#include "System/Model/MineModel.h"
#include "System/Screens/FeatureHelpers.h"
#include "System/Screens/MineAccelerateDialog.h"
#include "System/Screens/MineBuildDialog.h"
#include "System/UI/OpenInWorld.h"
#include "engine/ui/ImageView.h"

namespace {

const char* const kDialog = "scenes2/mineInfoDialog";
const char* const kStarLayout = "ui/mineStarItem.ExportJson";
const char* const kUpgradeTimeKey = "MineInfoDialog::showUpgradeTime";
const char* const kMaxTip = "已到最高等级";

} // namespace

MineInfoDialog* MineInfoDialog::showDialog(MineItem* item, const Callback& callback)
{
    auto* dialog = openInRunningWorld<MineInfoDialog>(kDialog, "this", "MineInfoDialog");
    if (dialog) dialog->setData(item, callback);
    return dialog;
}

void MineInfoDialog::showStar(UIElement* host, int star)
{
    if (!host) return;
    for (int i = 0; i < 5; ++i) {
        engine::ui::Widget* panel = host->findWidgetByName(Util::createString("panel_star_%d", i + 1));
        if (!panel) continue;
        panel->removeAllChildren();
        engine::ui::Widget* item = FileCache::createWidget(kStarLayout);
        if (!item) continue;
        panel->addChild(item);
        // A panel stands for two half-steps. With star 5, panel 1 has 5 halves and shows both
        // halves without the background, panel 3 has 5 - 4 = 1 and shows the first half over the
        // background, and panel 4 has -1 and shows the background alone.
        const int halves = star - 2 * i;
        feature::setShown(item->findWidgetByName("image_star_bg"), halves < 2);
        feature::setShown(item->findWidgetByName("image_star_1"), halves >= 1);
        feature::setShown(item->findWidgetByName("image_star_2"), halves >= 2);
    }
}

int MineInfoDialog::starRatePercent(float rate)
{
    // floor keeps the rounding right for rates below 1: 0.75 gives -25 + 0.5 = -24.5 and so -25,
    // where a plain cast would give -24. A rate of 1.25 gives 25.
    return static_cast<int>(std::floor((rate - 1.0f) * 100.0f + 0.5f));
}

void MineInfoDialog::setData(MineItem* item, const Callback& callback)
{
    holdSlot(item);
    m_callback = callback;
    updateUi();
}

void MineInfoDialog::initElement(const ElementData* data)
{
    UIElement::initElement(data);
}

void MineInfoDialog::onExit()
{
    UIElement::onExit();
    // The callback runs on any exit, also when nothing was upgraded, so it should do no more than
    // refresh from the slot.
    callOnce(m_callback);
}

MaterialIcon* MineInfoDialog::createPropIcon(engine::WeakRef<BaseElement>& held, const char* panel,
                                             const std::string& item)
{
    // showInfo runs many times in one dialog, so an icon that still exists is given the new item
    // name instead of being added again. The weak reference turns null if the icon was destroyed,
    // and a new one is then made and remembered.
    if (auto* icon = static_cast<MaterialIcon*>(held.get())) {
        icon->setItemName(item, 0);
        return icon;
    }
    MaterialIcon* icon = feature::plainIcon(this, findWidgetByName(panel), item);
    held = icon;
    return icon;
}

void MineInfoDialog::showPrice1(bool on)
{
    feature::setShown(findWidgetByName("panel_icon_price1"), on);
    feature::setShown(findWidgetByName("text_price1"), on);
}

void MineInfoDialog::showPrice2(bool on)
{
    feature::setShown(findWidgetByName("panel_icon_price2"), on);
    feature::setShown(findWidgetByName("text_price2"), on);
}

void MineInfoDialog::showInfo()
{
    // The timer is stopped before anything else, so it does not survive a refresh that finds the
    // slot gone or the upgrade finished; the upgrading branch below starts it again.
    unschedule(kUpgradeTimeKey);
    MineItem* item = liveItem();
    if (!item) return;
    const std::string& kind = item->mineId;
    const int level = item->mineLevel;
    const int star = item->mineStar;
    setWidgetText(findWidgetByName("text_mine_name"), MineModel::getName(kind));
    feature::showFrame(findWidgetByName("image_mine"), feature::kMineSheet,
                       MineModel::getImage(kind, level, false, false));
    setWidgetNumber(findWidgetByName("text_level"), level, "LV%d");
    setWidgetText(findWidgetByName("text_production_before"), mine_model.getProductionStr(kind, level, star));
    setWidgetText(findWidgetByName("text_production_after"), mine_model.getProductionStr(kind, level + 1, star));
    setWidgetText(findWidgetByName("text_time_before"), mine_model.getMineTimeStr(kind, level, star));
    setWidgetText(findWidgetByName("text_time_after"), mine_model.getMineTimeStr(kind, level + 1, star));
    setWidgetText(findWidgetByName("text_price1"), mine_model.getBuildPriceStr(kind, level + 1));
    setWidgetText(findWidgetByName("text_price2"), mine_model.getStarPriceStr(kind, star + 1));
    showStar(star);
    createPropIcon(m_goldIcon, "panel_icon_price1", "gold");
    createPropIcon(m_diamondIcon, "panel_icon_price2", "diamond");
    createPropIcon(m_productIcon1, "panel_mine_icon1", kind);
    createPropIcon(m_productIcon2, "panel_mine_icon2", kind);
    engine::ui::Widget* accelerate = findWidgetByName("btn_accelerate");
    engine::ui::Widget* upgrade = findWidgetByName("btn_upgrade_level");
    // Bit 16 of the status marks a running upgrade and is independent of the lower bits: 16 + 3 =
    // 19 is an upgrading factory in state 3.
    const bool upgrading = (item->status & 16) != 0;
    // The two buttons are opposites: a running upgrade can be shortened, and a new one can be
    // started when none is running.
    if (accelerate) accelerate->setEnabled(upgrading);
    if (upgrade) upgrade->setEnabled(!upgrading);
    if (upgrading) {
        setWidgetText(findWidgetByName("label_upgrade_time"), "升级剩余时间：");
        setWidgetText(findWidgetByName("text_remain_time"), Util::getRemainTime(item->cdtime));
        schedule([this](float dt) { showUpgradeTime(dt); }, 1.0f, kUpgradeTimeKey);
    } else {
        setWidgetText(findWidgetByName("label_upgrade_time"), "升级时间：");
        setWidgetText(findWidgetByName("text_remain_time"), mine_model.getUpgradeTimeStr(kind, level + 1));
    }
    // The level price disappears during an upgrade as well as at the top level, whereas the star
    // price depends on the star alone, since stars can be raised during a level upgrade.
    showPrice1(!upgrading && level < kMaxLevel);
    showPrice2(star < kMaxStar);
}

void MineInfoDialog::showUpgradeTime(float)
{
    // The tick rewrites the remaining time and nothing else, which spares the rest of the dialog a
    // redraw each second.
    if (MineItem* item = liveItem())
        setWidgetText(findWidgetByName("text_remain_time"), Util::getRemainTime(item->cdtime));
}

void MineInfoDialog::onClicked(const std::string& widgetName)
{
    MineItem* item = liveItem();
    // upgradeLevel and upgradeStar use m_item without a test of their own and rely on this one.
    if (!item) return;
    engine::WeakRef<BaseElement> self(this);
    if (widgetName == "btn_upgrade_level") {
        upgradeLevel();
    } else if (widgetName == "btn_upgrade_star") {
        upgradeStar();
    } else if (widgetName == "btn_change") {
        MineBuildDialog::showDialog(
            item,
            [self] {
                // The build dialog holds this callback and may outlast this one, so the weak
                // reference is resolved when the callback runs.
                auto* dialog = static_cast<MineInfoDialog*>(self.get());
                if (!dialog) return;
                dialog->updateUi();
                SoundMgr::playFmodEffect("sfx/switch");
            },
            true);
    } else if (widgetName == "btn_accelerate") {
        // The acceleration dialog reports on every exit, so this refresh also happens when the
        // player closed it without using anything.
        MineAccelerateDialog::showDialog(item, [self] {
            if (auto* dialog = static_cast<MineInfoDialog*>(self.get())) dialog->updateUi();
        });
    }
}

void MineInfoDialog::upgradeLevel()
{
    MineItem* item = m_item;
    if (item->mineLevel >= kMaxLevel) {
        sendTip(kMaxTip);
        return;
    }
    const std::string& kind = item->mineId;
    // Gold is checked before the question, so a player who cannot pay is not asked to confirm.
    if (!goldCostCheck(mine_model.getBuildPrice(kind, item->mineLevel + 1))) return;
    engine::WeakRef<BaseElement> self(this);
    ServiceList<MineItem>::Token token = item->list;
    const std::string question = Util::createString("是否花费<color=#FFFF00FF>%s<>金币升级工厂等级？",
                                                    mine_model.getBuildPriceStr(kind, item->mineLevel + 1).c_str());
    confirmAuto(
        question,
        [self, item, token] {
            // Time passes twice, while the question is open and while the request is under way, so
            // the same test is made here and again in the reply.
            if (!self.get() || token.expired()) return;
            mine_model.upgradeLevel(item->index, [self, item, token](int status, int cdTime) {
                auto* dialog = static_cast<MineInfoDialog*>(self.get());
                if (!dialog || token.expired()) return;
                // The level itself is left alone here; the reply brings the new status and end
                // time, and updateUi picks the button states and time text from them.
                item->status = status;
                item->cdtime = cdTime;
                dialog->updateUi();
                SoundMgr::playFmodEffect("sfx/upgrade_gongchang");
            });
        },
        Func());
}

void MineInfoDialog::upgradeStar()
{
    MineItem* item = m_item;
    if (item->mineStar >= kMaxStar) {
        sendTip(kMaxTip);
        return;
    }
    // The table row is that of the next star: a "gold" factory with star 3 reads "gold_4".
    const std::string rowName = Util::createString("%s_%d", item->mineId.c_str(), item->mineStar + 1);
    const MineData* row = GameData::getInstance()->getMineDataByName(rowName);
    // Without the row there is no price or rate to show, so the upgrade ends here with a log
    // entry, before any question or cost.
    if (!row) {
        engine::logError("MineInfoDialog: mine row %s is missing", rowName.c_str());
        return;
    }
    const std::string question = Util::createString(
        "工厂升星后可提高总产量<color=#FFFF00FF>%d%%<>\\n是否花费<color=#FFFF00FF>%d<>钻石升级工厂星级？",
        starRatePercent(row->star_rate), row->star_money);
    // The price comes from the same row as the question's text, so the amount checked is the
    // amount shown.
    if (!diamondCostCheck(row->star_money)) return;
    engine::WeakRef<BaseElement> self(this);
    ServiceList<MineItem>::Token token = item->list;
    confirmAuto(
        question,
        [self, item, token] {
            if (!self.get() || token.expired()) return;
            mine_model.upgradeStar(item->index, [self, item, token](int star) {
                auto* dialog = static_cast<MineInfoDialog*>(self.get());
                if (!dialog || token.expired()) return;
                // The reply's star replaces the old value, not a local increment, and the redraw
                // then shows the following star's price.
                item->mineStar = star;
                dialog->updateUi();
                SoundMgr::playFmodEffect("sfx/starup");
            });
        },
        Func());
}
