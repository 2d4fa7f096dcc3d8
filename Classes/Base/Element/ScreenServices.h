#pragma once
// What the screen element's class operations ask of higher layers: the
// confirmation dialog (a screen class), the player's items and VIP grade,
// the reward dialog, the top-up flow and the item-source dialog. The screen
// layer fills the table at start-up (ScreenServicesInstall in System/UI);
// without an entry the operation logs that it is missing and answers as if
// nothing could be done: no dialog, a failed check, no reward, no purchase.
// Game thread only.

#include <functional>
#include <string>

class BaseElement;
class ConfirmDialog;

struct ScreenServices {
    using Func = std::function<void()>;
    using ConfirmFunc = std::function<void(ConfirmDialog*)>;

    std::function<ConfirmDialog*(const std::string& message, const ConfirmFunc& onOk, const Func& onCancel)> confirm;
    std::function<ConfirmDialog*(const std::string& message, const Func& onOk, const Func& onCancel)> confirmAuto;
    std::function<ConfirmDialog*(const std::string& message, const Func& onOk)> confirmOne;
    std::function<bool(int cost, const Func& onCancel)> goldCostCheck;
    std::function<bool(int cost)> diamondCostCheck;
    std::function<bool(int cost)> tiliEnoughCheck;
    std::function<bool(const std::string& funcName)> vipMetCheck;
    std::function<void(const std::string& title, const std::string& message, const Func& onDone)> reward;
    std::function<void(const std::string& chargeId, const std::string& chargeText, const Func& onDone)> charge;
    std::function<void(const std::string& orderId, const std::string& thirdOrderId, int attempt, const Func& onDone)>
        queryChargeResult;
    std::function<BaseElement*(const std::string& itemName, const std::string& countText)> showItemSourceDlg;
    // The held count of an item ("（held/needed）" of the item-source dialog).
    std::function<int(const std::string& itemName)> heldCount;

    static ScreenServices& get();
    // Empties every entry (tests).
    static void reset();
};
