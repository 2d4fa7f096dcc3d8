// Cost checks, rewards and the in-game purchase of the screen element's class
// operations (UIElement::goldCostCheck ... UIElement::charge). Each check
// answers at once: true to go ahead, or false after a confirmation that
// offers the way to get more.
#include "Base/App/Util.h"
#include "Base/Element/ScreenServices.h"
#include "System/Battle/World.h"
#include "System/Model/ChargeModel.h"
#include "System/Model/ItemModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/PlayerModel.h"
#include "System/Operation/TVXOp_SDK.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/RewardDialog.h"
#include "System/UI/ScreenSetup.h"
#include "engine/platform/Log.h"

namespace {

using Func = ScreenServices::Func;

const char* const kGoldExchange = "uic/goldExchange";
const char* const kChargeDialog = "scenes2/chargeDialog";
// Result queries after the first that an undecided answer may start.
const int kLastQueryAttempt = 3;

// A static inside the function is built on the first call, so an action can be installed even
// during static initialisation. The reference lets setBuyTili assign to the same object the
// stamina check reads.
std::function<void()>& buyTiliAction()
{
    static std::function<void()> action;
    return action;
}

int held(const char* key)
{
    return items_model.getItem(key)->getCount();
}

// The screen of that name in the running world at its centre ("this"
// placement), with the z order when it is not 0; nothing without a world.
void openInWorld(const char* name, int zOrder)
{
    World* world = World::getFromRunningScene();
    if (!world) return;
    BaseElement* screen = world->createElement(name, "this");
    if (!screen) return;
    const engine::Size& size = world->getContentSize();
    screen->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    if (zOrder != 0) screen->setLocalZOrder(zOrder);
}

// A two-button question whose OK closes the dialog and then runs `then`.
void offer(const std::string& message, const Func& then, const Func& onCancel)
{
    // The dialog from confirm does not close by itself, so OK has to close it, and does so before
    // the next screen opens. `then` is captured by value because the button is pressed after this
    // function has returned.
    UIElement::confirm(
        message,
        [then](ConfirmDialog* dialog) {
            dialog->close();
            if (then) then();
        },
        onCancel);
}

bool goldCostCheck(int cost, const Func& onCancel)
{
    const int have = held("gold");
    // Having exactly the cost is enough. With 300 held and a cost of 500 the question names the
    // missing 200 and the answer is false; buying gold does not resume the caller's action, which
    // has to be started and checked again.
    if (have >= cost) return true;
    offer(
        Util::createString("金币不足，还需要%d金币，是否购买金币?", cost - have), [] { openInWorld(kGoldExchange, 0); },
        onCancel);
    return false;
}

bool diamondCostCheck(int cost)
{
    const int have = held("diamond");
    // Works like the gold check, except that cancelling runs nothing and the charge screen is
    // raised to z order 20.
    if (have >= cost) return true;
    offer(
        Util::createString("钻石不足，还需要%d钻石，是否购买钻石？", cost - have),
        [] { openInWorld(kChargeDialog, 20); }, Func());
    return false;
}

bool tiliEnoughCheck(int cost)
{
    // The purchase action is looked up when OK is pressed, not when the question is asked, so one
    // installed in between still counts. An empty action only logs an error, since calling an
    // empty std::function would throw.
    const int have = held("tili");
    if (have >= cost) return true;
    offer(
        Util::createString("能量不足，还需要%d能量，是否购买能量？", cost - have),
        [] {
            if (buyTiliAction())
                buyTiliAction()();
            else
                engine::logError("tiliEnoughCheck: no stamina purchase is installed");
        },
        Func());
    return false;
}

bool vipMetCheck(const std::string& funcName)
{
    const int lock = player_model.getVipFuncLockGrade(funcName);
    const int grade = player_model.getVipGrade();
    // Grade 5 passes a lock of 3 and grade 2 is asked to reach VIP3. A lock below 1 is refused at
    // any grade.
    if (grade >= lock && lock >= 1) return true;
    offer(
        Util::createString("需要VIP%d，是否获取？", lock), [] { openInWorld(kChargeDialog, 0); }, Func());
    return false;
}

void reward(const std::string& title, const std::string& message, const Func& onDone)
{
    ModelList::Models* changed = items_model.getItemsChanged();
    // With nothing gained no dialog opens and onDone runs before this function returns; otherwise
    // it is left to the dialog's trigger. Callers must cope with both timings.
    if (!changed || changed->empty()) {
        if (onDone) onDone();
        return;
    }
    RewardDialog::showDialog(onDone, title, message);
}

void queryChargeResult(const std::string& orderId, const std::string& thirdOrderId, int attempt, const Func& onDone)
{
    // The ids and onDone are copied into the callback because the reply may come after this
    // function has returned.
    ChargeModel::getInstance()->queryChargeResult(orderId, thirdOrderId, [=](int code) {
        switch (code) {
        case ChargeModel::kSuccess:
            // The reward dialog gets no completion: onDone waits for the VIP info reply, not for
            // the player to close the dialog. The failed, cancelled and timed-out outcomes do not
            // call onDone.
            UIElement::reward(Func());
            ChargeModel::getInstance()->getVipInfo([onDone] {
                if (onDone) onDone();
            });
            return;
        case ChargeModel::kFailed: UIElement::sendTip("支付失败"); return;
        case ChargeModel::kCancel: UIElement::sendTip("支付取消"); return;
        default:
            // charge starts with attempt 0, so undecided answers to attempts 0, 1 and 2 each start
            // another query and attempt 3 gives up, four queries in all.
            if (attempt < kLastQueryAttempt)
                UIElement::queryChargeResult(orderId, thirdOrderId, attempt + 1, onDone);
            else
                UIElement::confirmOne("查询支付结果超时，稍候我们将邮件通知，或请联系客服人员", Func());
        }
    });
}

void charge(const std::string& chargeId, const std::string& chargeText, const Func& onDone)
{
    // The order comes first, because pay needs the order id and the amount that this reply
    // delivers.
    ChargeModel::getInstance()->getChargeInfo(
        chargeId, TVXOp_SDK::getChannel(), [=](const std::string& orderId, int money) {
            TVXOp_SDK::pay(chargeId, chargeText, money, orderId, [=](int code, const std::string& text) {
                switch (code) {
                // This code alone does not grant anything: it starts the result query, with the
                // payment text passed on as thirdOrderId, and reward and onDone depend on that
                // answer. 1001 and 1002 only report the order's outcome, and other codes are
                // ignored.
                case 1000: UIElement::queryChargeResult(orderId, text, 0, onDone); break;
                case 1001: ChargeModel::getInstance()->uploadChargeResult(orderId, "failed", nullptr); break;
                case 1002: ChargeModel::getInstance()->uploadChargeResult(orderId, "cancel", nullptr); break;
                default: break;
                }
            });
        });
}

} // namespace

namespace ScreenSetup {

void setBuyTili(const std::function<void()>& action)
{
    // Replaces the action set before; an empty function removes it.
    buyTiliAction() = action;
}

void installCostChecks()
{
    // The checks ask their questions through UIElement::confirm, so installConfirmations must also
    // have run before a check first fails.
    ScreenServices& s = ScreenServices::get();
    s.goldCostCheck = &goldCostCheck;
    s.diamondCostCheck = &diamondCostCheck;
    s.tiliEnoughCheck = &tiliEnoughCheck;
    s.vipMetCheck = &vipMetCheck;
    s.reward = &reward;
    s.charge = &charge;
    s.queryChargeResult = &queryChargeResult;
}

} // namespace ScreenSetup
