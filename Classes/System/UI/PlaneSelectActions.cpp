// The hangar's click handlers. Every request works on the plane by name and
// finds its model again on the reply; a reply whose screen went runs none of
// the screen's follow-ups. A failed request runs no reply handler at all.
#include <iterator>

#include "Base/App/SoundMgr.h"
#include "Base/App/Util.h"
#include "System/Model/PlaneEquipModel.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlanesVarData.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/PlayerVarData.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/GuideCenter.h"
#include "System/UI/PlaneEquipElement.h"
#include "System/UI/PlaneSelectElement.h"
#include "Base/Element/LuaCallerElement.h"
#include "System/Screens/DepotSaleConfirm.h"
#include "engine/base/WeakRef.h"

namespace {

const char* const kGoldShort = "Gold_Not_Enough";
// The points one skill-point purchase gives.
const int kSkillPointsPerPurchase = 10;
const char* const kSkillPointsFunc = "tip103";
const int kWingmanSystem = 8;

using Weak = engine::WeakRef<BaseElement>;

// The cast is unchecked, so pass only a reference made from a PlaneSelectElement. The result is
// null once the screen is gone.
PlaneSelectElement* alive(const Weak& self)
{
    return static_cast<PlaneSelectElement*>(self.get());
}

// True when the test refused the action: its text as a tip, or the gold offer.
bool refused(const std::string& test, int cost)
{
    // Empty text is how a plane's test says yes.
    if (test.empty()) return false;
    if (test == kGoldShort)
        UIElement::goldCostCheck(cost);
    else
        UIElement::sendTip(test);
    return true;
}

// Allowed by the test and paid for: false after the tip or a gold offer.
bool affordable(const std::string& test, int cost)
{
    // The gold check runs only if the test passed, so a refusal brings one message and not two.
    return !refused(test, cost) && UIElement::goldCostCheck(cost);
}

} // namespace

void PlaneSelectElement::onClicked(const std::string& widgetName)
{
    UIElement::onClicked(widgetName);
    using Handler = void (PlaneSelectElement::*)();
    // Buttons whose handler takes no argument; the first match ends the click. The remaining names
    // are compared one by one below the loop.
    static const struct {
        const char* name;
        Handler handler;
    } kHandlers[] = {
        {"Button_up", &PlaneSelectElement::starLevelUp}, {"Button_up_grade", &PlaneSelectElement::showLevelUp},
        {"Button_break", &PlaneSelectElement::doBreak},  {"Button_exchange", &PlaneSelectElement::compoundPlane},
        {"Button_refine", &PlaneSelectElement::refine},  {"Button_askill_upgrade", &PlaneSelectElement::upActiveSkill},
        {"Button_left", &PlaneSelectElement::prev},      {"Button_right", &PlaneSelectElement::next},
    };
    for (const auto& entry : kHandlers) {
        if (widgetName != entry.name) continue;
        (this->*entry.handler)();
        return;
    }
    if (widgetName == "Button_add_debris") {
        addFragment(getRoot(), m_plane);
    } else if (widgetName.size() == 11 && widgetName.compare(0, 10, "Panel_item") == 0 && widgetName[10] >= '1' &&
               widgetName[10] <= '6') {
        // The size test comes first so that character 10 exists. "Panel_item" has 10 characters
        // and the digit follows: "Panel_item3" gives slot 2, and slots run from 0 to 5.
        showEquipUI(widgetName[10] - '1');
    } else if (widgetName == "Button_add_skill_point") {
        buySkillPoint();
    } else if (widgetName == "Panel_stone") {
        showSourceStone();
    } else if (widgetName == "panel_wingmanEquip") {
        showWingmen();
    }
}

// Tests and prices the step at the tap, then sends the request only from the question's callback.
// The model pointer is not kept across either wait; the name is, and the plane is looked up again
// each time.
void PlaneSelectElement::starLevelUp()
{
    PlaneModel* plane = m_plane;
    if (!plane || !affordable(plane->testCouldStarUp(), plane->getStarUpCost())) return;
    const int cost = plane->getStarUpCost();
    const std::string name = plane->getName();
    Weak self(this);
    confirmAuto(
        Util::createString("是否花费%d金币升级战机星级？", cost),
        [self, name] {
            PlaneModel* p = planes_model.getPlane(name);
            if (!p) return;
            // Taken just before the request, so that the tips in the reply show what the star-up
            // changed.
            p->savePropData();
            PlanesVarData::getInstance()->upStars(name, [self, name] {
                PlaneSelectElement* screen = alive(self);
                PlaneModel* up = planes_model.getPlane(name);
                if (!screen || !up) return;
                screen->sendUpTips(up->getChangedPropData());
                screen->startWatch("frame_star_up_effect");
                SoundMgr::playFmodEffect("sfx/starup");
            });
        },
        Func());
}

void PlaneSelectElement::compoundPlane()
{
    PlaneModel* plane = m_plane;
    if (!plane || refused(plane->testCouldCompound(), plane->getCompoundCost())) return;
    const int cost = plane->getCompoundCost();
    const std::string name = plane->getName();
    // A free exchange skips the gold check and the question. Its reply handler is null, so no
    // dialog is opened from here afterwards.
    if (cost <= 0) {
        PlanesVarData::getInstance()->compound(name, nullptr);
        return;
    }
    if (!goldCostCheck(cost)) return;
    Weak self(this);
    confirmAuto(
        Util::createString("是否花费%d金币兑换战机？", cost),
        [self, name] {
            PlanesVarData::getInstance()->compound(name, [self, name] {
                PlaneSelectElement* screen = alive(self);
                if (screen) showPlaneGetDialog(screen->getRoot(), name, "", nullptr);
            });
        },
        Func());
}

// Follows the same path as starLevelUp, but through confirm, whose callback receives the dialog so
// that the reply can close it.
void PlaneSelectElement::doBreak()
{
    PlaneModel* plane = m_plane;
    if (!plane || !affordable(plane->testCouldBreakUp(), plane->getBreakCost())) return;
    const int cost = plane->getBreakCost();
    const std::string name = plane->getName();
    Weak self(this);
    confirm(
        Util::createString("是否花费%d金币突破战机？", cost),
        [self, name](ConfirmDialog* dialog) {
            PlaneModel* p = planes_model.getPlane(name);
            if (!p) return;
            p->savePropData();
            Weak question(dialog);
            PlanesVarData::getInstance()->upBreaks(name, [self, question, name] {
                // Done before the result view opens, and also when the screen has gone. The weak
                // reference gives null if the dialog was already removed.
                if (auto* open = dynamic_cast<ConfirmDialog*>(question.get())) open->close();
                PlaneSelectElement* screen = alive(self);
                PlaneModel* up = planes_model.getPlane(name);
                if (screen && up) {
                    screen->sendUpTips(up->getChangedPropData());
                    // The model goes along as the view's model, and whether it has a break skill
                    // picks the layout.
                    screen->openView(up->getBreakSkill() ? "scenes/planeBreakUpSkill" : "scenes/planeBreakUp", up);
                }
                // Stands outside the check above, so the sound plays even when the screen or the
                // plane is gone.
                SoundMgr::playFmodEffect("sfx/upgrade");
            });
        },
        Func());
}

void PlaneSelectElement::upActiveSkill()
{
    PlaneModel* plane = m_plane;
    if (!plane) return;
    const std::string test = plane->testActiveSkillUp();
    if (test.empty())
        upSkill(plane->getName(), 0);
    else
        refused(test, plane->getActiveSkillCost());
}

void PlaneSelectElement::upSkill(const std::string& planeName, int skillIndex)
{
    // With no points left the tap turns into an offer to buy some. The upgrade is not sent after
    // the purchase, so the player has to tap again.
    if (PlayerVarData::getInstance()->skillPoints <= 0) {
        buySkillPoint();
        return;
    }
    PlanesVarData::getInstance()->upSkillGrade(planeName, skillIndex,
                                               [] { SoundMgr::playFmodEffect("sfx/playerlevelup"); });
}

void PlaneSelectElement::buySkillPoint()
{
    PlayerVarData* player = PlayerVarData::getInstance();
    const int left = player->skillBuyTimes;
    if (left <= 0) {
        sendTip("今日购买次数已用完");
        return;
    }
    const int price = player->buySkillDiamond;
    if (!diamondCostCheck(price)) return;
    const int bought = player->skillBoughtTimes;
    // The question shows the number of this purchase but the count left before it: with 2 bought
    // and 3 left it says the 3rd time, 3 remaining.
    confirm(
        Util::createString("是否花费%d钻石购买%d点技能点(第%d次,剩余%d次)", price, kSkillPointsPerPurchase, bought + 1,
                           left),
        [](ConfirmDialog* dialog) {
            // The VIP lock is looked at only once the player agrees. When it holds, no request is
            // sent and the question is not closed here.
            if (player_model.isVipFuncLocked(kSkillPointsFunc)) {
                vipMetCheck(kSkillPointsFunc);
                return;
            }
            Weak question(dialog);
            PlayerVarData::getInstance()->buySkillPoints([question] {
                if (auto* open = dynamic_cast<ConfirmDialog*>(question.get())) open->close();
            });
        },
        Func());
}

void PlaneSelectElement::addFragment(BaseElement*, PlaneModel* plane)
{
    if (!plane) return;
    showItemSourceDlg(plane->getDebrisItem(), "（" + plane->getDebrisStatus() + "）");
}

void PlaneSelectElement::showLevelUp()
{
    if (!m_plane) return;
    Weak self(this);
    // Handed to the import to run later, so the screen is looked up again, and the plane is the
    // one shown at that moment rather than at the tap.
    auto open = [self] {
        PlaneSelectElement* screen = alive(self);
        if (!screen) return;
        UIElement* view = screen->openView("scenes/planeLevelUp", screen->getPlane());
        if (!view) return;
        // The guide is checked when the view is removed. The screen's address is passed as a plain
        // number, and the listener itself does not use it.
        view->setOnRemoveListener([](BaseElement*) { GuideCenter::getInstance()->checkGuide(); },
                                  reinterpret_cast<intptr_t>(screen));
    };
    // The player's exp items go into the pool first (when there are any).
    DepotSaleConfirm::importAllExp(open);
}

void PlaneSelectElement::showEquipUI(int slot)
{
    PlaneModel* plane = m_plane;
    if (!plane) return;
    if (!plane->getIsOwned()) {
        sendTip("请先兑换战机");
        return;
    }
    PlaneEquipModel* equip = plane->getEquip(slot);
    if (!equip) return;
    // Equipment that cannot advance yet simply opens its screen; otherwise the advance is offered
    // first.
    if (!equip->getCouldBreak()) {
        doShowEquipUi(slot);
        return;
    }
    const int cost = equip->getBreakCompoundCost();
    Weak self(this);
    // Given to both the gold check and the question as their second callback. It holds the screen
    // weakly, since either may call it after the screen has gone.
    auto openSlot = [self, slot] {
        if (PlaneSelectElement* screen = alive(self)) screen->doShowEquipUi(slot);
    };
    if (!goldCostCheck(cost, openSlot)) return;
    const std::string name = plane->getName();
    confirmAuto(
        Util::createString("是否花费%d金币进阶装备？", cost),
        [self, name, slot] {
            PlaneModel* p = planes_model.getPlane(name);
            if (!p) return;
            p->savePropData();
            PlanesVarData::getInstance()->breakEquip(name, slot, [self, name] {
                PlaneSelectElement* screen = alive(self);
                PlaneModel* up = planes_model.getPlane(name);
                if (!screen || !up) return;
                sendTip("装备进阶成功！");
                screen->sendUpTips(up->getChangedPropData());
                SoundMgr::playFmodEffect("sfx/playerlevelup");
            });
        },
        openSlot);
}

// The order matters. The name is copied before the push, so nothing after it reads m_plane; the
// former equipment choice is reset before the new screen is created, and the slot is set last, on
// that screen.
void PlaneSelectElement::doShowEquipUi(int slot)
{
    if (!m_plane) return;
    const std::string name = m_plane->getName();
    PlaneEquipElement::resetPlaneEquip();
    if (auto* screen = dynamic_cast<PlaneEquipElement*>(pushScene("scenes/planeEqupment")))
        screen->setPlaneEquip(name, slot);
}

void PlaneSelectElement::refine()
{
    if (!m_plane) return;
    // Must precede the push, since the refining screen reads planes_model's refine plane while it
    // initialises.
    planes_model.setRefinePlane(m_plane);
    pushScene("scenes/planeRefine");
}

void PlaneSelectElement::showSourceStone()
{
    // Uses the index, brought up to date with the shown plane, rather than m_plane.
    PlaneModel* plane = indexedPlane();
    if (!plane) return;
    BaseElement* root = getRoot();
    if (!root) root = this;
    auto* view = dynamic_cast<UIElement*>(root->createElement("scenes/sourceStone", "world"));
    if (view) LuaCaller::callLuaTableFunc(view, "setall", plane->getName());
}

void PlaneSelectElement::showWingmen()
{
    // player_model decides the lock. The level named in the tip is fixed text, so a change to the
    // unlock level has to be made there too.
    if (player_model.isSystemLocked(kWingmanSystem)) {
        sendTip("玩家等级15级解锁子机系统");
        return;
    }
    PlaneModel* plane = indexedPlane();
    if (!plane || !plane->getIsOwned()) {
        sendTip("请先兑换该飞机再装备子机");
        return;
    }
    BaseElement* pushed = pushScene("scenes/wingmanEquip");
    // The scene is told its plane by name through its Lua table, which is possible only after the
    // push has created it.
    if (pushed) LuaCaller::callLuaTableFunc(pushed, "setall", plane->getName());
}
