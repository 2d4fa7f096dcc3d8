/*
 * Sends the top-up and VIP requests and hands each reply to a callback as plain values. VIP data
 * is the exception: it is written to the player cache, and its callback merely tells that this is
 * done. A payment runs through getChargeInfo(), whose order id is what uploadChargeResult() and
 * queryChargeResult() take afterwards. charge() needs no order, just the offer's id.
 */
#include "System/Model/ChargeModel.h"

#include "Base/App/Util.h"
#include "Base/App/Network/NetworkManager.h"
#include "System/Model/PlayerVarData.h"
#include "System/Network/protobuf/PropMessage.pb.h"
#include "System/Network/protobuf/RoleMessage.pb.h"

namespace {
constexpr const char* kClass = "ChargeModel";

NetworkManager* net()
{
    return NetworkManager::getInstance();
}
} // namespace

ChargeModel* ChargeModel::getInstance()
{
    static ChargeModel instance;
    return &instance;
}

void ChargeModel::getVipInfo(DoneFn fn)
{
    // The handler holds its own copy of fn, so the caller's may be gone when the reply comes.
    net()->postRequst<userdata::VipInfoResponse>(10030, [fn](const userdata::VipInfoResponse& resp) {
        service::logDone(kClass, "getVipInfo");
        PlayerVarData* player = PlayerVarData::getInstance();
        player->vipLevel = resp.viplevel();
        player->powerCdTime = resp.powercdtime();
        player->powerBoughtTimes = resp.powerboughttimes();
        player->powerBuytimes = resp.powerbuytimes();
        // Absent optional fields read as 0.
        player->sumDiamond = resp.sumdiamond();
        player->sumAmount = resp.sumamount();
        // Runs after the cache is written, so fn can read the new values there. An empty fn is
        // fine and still refreshes the cache.
        if (fn) fn();
    });
}

void ChargeModel::getChargeList(ListFn fn)
{
    userdata::ChargeInfoRequest req;
    req.set_moneytype("rmb");
    using Resp = userdata::ChargeInfoResponse;
    net()->postRequst<userdata::ChargeInfoRequest, Resp>(
        10016, req,
        service::listReply<Resp>(kClass, "getChargeList", fn, [](ServiceList<ChargeItem>& list, const Resp& resp) {
            // One new record per offer in the reply. The fields are copied over, so the records do
            // not depend on the message afterwards.
            service::appendFrom(list, resp.charges(), resp.charges_size(),
                                [](ChargeItem& item, const userdata::ChargeItem& msg) {
                                    item.chargeId = msg.chargeid();
                                    item.baseDiamond = msg.basediamond();
                                    item.baseDiamondDesc = msg.basediamonddesc();
                                    item.presentDiamondDesc = msg.presentdiamonddesc();
                                    item.first = msg.first();
                                    item.money = msg.money();
                                    item.moneyDesc = msg.moneydesc();
                                });
        }));
}

void ChargeModel::getChargeInfo(const std::string& chargeId, const std::string& channel, OrderFn fn)
{
    userdata::ChargeOrderRequest req;
    req.set_chargeid(chargeId);
    req.set_channel(channel);
    net()->postRequst<userdata::ChargeOrderRequest, userdata::ChargeOrderResponse>(
        10100, req, [fn](const userdata::ChargeOrderResponse& resp) {
            service::logDone(kClass, "getChargeInfo");
            // Keep the order id: the later upload and query identify the payment by it.
            if (fn) fn(resp.orderid(), resp.money());
        });
}

void ChargeModel::uploadChargeResult(const std::string& orderid, const std::string& result, DoneFn fn)
{
    userdata::UploadChargeResultRequest req;
    req.set_orderid(orderid);
    req.set_result(result);
    // The clock is read at this call, not passed in, so a delayed upload reports a later payment
    // time.
    req.set_payedtime(Util::getCurrTime());
    net()->postRequst(10102, req, service::doneReply(kClass, "uploadChargeResult", fn));
}

void ChargeModel::queryChargeResult(const std::string& orderid, const std::string& thirdOrderid, ResultFn fn)
{
    userdata::OrderResultRequest req;
    req.set_orderid(orderid);
    req.set_thirdorderid(thirdOrderid);
    net()->postRequst<userdata::OrderResultRequest, userdata::OrderResultResponse>(
        10101, req, [fn](const userdata::OrderResultResponse& resp) {
            service::logDone(kClass, "queryChargeResult");
            // The server's word is translated here, so callers deal with ResultCode values alone.
            if (fn) fn(getChargeResult(resp.result()));
        });
}

void ChargeModel::charge(const std::string& chargeId, DoneFn fn)
{
    userdata::DiamondBuyRequest req;
    req.set_chargeid(chargeId);
    // The reply is read by nothing here: its effects come in the side lists.
    net()->postRequst<userdata::DiamondBuyRequest, userdata::DiamondBuyResponse>(
        10015, req, [fn](const userdata::DiamondBuyResponse&) {
            service::logDone(kClass, "charge");
            // Tells that the reply has arrived and carries no outcome.
            if (fn) fn();
        });
}

int ChargeModel::getChargeResult(const std::string& word)
{
    // An order the server has already processed counts as a success, so asking again about a
    // finished order does not look like a failure.
    if (word == "success" || word == "processed") return kSuccess;
    if (word == "cancel") return kCancel;
    if (word == "timeout") return kTimeout;
    // Unknown words and an empty one end here, so a caller cannot tell them from a real failure:
    // "pending" gives 2, and so does "Success" with a capital.
    return kFailed;
}

void ChargeModel::clear(ServiceList<ChargeItem>& list)
{
    // The one-argument form is enough because a ChargeItem holds no list of its own.
    service::freeAll(list);
}
