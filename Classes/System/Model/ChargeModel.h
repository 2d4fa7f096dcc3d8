#pragma once
// Request service of top-ups and of the VIP state: the offers, the order
// before a payment, the payment's outcome, the final result of an order, the
// player's VIP and spending values, and the server's result words. Stateless;
// game thread only.

#include <functional>
#include <string>

#include "System/Model/ServiceList.h"

struct ChargeItem {
    std::string chargeId;
    int baseDiamond = 0;
    std::string baseDiamondDesc;
    std::string presentDiamondDesc;
    bool first = false;
    int money = 0;
    std::string moneyDesc;
};

class ChargeModel {
public:
    // Result codes of a payment query.
    enum ResultCode { kSuccess = 1, kFailed = 2, kCancel = 3, kTimeout = 5 };

    using DoneFn = std::function<void()>;
    using ListFn = std::function<void(ServiceList<ChargeItem>&)>;
    using OrderFn = std::function<void(const std::string& orderid, int money)>;
    using ResultFn = std::function<void(int code)>;

    static ChargeModel* getInstance();

    // 10030: the six VIP and spending values of the player cache, then fn.
    void getVipInfo(DoneFn fn);
    void getChargeList(ListFn fn);                                                           // 10016, money type "rmb"
    void getChargeInfo(const std::string& chargeId, const std::string& channel, OrderFn fn); // 10100
    // 10102, with the payment time of the game clock.
    void uploadChargeResult(const std::string& orderid, const std::string& result, DoneFn fn);
    // 10101; both ids are sent, also when empty.
    void queryChargeResult(const std::string& orderid, const std::string& thirdOrderid, ResultFn fn);
    void charge(const std::string& chargeId, DoneFn fn); // 10015

    // "success" and "processed" 1, "cancel" 3, "timeout" 5, anything else 2
    // (compared exactly).
    static int getChargeResult(const std::string& word);

    void clear(ServiceList<ChargeItem>& list);

private:
    ChargeModel() = default;
};
