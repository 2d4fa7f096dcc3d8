// The screen element's class operations that reach higher layers go through
// ScreenServices; a missing entry is logged and answers "nothing done".
#include "Base/App/Util.h"
#include "Base/Element/ScreenServices.h"
#include "Base/Element/UIElement.h"
#include "engine/platform/Log.h"

namespace {

// The entry when it is filled; else a log line naming the operation.
template <typename F>
const F* service(const F& entry, const char* operation)
{
    // The pointer leads into the shared table, so the entry is called without a copy and callers
    // need one null test.
    if (entry) return &entry;
    engine::logError("UIElement::%s: the screen layer has not installed it", operation);
    return nullptr;
}

} // namespace

ScreenServices& ScreenServices::get()
{
    // Built on the first call and kept, so entries installed through this reference are the ones
    // the operations below find.
    static ScreenServices services;
    return services;
}

// Assigns a fresh table into the same object, so references obtained from get() stay valid and see
// the new entries.
void ScreenServices::reset()
{
    get() = ScreenServices();
}

ConfirmDialog* UIElement::confirm(const std::string& message, const ConfirmFunc& onOk, const Func& onCancel)
{
    const auto* f = service(ScreenServices::get().confirm, "confirm");
    // Null can mean a missing entry or the entry's own answer; with a missing entry neither
    // callback is run.
    return f ? (*f)(message, onOk, onCancel) : nullptr;
}

ConfirmDialog* UIElement::confirmAuto(const std::string& message, const Func& onOk, const Func& onCancel)
{
    const auto* f = service(ScreenServices::get().confirmAuto, "confirmAuto");
    return f ? (*f)(message, onOk, onCancel) : nullptr;
}

ConfirmDialog* UIElement::confirmOne(const std::string& message, const Func& onOk)
{
    const auto* f = service(ScreenServices::get().confirmOne, "confirmOne");
    return f ? (*f)(message, onOk) : nullptr;
}

// With no entry the answer is false, the same as a failed check, so the caller does not go ahead;
// onCancel is not run in that case.
bool UIElement::goldCostCheck(int cost, const Func& onCancel)
{
    const auto* f = service(ScreenServices::get().goldCostCheck, "goldCostCheck");
    return f && (*f)(cost, onCancel);
}

bool UIElement::diamondCostCheck(int cost)
{
    const auto* f = service(ScreenServices::get().diamondCostCheck, "diamondCostCheck");
    return f && (*f)(cost);
}

bool UIElement::tiliEnoughCheck(int cost)
{
    const auto* f = service(ScreenServices::get().tiliEnoughCheck, "tiliEnoughCheck");
    return f && (*f)(cost);
}

bool UIElement::vipMetCheck(const std::string& funcName)
{
    const auto* f = service(ScreenServices::get().vipMetCheck, "vipMetCheck");
    return f && (*f)(funcName);
}

// Shares the "reward" entry with rewardEx, so installing that one entry serves both forms.
void UIElement::reward(const Func& onDone)
{
    rewardEx(std::string(), std::string(), onDone);
}

// When the entry is missing, onDone is dropped without being run, so a caller must not rely on it
// alone to continue.
void UIElement::rewardEx(const std::string& title, const std::string& message, const Func& onDone)
{
    if (const auto* f = service(ScreenServices::get().reward, "reward")) (*f)(title, message, onDone);
}

void UIElement::charge(const std::string& chargeId, const std::string& chargeText, const Func& onDone)
{
    if (const auto* f = service(ScreenServices::get().charge, "charge")) (*f)(chargeId, chargeText, onDone);
}

void UIElement::queryChargeResult(const std::string& orderId, const std::string& thirdOrderId, int attempt,
                                  const Func& onDone)
{
    if (const auto* f = service(ScreenServices::get().queryChargeResult, "queryChargeResult"))
        (*f)(orderId, thirdOrderId, attempt, onDone);
}

BaseElement* UIElement::showItemSourceDlg(const std::string& itemName, const std::string& countText)
{
    const auto* f = service(ScreenServices::get().showItemSourceDlg, "showItemSourceDlg");
    return f ? (*f)(itemName, countText) : nullptr;
}

BaseElement* UIElement::showItemSourceDlg(const std::string& itemName, int needed)
{
    // A missing heldCount entry is logged under this operation's name and counts as 0, and the
    // dialog is still asked for. Holding 3 of 5 needed gives "（3/5）"; without the entry it reads
    // "（0/5）".
    const auto* held = service(ScreenServices::get().heldCount, "showItemSourceDlg");
    const int count = held ? (*held)(itemName) : 0;
    return showItemSourceDlg(itemName, Util::createString("（%d/%d）", count, needed));
}
