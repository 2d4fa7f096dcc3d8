#pragma once
// Request service of the shops and the two lottery games: shop lists, buying a
// slot, refreshing a shop, its red dot, the gold exchange, the draws and the
// nine-cell cube; and the VIP lock of shops. Static operations; game thread
// only.

#include <functional>
#include <string>

#include "System/Model/ServiceList.h"

namespace userdata {
class SudokuItem;
} // namespace userdata

struct ProductItem {
    int seat = 0;
    std::string propid;
    int propNum = 0;
    std::string moneyType;
    int moneyNum = 0;
    float discount = 0;
    bool bought = false;
};

struct ShopItem {
    int type = 0;
    std::string name;
    bool open = false;
    std::string cause;
    int nextRefresh = 0;
    int refreshTimes = 0;
    int refreshDiamond = 0;
    bool reddot = false;
    ServiceList<ProductItem> items;
};

struct LotteryPropItem {
    std::string propid;
    int count = 0;
};

struct LotteryCubeItem {
    int index = 0;
    int status = 0; // 0 not drawn yet, 1 drawn
    std::string propid;
    int count = 0;
};

struct BuyGoldItem {
    int diamond = 0;
    int gold = 0;
    int critMultiple = 0;
};

struct BuyGoldInfo {
    int boughtTimes = 0;
    int totalTimes = 0; // boughtTimes + the reply's buyTimes
    int oneTimesDiamond = 0;
    int oneTimesGold = 0;
    int tenTimesDiamond = 0;
    int tenTimesGold = 0;
    ServiceList<BuyGoldItem> items;
};

class ShopModel {
public:
    using ShopListFn = std::function<void(ServiceList<ShopItem>&)>;
    using DoneFn = std::function<void()>;
    using BuyGoldFn = std::function<void(BuyGoldInfo*)>;
    using DrawInfoFn = std::function<void(int sudokuCdtime, int oneCdtime, int oneDiamond, int tenDiamond)>;
    using DrawFn = std::function<void(int cdtime, const std::string& propid, int count, int index,
                                      const std::string& planeId, ServiceList<LotteryPropItem>&)>;
    using CubeFn = std::function<void(int cdtime, const std::string& moneyName, int moneyNum,
                                      const std::string& refreshTimes, ServiceList<LotteryCubeItem>&)>;

    // 30019 for listType 1 (the guild shops), 10012 for any other value.
    static void getShopList(int listType, ShopListFn fn);
    static void buyProp(int type, int seat, DoneFn fn); // 10013
    // 10014: refills the list's record of that type in place. A reply for a
    // type the list does not hold, or arriving after the list was cleared, is
    // dropped without calling back.
    static void shopRefresh(int type, ServiceList<ShopItem>& list, DoneFn fn);
    static void shopRemoveReddot(int type, DoneFn fn);           // 10026, tag "shop<type>"
    static void buyGold(int times, BuyGoldFn fn);                // 10017
    static void getLotteryDrawInfo(DrawInfoFn fn);               // 10021
    static void drawLottery(const std::string& kind, DrawFn fn); // 10022, "one" or "ten"
    static void drawLotteryOne(DrawFn fn);
    static void drawLotteryTen(DrawFn fn);
    static void getLotteryCube(CubeFn fn);     // 10023
    static void drawLotteryCube(CubeFn fn);    // 10022, "sudoku"
    static void refreshLotteryCube(CubeFn fn); // 10024

    // True when the shop is locked behind a VIP level (types 2 and 3); msg
    // then receives the lock message. Other types: false, msg unchanged.
    static bool isShopLock(int type, std::string& msg);

    static void getCubeListByResp(ServiceList<LotteryCubeItem>& list,
                                  const google::protobuf::RepeatedPtrField<userdata::SudokuItem>& items, int count);

    static void clear(ServiceList<ShopItem>& list);
    static void clear(ServiceList<ProductItem>& list);
    static void clear(ServiceList<LotteryPropItem>& list);
    static void clear(ServiceList<LotteryCubeItem>& list);
    // Frees the record and its items and sets the caller's pointer to null.
    static void clear(BuyGoldInfo*& info);
};
