/*
 * Loads the factory slots, draws each as a small icon and shows the selected one in detail with a
 * one-second count-down. A service reply redraws everything through showMineList() and
 * showMineInfo(); the large view's callback redraws just the selected slot. A change of selection
 * runs from onClicked() through move() and actionMoveDone() to selectedItem(). Until that last
 * step m_target holds the new slot while m_selected keeps the old one. Replies and the end of a
 * slide hold the screen weakly, as it may be gone by then.
 */
#include "System/Screens/MineScene.h"

#include "Base/App/FileCache.h"
#include "Base/App/SoundMgr.h"
#include "Base/App/Util.h"
#include "System/Screens/FeatureHelpers.h"
#include "System/Screens/MineInfoDialog.h"
#include "System/Screens/MineItemUI.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/ui/ImageView.h"

namespace {

const char* const kSlotLayout = "ui/mineItem.ExportJson";
const char* const kCollectTimeKey = "MineScene::showCollectTime";
const float kSlideTime = 0.3f;

void setImage(engine::ui::Widget* widget, const std::string& frame)
{
    feature::showFrame(widget, feature::kMineSheet, frame);
}

// The slot's time that the count-down waits for is 0 or already past.
bool timeIsUp(int time, int now)
{
    // The compare is strict: with time 100 the slot is still waiting at now 100 and up at now 101.
    return time == 0 || time < now;
}

} // namespace

// Covers a screen that is destroyed without passing through onExit().
MineScene::~MineScene()
{
    mine_model.clear(m_mineList);
}

// Fills the list before the views and the request, so that slotAt() has records to work with.
// getData() comes last because its reply draws into the views made here.
void MineScene::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    m_selected = 0;
    m_target = 0;
    mine_model.clear(m_mineList);
    mine_model.initMineList(m_mineList);
    for (int i = 0; i < 2; ++i) {
        engine::ui::Widget* host = findWidgetByName(Util::createString("panel_mine_item_ui_%d", i + 1));
        m_views[i] = MineItemUI::create(this, host);
        // The second panel only carries the outgoing picture during a slide, so it stays disabled
        // until move() enables it.
        if (i == 1 && host) host->setEnabled(false);
    }
    getData();
}

// Stops the timer before the records are cleared, since showCollectTime() reads them, and ends the
// production sound that showMineInfo() may have started.
void MineScene::onExit()
{
    unschedule(kCollectTimeKey);
    mine_model.clear(m_mineList);
    SoundMgr::stopFmodForegroundMusic();
    UIElement::onExit();
}

// Gives null for an index outside the list, such as -1 or 4 with four slots, so callers test the
// result instead of the index.
MineItem* MineScene::slotAt(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(m_mineList.size())) return nullptr;
    return m_mineList[static_cast<size_t>(slot)];
}

// The cast holds because m_views is filled from MineItemUI::create() alone; the result is null
// when the view could not be made or is gone.
MineItemUI* MineScene::getShownView() const
{
    return static_cast<MineItemUI*>(m_views[0].get());
}

// The reply reads m_selected when it arrives, not when the request is sent, so a selection made in
// between is the one shown.
void MineScene::getData()
{
    engine::WeakRef<BaseElement> self(this);
    mine_model.getMineList(m_mineList, [self] {
        auto* scene = static_cast<MineScene*>(self.get());
        if (!scene) return;
        scene->showMineList();
        scene->showMineInfo(scene->m_selected);
    });
}

void MineScene::showMineList()
{
    for (int i = 0; i < static_cast<int>(m_mineList.size()); ++i) updateItem(i);
}

void MineScene::updateItem(int slot)
{
    // Slots count from 0 but the panel names from 1: slot 0 is drawn into "panel_mine_item_1".
    inflateItemToPanel(slot, findWidgetByName(Util::createString("panel_mine_item_%d", slot + 1)));
}

// Rebuilds the small icon from nothing instead of patching it, so nothing of the slot's former
// state is left over. An index without a record or a missing panel leaves the screen as it is.
void MineScene::inflateItemToPanel(int slot, engine::ui::Widget* panel)
{
    MineItem* item = slotAt(slot);
    if (!item || !panel) return;
    panel->removeAllChildren();
    // The old icon went with the panel's children, and an empty slot gets no new one, so the
    // reference is reset here for both cases.
    m_slotIcons[slot] = nullptr;
    engine::ui::Widget* view = FileCache::createWidget(kSlotLayout);
    if (!view) return;
    panel->addChild(view);
    setImage(view->findWidgetByName("image_mine"), MineModel::getImage(item->mineId, item->mineLevel, true, false));
    engine::ui::Widget* selected = view->findWidgetByName("image_selected");
    // The highlighted picture is loaded for the selected slot alone; the others just hide the
    // widget.
    if (slot == m_selected) setImage(selected, MineModel::getImage(item->mineId, item->mineLevel, false, true));
    feature::setShown(selected, slot == m_selected);
    engine::ui::Widget* name = view->findWidgetByName("image_name");
    engine::ui::Widget* icon = view->findWidgetByName("panel_mine_icon");
    engine::ui::Widget* production = view->findWidgetByName("text_mine_production");
    engine::ui::Widget* lock = view->findWidgetByName("image_lock");
    engine::ui::Widget* lockText = view->findWidgetByName("text_level_lock");
    // Status 0 is a slot with nothing built. It shows either the lock with the reason that
    // isLock() wrote into message, or, when open, neither, and returns before the code that needs
    // a mineId.
    if (item->status == 0) {
        feature::setShown(name, false);
        feature::setShown(icon, false);
        feature::setShown(production, false);
        std::string message;
        const bool locked = mine_model.isLock(slot, message);
        feature::setShown(lock, locked);
        feature::setShown(lockText, locked);
        if (locked) setWidgetText(lockText, message);
        return;
    }
    feature::setShown(lock, false);
    feature::setShown(lockText, false);
    feature::setShown(name, true);
    setImage(name, MineModel::getNameImage(item->mineId));
    feature::setShown(icon, true);
    m_slotIcons[slot] = feature::plainIcon(this, icon, item->mineId);
    feature::setShown(production, true);
    setWidgetText(production, mine_model.getProductionStr(item->mineId, item->mineLevel, item->mineStar));
}

void MineScene::showStar(int star)
{
    MineInfoDialog::showStar(this, star);
}

// Redraws the details, the sound, the timer and the large view for one slot. It is safe to repeat
// for the same slot, which the replies and the view's callback rely on.
void MineScene::showMineInfo(int slot)
{
    MineItem* item = slotAt(slot);
    if (!item) return;
    engine::ui::Widget* shown = findWidgetByName("panel_mine_info_show");
    engine::ui::Widget* hidden = findWidgetByName("panel_mine_info_hide");
    // Stopped first for both branches: an empty slot must not keep the count-down of the slot
    // shown before it.
    unschedule(kCollectTimeKey);
    if (item->status == 0) {
        setWidgetText(findWidgetByName("text_mine_name"), "未建造");
        feature::setShown(shown, false);
        feature::setShown(hidden, true);
    } else {
        setWidgetText(findWidgetByName("text_mine_name"), MineModel::getName(item->mineId));
        feature::setShown(shown, true);
        feature::setShown(hidden, false);
        // A living product icon is given the new item; a second one is not stacked into the same
        // panel.
        if (auto* icon = static_cast<MaterialIcon*>(m_productIcon.get()))
            icon->setItemName(item->mineId, 0);
        else
            m_productIcon = feature::plainIcon(this, findWidgetByName("panel_icon_mine_main"), item->mineId);
        setWidgetNumber(findWidgetByName("text_mine_level"), item->mineLevel, "LV%d");
        showStar(item->mineStar);
        setWidgetText(findWidgetByName("text_mine_production_main"),
                      mine_model.getProductionStr(item->mineId, item->mineLevel, item->mineStar));
        setWidgetText(findWidgetByName("text_remain_time"), Util::getRemainTimeHMS(item->collectTime));
        schedule([this](float dt) { showCollectTime(dt); }, 1.0f, kCollectTimeKey);
    }
    // Only the low four bits of the status choose the sound: 2 and 18 both give 2 and play, 3 does
    // not. A kind that soundByKind() does not know gives "", which stops the music like an idle
    // slot.
    const std::string music =
        (item->status & 15) == 2
            ? MineItemUI::soundByKind(item->mineId, "sfx/producingoil", "sfx/producingcoin", "sfx/producingenergy")
            : std::string();
    if (music.empty())
        SoundMgr::stopFmodForegroundMusic();
    else
        SoundMgr::playFmodForegroundMusic(music);
    MineItemUI* view = getShownView();
    if (!view) return;
    engine::WeakRef<BaseElement> self(this);
    // Codes 1 to 3 each redraw the selected slot. showMineInfo() hands the view this callback
    // again, so the next event is heard too.
    view->setItemData(item, [self](int code) {
        auto* scene = static_cast<MineScene*>(self.get());
        if (!scene || code < 1 || code > 3) return;
        scene->updateItem(scene->m_selected);
        scene->showMineInfo(scene->m_selected);
    });
}

// Runs each second for the selected slot and reloads the list once its wait is over. Output is
// timed by collectTime, a build or upgrade by cdtime, so the status decides which one counts.
void MineScene::showCollectTime(float)
{
    MineItem* item = slotAt(m_selected);
    if (!item) return;
    setWidgetText(findWidgetByName("text_remain_time"), Util::getRemainTimeHMS(item->collectTime));
    const int now = Util::getCurrTime();
    const bool produced = MineModel::isMining(item->status) && timeIsUp(item->collectTime, now);
    const bool built =
        (MineModel::isBuilding(item->status) || MineModel::isUpgrading(item->status)) && timeIsUp(item->cdtime, now);
    if (!produced && !built) return;
    // Stopped before the request, or every further second until the reply would send another. The
    // reply's showMineInfo() starts the timer again.
    unschedule(kCollectTimeKey);
    getData();
}

void MineScene::onClicked(const std::string& widgetName)
{
    const int count = static_cast<int>(m_mineList.size());
    // An empty list would make the % below divide by zero.
    if (count == 0) return;
    if (widgetName == "btn_right") {
        m_target = (m_selected + 1) % count;
        move(false, m_selected, m_target);
        return;
    }
    if (widgetName == "btn_left") {
        // Adding count before the subtraction keeps the left operand from going negative: from
        // slot 0 of 4 it is (0 + 4 - 1) % 4 = 3. To the right, slot 3 wraps to (3 + 1) % 4 = 0.
        m_target = (m_selected + count - 1) % count;
        move(true, m_selected, m_target);
        return;
    }
    for (int i = 0; i < count; ++i)
        if (widgetName == Util::createString("panel_mine_item_%d", i + 1)) clickedItem(i);
}

void MineScene::clickedItem(int slot)
{
    if (slot == m_selected) return;
    m_target = slot;
    // A lower slot comes in from the left, a higher one from the right, matching the order of the
    // small icons.
    move(slot < m_selected, m_selected, slot);
}

// Slides the old slot out in the second panel while the first brings in the new one. The caller
// must set m_target beforehand, because actionMoveDone() selects that and not the argument to.
// Without the panels or views the selection changes at once, with no slide.
void MineScene::move(bool fromLeft, int from, int to)
{
    engine::ui::Widget* first = findWidgetByName("panel_mine_item_ui_1");
    engine::ui::Widget* second = findWidgetByName("panel_mine_item_ui_2");
    auto* shown = static_cast<MineItemUI*>(m_views[0].get());
    auto* old = static_cast<MineItemUI*>(m_views[1].get());
    if (!first || !second || !shown || !old) {
        actionMoveDone();
        return;
    }
    const float w = first->getContentSize().width;
    // With fromLeft and a width of 640, s is -1: the first panel starts at -640, both move by
    // +640, and the first ends at 0 and the second at 640.
    const float s = fromLeft ? -1.0f : 1.0f;
    second->setEnabled(true);
    second->setVisible(true);
    second->setPositionX(0);
    // Both views get no callback while they slide; showMineInfo() sets it again on the first view
    // after the selection has changed.
    old->setItemData(slotAt(from), nullptr);
    first->setPositionX(s * w);
    shown->setItemData(slotAt(to), nullptr);
    // A tap during a slide cancels the running one together with its actionMoveDone(), so
    // m_selected is still the slot from before both taps.
    second->stopAllActions();
    first->stopAllActions();
    second->runAction(engine::MoveBy::create(kSlideTime, engine::Vec2(-s * w, 0)));
    engine::WeakRef<BaseElement> self(this);
    first->runAction(engine::Sequence::create(engine::MoveBy::create(kSlideTime, engine::Vec2(-s * w, 0)),
                                              engine::CallFunc::create([self] {
                                                  if (auto* scene = static_cast<MineScene*>(self.get()))
                                                      scene->actionMoveDone();
                                              }),
                                              nullptr));
}

// Puts the panels back to rest: the second disabled and the first at exactly 0, whatever the
// slide's steps added up to. The selection changes after that.
void MineScene::actionMoveDone()
{
    if (engine::ui::Widget* second = findWidgetByName("panel_mine_item_ui_2")) second->setEnabled(false);
    if (engine::ui::Widget* first = findWidgetByName("panel_mine_item_ui_1")) first->setPositionX(0);
    selectedItem(m_target);
}

void MineScene::selectedItem(int slot)
{
    if (slot == m_selected || !slotAt(slot)) return;
    const int old = m_selected;
    // Set before the two updateItem() calls, since inflateItemToPanel() compares with it: the old
    // slot then loses its highlight and the new one gains it.
    m_selected = slot;
    updateItem(old);
    updateItem(slot);
    showMineInfo(slot);
}
