/*
 * Draws one mine slot on the mine screen and handles its building, collecting and info clicks.
 * showMineInfo derives the picture, lock, effects and buttons from the slot's status. Clicks open
 * the build or info dialog or send a collect request. Building and collecting play an effect for
 * one second before the owner hears of them through the callback, with code 1 after building, 2
 * after collecting and 3 after the info dialog has closed.
 */
#include "System/Screens/MineItemUI.h"

#include "Base/App/SoundMgr.h"
#include "Base/App/Util.h"
#include "System/Model/ItemModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/MineModel.h"
#include "System/Screens/FeatureHelpers.h"
#include "System/Screens/MineBuildDialog.h"
#include "System/Screens/MineInfoDialog.h"
#include "engine/ui/ImageView.h"
#include "engine/platform/Log.h"

namespace {

const char* const kView = "scenes2/mineItemUI";
const char* const kEffects[] = {"statusEffect", "collectEffect", "upgradeEffect1", "upgradeEffect2"};

} // namespace

std::string MineItemUI::soundByKind(const std::string& kind, const char* exp, const char* gold, const char* tili)
{
    if (kind == "exp") return exp;
    if (kind == "gold") return gold;
    if (kind == "tili") return tili;
    // An unknown kind yields an empty name, which collect takes as no sound to play.
    return std::string();
}

MineItemUI* MineItemUI::create(UIElement* parent, engine::ui::Widget* widget)
{
    return feature::createIn<MineItemUI>(parent, widget, kView, "MineItemUI");
}

void MineItemUI::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    // Until setItemData supplies a slot, the view shows no effects and its two buttons are
    // disabled.
    for (const char* name : kEffects) setChildVisible(name, false);
    if (engine::ui::Widget* w = findWidgetByName("btn_create")) w->setEnabled(false);
    if (engine::ui::Widget* w = findWidgetByName("btn_collect")) w->setEnabled(false);
    m_item = nullptr;
    m_callback = nullptr;
}

void MineItemUI::setItemData(MineItem* item, const Callback& callback)
{
    holdSlot(item);
    m_callback = callback;
    showMineInfo(item);
}

void MineItemUI::setChildVisible(const char* name, bool on)
{
    if (BaseElement* child = findElementByIName(name)) child->setVisible(on);
}

void MineItemUI::playChild(const char* name, int index)
{
    BaseElement* child = findElementByIName(name);
    if (!child) return;
    // Old animations are cleared first, so the effect shows the requested index and not one left
    // from an earlier state.
    child->clearAms();
    child->playAm(index, -1);
    child->setVisible(true);
}

void MineItemUI::showMineInfo(MineItem* item)
{
    // The parameter is tested through its own list token, because this method works on the passed
    // slot and not on m_item.
    if (!item || item->list.expired()) return;
    engine::ui::Widget* image = findWidgetByName("image_mine_main");
    engine::ui::Widget* lock = findWidgetByName("image_lock_main");
    engine::ui::Widget* create = findWidgetByName("btn_create");
    feature::showFrame(image, feature::kMineSheet, MineModel::getImage(item->mineId, item->mineLevel, false, false));
    // The transient effects start hidden. The upgrade pair is shown again below if the status asks
    // for it, while collectEffect is left to collect.
    for (const char* name : {"collectEffect", "upgradeEffect1", "upgradeEffect2"}) setChildVisible(name, false);
    // Status 0 is a slot with no factory: it shows the still picture and, when locked, the lock,
    // and can be built on when unlocked. Any other status swaps the picture for an animation and
    // disables building.
    if (item->status == 0) {
        setChildVisible("statusEffect", false);
        if (image) image->setVisible(true);
        std::string message;
        const bool locked = mine_model.isLock(item->index, message);
        if (lock) lock->setVisible(locked);
        if (create) create->setEnabled(!locked);
    } else {
        if (image) image->setVisible(false);
        playChild("statusEffect", MineModel::getStatusAMId(item->mineId, item->mineLevel, item->status));
        if (lock) lock->setVisible(false);
        if (create) create->setEnabled(false);
    }
    // The low four bits hold the state and 3 means ready to collect; masking keeps this true
    // during an upgrade. Status 19 is 16 + 3, so the collect button is enabled and the upgrade
    // effects play together.
    if (engine::ui::Widget* collect = findWidgetByName("btn_collect")) collect->setEnabled((item->status & 15) == 3);
    const bool upgrading = (item->status & 16) != 0;
    setChildVisible("upgradeEffect1", upgrading);
    setChildVisible("upgradeEffect2", upgrading);
}

void MineItemUI::onClicked(const std::string& widgetName)
{
    MineItem* item = liveItem();
    if (!item) return;
    engine::WeakRef<BaseElement> self(this);
    if (widgetName == "btn_create") {
        MineBuildDialog::showDialog(
            item,
            [self] {
                if (auto* view = static_cast<MineItemUI*>(self.get())) view->onBuilt();
            },
            false);
    } else if (widgetName == "btn_collect") {
        // The whole status is compared here, upgrade bit included: a plain 1 does not open the
        // info dialog, while 2, 3 or 17 does.
        collect();
    } else if ((widgetName == "image_mine_main" || widgetName == "panel_mine_effect") && item->status >= 2) {
        MineInfoDialog::showDialog(item, [self] {
            auto* view = static_cast<MineItemUI*>(self.get());
            // The view and its slot are tested when the info dialog closes, as either may have
            // gone while it was open.
            if (!view || !view->liveItem()) return;
            view->showMineInfo(view->m_item);
            view->call(3);
        });
    }
}

void MineItemUI::onBuilt()
{
    MineItem* item = liveItem();
    if (!item) return;
    // The slot record is already filled by the build dialog, but the view first plays the
    // animation for level 0 and status 1. The real state is drawn by afterBuilt a second later, so
    // the button and picture are switched by hand here.
    if (engine::ui::Widget* w = findWidgetByName("btn_create")) w->setEnabled(false);
    if (engine::ui::Widget* w = findWidgetByName("panel_mine_effect")) w->setEnabled(true);
    if (engine::ui::Widget* w = findWidgetByName("image_mine_main")) w->setVisible(false);
    playChild("statusEffect", MineModel::getStatusAMId(item->mineId, 0, 1));
    scheduleOnce([this](float dt) { afterBuilt(dt); }, 1.0f, "MineItemUI::afterBuilt");
}

void MineItemUI::afterBuilt(float)
{
    // A second has passed since onBuilt, so the slot is tested again before it is drawn and
    // reported.
    if (!liveItem()) return;
    showMineInfo(m_item);
    call(1);
}

void MineItemUI::collect()
{
    // m_item is used without a test because onClicked has just made one; the reply makes its own
    // with the token.
    MineItem* item = m_item;
    engine::WeakRef<BaseElement> self(this);
    ServiceList<MineItem>::Token token = item->list;
    mine_model.collect(item->index, [self, item, token](int status, int collectTime) {
        auto* view = static_cast<MineItemUI*>(self.get());
        if (!view || token.expired()) return;
        // The button is disabled at once, so the slot cannot be collected again from here while
        // the effect plays.
        if (engine::ui::Widget* w = view->findWidgetByName("btn_collect")) w->setEnabled(false);
        view->playChild("collectEffect", MineModel::getCollectAMId(item->mineId));
        item->status = status;
        item->collectTime = collectTime;
        // The gain is kept in members because its tip appears a second later. Clearing them first
        // stops an earlier gain from being shown again when no changed item is found.
        view->m_itemName.clear();
        view->m_itemCount = 0;
        ModelList::Models* changed = items_model.getItemsChanged();
        if (changed && !changed->empty())
            if (auto* first = dynamic_cast<ItemModel*>(changed->front())) {
                // The tip names the first changed item alone, even if the reply changed several.
                view->m_itemName = first->getDisplayName();
                view->m_itemCount = first->getCount();
            }
        const std::string sound =
            soundByKind(item->mineId, "sfx/collectinggoil", "sfx/collectingcoin", "sfx/collectingenergy");
        if (!sound.empty()) SoundMgr::playFmodEffect(sound);
        view->scheduleOnce([view](float dt) { view->afterCollected(dt); }, 1.0f, "MineItemUI::afterCollected");
    });
}

void MineItemUI::afterCollected(float)
{
    setChildVisible("collectEffect", false);
    // The tip needs just the stored name and count, so it appears even if the slot has gone; the
    // owner's callback does need a living slot.
    if (m_itemCount > 0) sendTip(Util::createString("获得了%s%d", m_itemName.c_str(), m_itemCount));
    if (liveItem()) call(2);
}

void MineItemUI::call(int code)
{
    // Calling a copy keeps the function alive if the owner replaces the callback or removes this
    // view while it runs.
    Callback callback = m_callback;
    if (callback) callback(code);
}
