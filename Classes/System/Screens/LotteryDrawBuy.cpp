/*
 * Runs a lottery draw and reveals its prizes one after another. draw() clears the slots and asks
 * the server; the reply stores the prizes and calls show(), which plays the effect in two stages
 * and then fills hidden slots. From there startAnimation() and showAnimation() work through
 * m_revealIndex: each flight ends in animationDone(), which advances the index and schedules the
 * next step, until an index past the end brings the buy button back. The effect and reveal steps
 * have keys, so a new draw or cleanup() can cancel them before the icons they use are dropped.
 */
#include "System/Screens/LotteryDrawBuy.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/ItemTables.h"
#include "Base/App/SoundMgr.h"
#include "Base/App/Util.h"
#include "Base/Element/LuaCallerElement.h"
#include "System/Model/ItemsModel.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/OpenInWorld.h"
#include "System/UI/PlaneSelectElement.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/Log.h"
#include "engine/ui/LayoutReader.h"

namespace {

const char* const kDialog = "scenes2/lotteryDrawBuy";
const char* const kPrizeLayout = "ui/lotteryDrawBuyItem.ExportJson";
const char* const kRefreshKey = "lottery_free_time";
const char* const kEffectKey = "lottery_effect";
const char* const kRevealKey = "lottery_reveal";
// "_debris" and the like: a fragment's name is its plane's and 7 more characters.
constexpr size_t kFragmentSuffix = 7;
constexpr int kConvertedCount = 10;

enum PrizeType { kPlane = 1, kPlaneFragments = 2, kWingman = 14, kWingmanFragments = 15 };

// Opens the dialog on the parent's root element when it has one, else on the parent itself. On a
// false result the caller has to continue the reveal itself.
bool openPlaneGet(BaseElement* parent, const std::string& plane, const std::string& note,
                  const std::function<void()>& done)
{
    BaseElement* root = parent;
    if (auto* screen = dynamic_cast<UIElement*>(parent))
        if (BaseElement* top = screen->getRoot()) root = top;
    return PlaneSelectElement::showPlaneGetDialog(root, plane, note, done) != nullptr;
}

LotteryDrawBuy::PlaneGetFn& planeGet()
{
    static LotteryDrawBuy::PlaneGetFn open = &openPlaneGet;
    return open;
}

} // namespace

LotteryDrawBuy* LotteryDrawBuy::showDialog(int price, bool single, const FreeTimeFn& onClose)
{
    auto* dialog = openInRunningWorld<LotteryDrawBuy>(kDialog, "this", "LotteryDrawBuy");
    if (dialog) dialog->setData(price, single, onClose);
    return dialog;
}

void LotteryDrawBuy::setPlaneGetDialog(const PlaneGetFn& open)
{
    // An empty function restores the built-in dialog, so the stored opener can be called without a
    // check.
    planeGet() = open ? open : PlaneGetFn(&openPlaneGet);
}

bool LotteryDrawBuy::showPlaneGetDialog(BaseElement* parent, const std::string& plane, const std::string& note,
                                        const std::function<void()>& done)
{
    return planeGet()(parent, plane, note, done);
}

LotteryDrawBuy::~LotteryDrawBuy()
{
    ShopModel::clear(m_prizes);
}

void LotteryDrawBuy::setData(int price, bool single, const FreeTimeFn& onClose)
{
    m_price = price;
    m_single = single;
    m_onClose = onClose;
    show();
    if (engine::ui::Widget* hint = findWidgetByName("label_plane_hint")) hint->setVisible(false);
    draw(m_single);
}

void LotteryDrawBuy::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    if (BaseElement* effect = findElementByIName("drawEffect")) effect->setVisible(false);
    hideButton(true);
    show();
}

void LotteryDrawBuy::onApplyInitParam(const std::string& name, int op, const Param& value)
{
    if (name != "buyOne") {
        UIElement::onApplyInitParam(name, op, value);
        return;
    }
    // A value of 1 picks a single draw, any other value ten. The parameter then acts like a press
    // of the button, cost check included.
    m_single = value.intValue == 1;
    show();
    onClicked("btn_buy");
}

void LotteryDrawBuy::onClicked(const std::string& widgetName)
{
    UIElement::onClicked(widgetName);
    if (widgetName != "btn_buy") return;
    // A draw the dialog shows as free needs no diamonds (as on the hub).
    if (!isFreeNow() && !diamondCostCheck(m_price)) return;
    if (engine::ui::Widget* hint = findWidgetByName("label_plane_hint")) hint->setVisible(false);
    draw(m_single);
}

void LotteryDrawBuy::cleanup()
{
    // The timers stop before the prizes and icons go, since the reveal steps index both lists.
    unschedule(kEffectKey);
    unschedule(kRevealKey);
    ShopModel::clear(m_prizes);
    m_icons.clear();
    m_labels.clear();
    // A negative m_freeTime counts as no time to report; draw() stores one only from a single
    // draw's reply. The member is emptied before the call, so a repeated cleanup() does not report
    // twice.
    if (m_onClose && m_freeTime >= 0) {
        const FreeTimeFn callback = m_onClose;
        m_onClose = nullptr;
        callback(m_freeTime);
    }
    UIElement::cleanup();
}

void LotteryDrawBuy::hideButton(bool hide)
{
    if (engine::ui::Widget* area = findWidgetByName("panel_btn_buy")) area->setEnabled(!hide);
}

void LotteryDrawBuy::showButton()
{
    setWidgetText(findWidgetByName("text_btn_buy"), m_single ? "再买一次" : "再买十次");
    // Prize i lands in m_slots[i]. A single draw uses only container 3; ten use containers 1 to
    // kTenSlots, with absent ones skipped.
    m_slots.clear();
    if (m_single) {
        if (engine::ui::Widget* slot = findWidgetByName("panel_icon_container_3")) m_slots.push_back(slot);
        return;
    }
    for (int i = 1; i <= kTenSlots; ++i)
        if (engine::ui::Widget* slot = findWidgetByName(Util::createString("panel_icon_container_%d", i)))
            m_slots.push_back(slot);
}

void LotteryDrawBuy::show()
{
    showButton();
    setWidgetNumber(findWidgetByName("text_price"), m_price);
    if (engine::ui::Widget* refreshText = findWidgetByName("text_refresh")) refreshText->setVisible(false);
    // Without a bought count there is nothing to reveal. With one, each call replays the effect
    // and the whole reveal, so show() is more than a repaint.
    if (m_boughtCount == 0) {
        setWidgetText(findWidgetByName("text_bought_props"), "");
        return;
    }
    hideButton(true);
    showAnimation1();
}

void LotteryDrawBuy::buyOne()
{
    draw(true);
}

void LotteryDrawBuy::buyTen()
{
    draw(false);
}

void LotteryDrawBuy::draw(bool single)
{
    // The slots' icons go with their children; no step of an older reveal
    // may reach them.
    unschedule(kEffectKey);
    unschedule(kRevealKey);
    m_icons.clear();
    m_labels.clear();
    for (engine::ui::Widget* slot : m_slots) slot->removeAllChildren();
    setWidgetText(findWidgetByName("text_bought_props"), "");
    engine::WeakRef<BaseElement> self(this);
    auto reply = [self, single](int cdtime, const std::string& propid, int count, int index, const std::string& planeId,
                                ServiceList<LotteryPropItem>& prizes) {
        auto* dialog = dynamic_cast<LotteryDrawBuy*>(self.get());
        if (!dialog) {
            // The reply owns the prizes it receives, so it frees them when the dialog has gone in
            // the meantime.
            ShopModel::clear(prizes);
            return;
        }
        if (single) dialog->m_freeTime = cdtime;
        dialog->m_boughtItem = propid;
        dialog->m_boughtCount = count;
        dialog->m_cellIndex = index;
        dialog->m_cellFlag = index >= 0;
        dialog->m_planeId = planeId;
        // The old prizes are freed before the list that refers to them is overwritten. The fields
        // have to be set before show(), which starts the reveal from them.
        ShopModel::clear(dialog->m_prizes);
        dialog->m_prizes = prizes;
        dialog->show();
        if (single) {
            // This has to follow show(), which writes the plain price and hides the count-down;
            // refresh() then puts up the free text or the remaining time.
            dialog->refresh(0.0f);
            dialog->schedule([dialog](float dt) { dialog->refresh(dt); }, 1.0f, kRefreshKey);
        }
    };
    if (single)
        ShopModel::drawLotteryOne(reply);
    else
        ShopModel::drawLotteryTen(reply);
}

bool LotteryDrawBuy::isFreeNow() const
{
    // 0 means free now; otherwise the time must have passed, so 1000 is not yet free at 1000 but
    // is at 1001. Ten draws are never free.
    return m_single && m_freeTime >= 0 && (m_freeTime == 0 || m_freeTime < Util::getCurrTime());
}

void LotteryDrawBuy::refresh(float)
{
    engine::ui::Widget* refreshText = findWidgetByName("text_refresh");
    if (isFreeNow()) {
        if (refreshText) refreshText->setVisible(false);
        setWidgetText(findWidgetByName("text_price"), "本次免费");
        return;
    }
    if (refreshText) refreshText->setVisible(true);
    setWidgetText(refreshText, Util::getRemainTimeHMS(m_freeTime) + "后免费");
}

void LotteryDrawBuy::showAnimation1()
{
    if (BaseElement* effect = findElementByIName("drawEffect")) {
        effect->setVisible(true);
        effect->playAm(0, 0);
    }
    scheduleOnce([this](float dt) { showAnimation2(dt); }, kEffectTime, kEffectKey);
}

void LotteryDrawBuy::showAnimation2(float)
{
    if (BaseElement* effect = findElementByIName("drawEffect")) effect->playAm(1, 0);
    showAnimation3();
}

void LotteryDrawBuy::showAnimation3()
{
    setWidgetText(findWidgetByName("text_bought_props"),
                  Util::createString("成功购买%s%d个，赠送以上物品", ItemsModel::getDisplayName(m_boughtItem).c_str(),
                                     m_boughtCount));
    m_icons.clear();
    m_labels.clear();
    for (size_t i = 0; i < m_prizes.size() && i < m_slots.size(); ++i) {
        // Each slot is filled while hidden and shown by showAnimation() when its turn comes. The
        // loop stops at the shorter list, so surplus prizes get no slot.
        m_slots[i]->setVisible(false);
        inflateItemToPanel(static_cast<int>(i), m_slots[i]);
    }
    m_revealIndex = 0;
    scheduleOnce([this](float dt) { startAnimation(dt); }, 0.0f, kRevealKey);
}

void LotteryDrawBuy::inflateItemToPanel(int index, engine::ui::Widget* slot)
{
    slot->removeAllChildren();
    engine::ui::Widget* content = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(kPrizeLayout);
    if (!content) return;
    slot->addChild(content);
    const LotteryPropItem* prize = m_prizes[index];
    if (MaterialIcon* icon =
            MaterialIcon::create(this, engine::ui::Widget::seekWidgetByName(content, "panel_icon_prop"))) {
        icon->setItemName(prize->propid, prize->count);
        // showAnimation() looks the icon up by prize index, so icons must be added in prize order.
        m_icons.push_back(icon);
    }
    if (engine::ui::Widget* name = engine::ui::Widget::seekWidgetByName(content, "text_prop_name")) {
        setWidgetText(name, ItemsModel::getDisplayName(prize->propid));
        name->setVisible(false);
        m_labels.push_back(name);
    }
}

void LotteryDrawBuy::startAnimation(float)
{
    const int index = m_revealIndex;
    if (index < 0 || index >= static_cast<int>(m_prizes.size())) {
        // Past the last prize, for example index 10 of 10, showAnimation() finds no icon either
        // and enables the buy area.
        showAnimation(index);
        return;
    }
    const LotteryPropItem* prize = m_prizes[index];
    // A prize the item table lacks is revealed as an ordinary item.
    const ItemData* row = GameData::getInstance()->getItemDataByName(prize->propid);
    const int type = row ? row->type : 0;
    engine::WeakRef<BaseElement> self(this);
    // Resumes the reveal at the same index once the plane-get dialog is done. The weak reference
    // covers a call that comes after this dialog has gone.
    auto next = [self, index] {
        if (auto* dialog = dynamic_cast<LotteryDrawBuy*>(self.get())) dialog->showAnimation(index);
    };
    if (type == kPlane || type == kWingman) {
        if (!showPlaneGetDialog(this, prize->propid, "", next)) {
            engine::logError("LotteryDrawBuy: no plane-get dialog for %s", prize->propid.c_str());
            // Without a dialog nothing would call next, and the reveal would stop with the buy
            // area still disabled.
            next();
        }
        return;
    }
    // Ten or more fragments of a plane or wingman the player already owns are announced as the
    // whole one, with a note on the conversion; 9 fragments, or an unowned one, fly in directly.
    // The length test keeps the subtraction below from wrapping and the name from being empty: 13
    // characters leave 6.
    if ((type == kPlaneFragments || type == kWingmanFragments) && prize->count >= kConvertedCount &&
        prize->propid.size() > kFragmentSuffix) {
        const std::string plane = prize->propid.substr(0, prize->propid.size() - kFragmentSuffix);
        if (ItemsModel::getCount(plane) >= 1) {
            const char* kind = type == kPlaneFragments ? "战机" : "子机";
            const std::string note = Util::createString("您抽到的%s将转化成%d个碎片", kind, prize->count);
            if (!showPlaneGetDialog(this, plane, note, next)) {
                engine::logError("LotteryDrawBuy: no plane-get dialog for %s", plane.c_str());
                next();
            }
            return;
        }
    }
    showAnimation(index);
}

void LotteryDrawBuy::showAnimation(int index)
{
    if (index < 0 || index >= static_cast<int>(m_slots.size()) || index >= static_cast<int>(m_icons.size())) {
        hideButton(false);
        return;
    }
    SoundMgr::playFmodEffect("sfx/businessman");
    engine::ui::Widget* slot = m_slots[index];
    const engine::Vec2 home = slot->getPosition();
    engine::Vec2 start = home;
    if (engine::ui::Widget* from = findWidgetByName("panel_icon_container_start")) {
        start = from->getPosition();
        // Positions are relative to the parent, so with different parents the start point goes
        // through world space into the space of the slot's parent.
        if (from->getParent() != slot->getParent() && from->getParent() && slot->getParent())
            start = slot->getParent()->convertToNodeSpace(from->getParent()->convertToWorldSpace(start));
    }
    slot->setPosition(start);
    slot->setVisible(true);
    slot->runAction(engine::MoveTo::create(kFlyTime, home));
    engine::WeakRef<BaseElement> self(this);
    // The icon spins for as long as the slot flies, and the end of its sequence moves the reveal
    // on to the next prize.
    m_icons[index]->runAction(
        engine::Sequence::create(engine::RotateTo::create(kFlyTime, 720.0f), engine::CallFunc::create([self] {
                                     if (auto* dialog = dynamic_cast<LotteryDrawBuy*>(self.get()))
                                         dialog->animationDone();
                                 })));
}

void LotteryDrawBuy::animationDone()
{
    ++m_revealIndex;
    // Scheduling the step instead of calling it keeps it out of the action's callback and under
    // kRevealKey, where draw() and cleanup() can cancel it.
    scheduleOnce([this](float dt) { startAnimation(dt); }, 0.0f, kRevealKey);
}
