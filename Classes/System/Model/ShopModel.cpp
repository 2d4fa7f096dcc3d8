/*
 * Turns shop and lottery calls into server requests and their replies into heap records for the
 * caller. Most replies build a fresh list and hand it to the callback, which takes over the
 * records. A shop refresh differs: it writes into records the caller already holds, so it depends
 * on the liveness token of the caller's list. The clear overloads are the counterpart of the
 * builders and have to be called by whoever received the records, because destroying a ServiceList
 * frees only its pointers.
 */
#include "System/Model/ShopModel.h"

#include "Base/App/Util.h"
#include "Base/App/Network/NetworkManager.h"
#include "System/Model/PlayerModel.h"
#include "System/Network/protobuf/ShopMessage.pb.h"
#include "System/Network/protobuf/TreasureMessage.pb.h"
#include "System/Network/protobuf/PropMessage.pb.h"
#include "System/Network/protobuf/RoleMessage.pb.h"

namespace {

constexpr const char* kClass = "ShopModel";

NetworkManager* net()
{
    return NetworkManager::getInstance();
}

void fillProduct(ProductItem& item, const userdata::SeatItem& seat)
{
    item.seat = seat.seat();
    item.propid = seat.propid();
    item.propNum = seat.propnum();
    item.moneyType = seat.moneytype();
    item.moneyNum = seat.moneynum();
    item.discount = seat.discount();
    item.bought = seat.bought();
}

// Everything of a shop but its slots.
void fillShopHead(ShopItem& shop, const userdata::ShopInfo& info)
{
    shop.type = info.type();
    shop.name = info.name();
    shop.open = info.open();
    shop.cause = info.cause();
    shop.nextRefresh = info.nextrefresh();
    shop.refreshTimes = info.refreshtimes();
    shop.refreshDiamond = info.refreshdiamond();
    shop.reddot = info.reddot();
}

// Appends without clearing, so a shop that already has slots must have them cleared first, as
// shopRefresh does; otherwise old and new slots would stand side by side.
void appendProducts(ShopItem& shop, const userdata::ShopInfo& info)
{
    service::appendFrom(shop.items, info.seatitem(), info.seatitem_size(), fillProduct);
}

using CubeResp = userdata::TreasureSudokuResponse;

// The three cube replies (10022 "sudoku", 10023, 10024) share one handler.
std::function<void(const CubeResp&)> cubeReply(const char* op, ShopModel::CubeFn fn)
{
    // op is kept as a bare pointer until the reply arrives, so it must be a string literal or
    // something else that lives as long.
    return [op, fn](const CubeResp& resp) {
        service::logDone(kClass, op);
        if (!fn) return;
        // The list is a local of the handler. A callback that wants the cells later must copy the
        // list; one that does not must clear it before returning, or the records leak.
        ServiceList<LotteryCubeItem> cells;
        ShopModel::getCubeListByResp(cells, resp.items(), resp.items_size());
        fn(resp.cdtime(), resp.moneyname(), resp.moneynum(), resp.refreshtimes(), cells);
    };
}

} // namespace

void ShopModel::getShopList(int listType, ShopListFn fn)
{
    service::logSend(kClass, "getShopList");
    const int command = listType == 1 ? 30019 : 10012;
    using Resp = userdata::AllShopInfoResponse;
    net()->postRequst<Resp>(
        command, service::listReply<Resp>(kClass, "getShopList", fn, [](ServiceList<ShopItem>& list, const Resp& resp) {
            // Each shop is built in two steps, head then slots, the same helpers shopRefresh uses,
            // so a listed shop and a refreshed one carry the same fields.
            service::appendFrom(list, resp.shopinfos(), resp.shopinfos_size(),
                                [](ShopItem& shop, const userdata::ShopInfo& info) {
                                    fillShopHead(shop, info);
                                    appendProducts(shop, info);
                                });
        }));
}

void ShopModel::buyProp(int type, int seat, DoneFn fn)
{
    service::logSend(kClass, "buyProp");
    userdata::ShopBuyRequest req;
    req.set_type(type);
    req.set_seat(seat);
    // No local record is touched: a ProductItem the caller holds keeps its old bought flag until
    // its shop is fetched or refreshed again.
    net()->postRequst(10013, req, service::doneReply(kClass, "buyProp", fn));
}

void ShopModel::shopRefresh(int type, ServiceList<ShopItem>& list, DoneFn fn)
{
    service::logSend(kClass, "shopRefresh");
    userdata::ShopRefreshRequest req;
    req.set_type(type);
    // The reply writes into the caller's records: keep a copy of the pointers
    // and the list's token, and drop the reply once the list was cleared.
    std::vector<ShopItem*> shops(list.begin(), list.end());
    // The token must come from the caller's own list, which is why the list is taken by reference:
    // a copy has a different token, and that one would end with the copy.
    ServiceList<ShopItem>::Token token = list.liveToken();
    net()->postRequst<userdata::ShopRefreshRequest, userdata::ShopInfo>(
        10014, req, [type, shops, token, fn](const userdata::ShopInfo& info) {
            service::logDone(kClass, "shopRefresh");
            // This test has to come before the loop, since reading shop->type through a freed
            // record would already be undefined behaviour.
            if (token.expired()) {
                engine::logDebug("ShopModel::shopRefresh: the shop list was freed, reply dropped");
                return;
            }
            for (ShopItem* shop : shops) {
                if (!shop || shop->type != type) continue;
                // Frees the old slots before new ones are appended. Pointers to this shop's
                // ProductItems taken earlier are dead from here on, so fn must read shop->items
                // afresh. The outer list's token is untouched, as only the nested list is cleared.
                clear(shop->items);
                fillShopHead(*shop, info);
                appendProducts(*shop, info);
                if (fn) fn();
                return;
            }
        });
}

void ShopModel::shopRemoveReddot(int type, DoneFn fn)
{
    service::logSend(kClass, "shopRemoveReddot");
    userdata::RemoveReddotRequest req;
    req.set_reddottag(Util::createString("shop%d", type));
    // The server is told, but the reddot field of a ShopItem the caller holds stays as it is.
    net()->postRequst(10026, req, service::doneReply(kClass, "shopRemoveReddot", fn));
}

void ShopModel::buyGold(int times, BuyGoldFn fn)
{
    service::logSend(kClass, "buyGold");
    userdata::GoldBuyRequest req;
    req.set_times(times);
    net()->postRequst<userdata::GoldBuyRequest, userdata::GoldBuyResponse>(
        10017, req, [fn](const userdata::GoldBuyResponse& resp) {
            service::logDone(kClass, "buyGold");
            if (!fn) return;
            // Created only after the check for an empty callback, so nothing is allocated without
            // a receiver. The receiver owns it and frees it with clear(BuyGoldInfo*&).
            auto* info = new BuyGoldInfo();
            info->boughtTimes = resp.boughttimes();
            // The reply gives purchases made and a second count that is added to them: 3 and 7
            // give a total of 10.
            info->totalTimes = resp.boughttimes() + resp.buytimes();
            info->oneTimesDiamond = resp.onetimesdiamond();
            info->oneTimesGold = resp.onetimesgold();
            info->tenTimesDiamond = resp.tentimesdiamond();
            info->tenTimesGold = resp.tentimesgold();
            service::appendFrom(info->items, resp.gotgolditems(), resp.gotgolditems_size(),
                                [](BuyGoldItem& item, const userdata::GotGoldItem& got) {
                                    item.diamond = got.thistimesdiamond();
                                    item.gold = got.thistimesgold();
                                    item.critMultiple = got.critmultiple();
                                });
            fn(info);
        });
}

void ShopModel::getLotteryDrawInfo(DrawInfoFn fn)
{
    service::logSend(kClass, "getLotteryDrawInfo");
    net()->postRequst<userdata::TreasureResponse>(10021, [fn](const userdata::TreasureResponse& resp) {
        service::logDone(kClass, "getLotteryDrawInfo");
        if (fn) fn(resp.sudokucdtime(), resp.onecdtime(), resp.onediamond(), resp.tendiamond());
    });
}

void ShopModel::drawLottery(const std::string& kind, DrawFn fn)
{
    // Both kinds of draw log under one name.
    service::logSend(kClass, "drawLotteryOne");
    userdata::SeekTreasureRequest req;
    req.set_type(kind);
    net()->postRequst<userdata::SeekTreasureRequest, userdata::SeekTreasureResponse>(
        10022, req, [fn](const userdata::SeekTreasureResponse& resp) {
            service::logDone(kClass, "drawLotteryOne");
            if (!fn) return;
            // A negative index yields an empty planeId whatever the reply carries in that field;
            // index 0 already counts as valid.
            const std::string planeId = resp.index() >= 0 ? resp.planeid() : std::string();
            ServiceList<LotteryPropItem> prizes;
            service::appendFrom(prizes, resp.items(), resp.items_size(),
                                [](LotteryPropItem& prize, const userdata::PropItem& p) {
                                    prize.propid = p.propid();
                                    prize.count = p.count();
                                });
            fn(resp.cdtime(), resp.propid(), resp.count(), resp.index(), planeId, prizes);
        });
}

void ShopModel::drawLotteryOne(DrawFn fn)
{
    drawLottery("one", std::move(fn));
}

void ShopModel::drawLotteryTen(DrawFn fn)
{
    drawLottery("ten", std::move(fn));
}

void ShopModel::getLotteryCube(CubeFn fn)
{
    service::logSend(kClass, "getLotteryCube");
    net()->postRequst<CubeResp>(10023, cubeReply("getLotteryCube", fn));
}

void ShopModel::drawLotteryCube(CubeFn fn)
{
    service::logSend(kClass, "drawLotteryCube");
    userdata::SeekTreasureRequest req;
    req.set_type("sudoku");
    net()->postRequst<userdata::SeekTreasureRequest, CubeResp>(10022, req, cubeReply("drawLotteryCube", fn));
}

void ShopModel::refreshLotteryCube(CubeFn fn)
{
    service::logSend(kClass, "refreshLotteryCube");
    net()->postRequst<CubeResp>(10024, cubeReply("refreshLotteryCube", fn));
}

bool ShopModel::isShopLock(int type, std::string& msg)
{
    // Types without an entry here end at the next line and never reach the VIP check. A new
    // lockable shop type needs its own key in this expression.
    const char* function = type == 2 ? "tip109" : type == 3 ? "tip110" : nullptr;
    if (!function) return false;
    const bool locked = player_model.isVipFuncLocked(function);
    // msg is written only when the shop is locked, so an open shop of type 2 or 3 also leaves the
    // caller's text unchanged.
    if (locked) msg = player_model.getVipFuncLockMsg(function);
    return locked;
}

void ShopModel::getCubeListByResp(ServiceList<LotteryCubeItem>& list,
                                  const google::protobuf::RepeatedPtrField<userdata::SudokuItem>& items, int count)
{
    // count is an upper limit: with a count of 9 and 5 messages, 5 cells are appended. Cells
    // already in the list stay.
    service::appendFrom(list, items, count, [](LotteryCubeItem& cell, const userdata::SudokuItem& s) {
        cell.index = s.index();
        cell.status = s.status();
        cell.propid = s.propid();
        cell.count = s.count();
    });
}

void ShopModel::clear(ServiceList<ShopItem>& list)
{
    // The products go first because deleting a ShopItem destroys its pointer list but not the
    // products behind it.
    service::freeAll(list, &ShopItem::items, [](auto& l) { clear(l); });
}

void ShopModel::clear(ServiceList<ProductItem>& list)
{
    service::freeAll(list);
}

void ShopModel::clear(ServiceList<LotteryPropItem>& list)
{
    service::freeAll(list);
}

void ShopModel::clear(ServiceList<LotteryCubeItem>& list)
{
    service::freeAll(list);
}

void ShopModel::clear(BuyGoldInfo*& info)
{
    if (!info) return;
    // The items must be freed while info still exists. Setting the pointer to null afterwards
    // makes a second call on the same variable do nothing.
    service::freeAll(info->items);
    delete info;
    info = nullptr;
}
