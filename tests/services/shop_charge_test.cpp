// Shop, lottery and charge services: request tables, the refresh written into
// the caller's shop records (and dropped once they were freed), the VIP shop
// locks and the payment result words.

#include <sstream>

#include "Base/App/Util.h"
#include "support/ServiceTestSupport.h"
#include "System/Model/ChargeModel.h"
#include "System/Model/PlayerVarData.h"
#include "System/Model/ShopModel.h"

namespace {

using servicetest::Case;
using servicetest::Outcome;
using servicetest::ServiceTest;

// Flattens a shop list into one line so a whole reply can be compared as a single string. Bools
// stream as 1 or 0, and the cause is quoted so that an empty one still shows as ''. After the
// colon come the slots in list order, as seat/propid/propNum/moneyType/moneyNum/discount/bought; a
// shop without slots ends in ":]".
std::string describe(const ServiceList<ShopItem>& list)
{
    std::ostringstream out;
    for (const ShopItem* s : list) {
        out << "[" << s->type << " " << s->name << " " << s->open << " '" << s->cause << "' " << s->nextRefresh << " "
            << s->refreshTimes << " " << s->refreshDiamond << " " << s->reddot << ":";
        for (const ProductItem* p : s->items) {
            out << " " << p->seat << "/" << p->propid << "/" << p->propNum << "/" << p->moneyType << "/" << p->moneyNum
                << "/" << p->discount << "/" << p->bought;
        }
        out << "]";
    }
    return out.str();
}

// Puts a space before each cell, so cubeText can append the result straight after the refresh
// count and an empty list adds nothing.
std::string describe(const ServiceList<LotteryCubeItem>& cells)
{
    std::ostringstream out;
    for (const LotteryCubeItem* c : cells) {
        out << " " << c->index << "/" << c->status << "/" << c->propid << "/" << c->count;
    }
    return out.str();
}

// Shop 0 leaves out cause and reddot, while shop 4 has both but no seatItem, so one reply covers
// default values as well as an empty slot list.
const char* const kShops =
    "shopInfos { type: 0 name: 'a' open: true nextRefresh: 100 refreshDiamond: 20 refreshTimes: 1 "
    "seatItem { seat: 1 propid: 'gold' propNum: 10 moneyType: 'diamond' moneyNum: 5 discount: 0.5 "
    "bought: false } seatItem { seat: 2 propid: 'tili' propNum: 1 moneyType: 'gold' moneyNum: 9 "
    "discount: 1 bought: true } } "
    "shopInfos { type: 4 name: 'b' open: false cause: 'vip' nextRefresh: 0 refreshDiamond: 0 "
    "refreshTimes: 0 reddot: true }";
// The text kShops must produce. describe prints refreshTimes before refreshDiamond, the reverse of
// the reply: "100 1 20 0" is nextRefresh 100, one refresh, 20 diamonds and no red dot.
const char* const kShopsText =
    "[0 a 1 '' 100 1 20 0: 1/gold/10/diamond/5/0.5/0 2/tili/1/gold/9/1/1][4 b 0 'vip' 0 0 0 1:]";

// Builds a callback that records the list and then frees its records. The text has to be taken
// first because describe reads through the record pointers. The Outcome is captured by reference
// and must outlive the reply.
ShopModel::ShopListFn keepText(Outcome& o)
{
    return [&o](ServiceList<ShopItem>& l) {
        o.set(describe(l));
        ShopModel::clear(l);
    };
}

// Shared by the three cube requests, which hand over the same five values and are answered with
// the same kCube text. The cells are described before clear frees them.
ShopModel::CubeFn cubeText(Outcome& o)
{
    return
        [&o](int cd, const std::string& money, int num, const std::string& times, ServiceList<LotteryCubeItem>& cells) {
            o.set(std::to_string(cd) + " " + money + " " + std::to_string(num) + " " + times + describe(cells));
            ShopModel::clear(cells);
        };
}

// Shared by the single and the ten-fold draw. The plane id stands in brackets so that an empty one
// is visible: index -1 gives "[]" even though the reply carries planeid 'p1', while index 0 gives
// "[p1]".
ShopModel::DrawFn drawText(Outcome& o)
{
    return [&o](int cd, const std::string& propid, int count, int index, const std::string& plane,
                ServiceList<LotteryPropItem>& prizes) {
        std::ostringstream out;
        out << cd << " " << propid << " " << count << " " << index << " [" << plane << "]";
        for (const LotteryPropItem* p : prizes) out << " " << p->propid << "x" << p->count;
        o.set(out.str());
        ShopModel::clear(prizes);
    };
}

// Here refreshTimes is a quoted string, unlike the integer in a shop record, which is why cubeText
// takes it as text.
const char* const kCube =
    "items { index: 0 status: 1 propid: 'gold' count: 5 } items { index: 1 status: 0 propid: 'exp' "
    "count: 2 } cdtime: 300 moneyName: 'diamond' moneyNum: 20 refreshTimes: '3'";

TEST_F(ServiceTest, ShopAndLotteryRequests)
{
    const std::vector<Case> cases = {
        {"guild shops: 30019", 30019, [](Outcome& o) { ShopModel::getShopList(1, keepText(o)); }, kShops, "<none>",
         kShopsText, "ShopModel::getShopList done"},
        {"shop 0: 10012", 10012, [](Outcome& o) { ShopModel::getShopList(0, keepText(o)); }, kShops, "<none>",
         kShopsText, "ShopModel::getShopList done"},
        {"shop 2: 10012, no shops", 10012, [](Outcome& o) { ShopModel::getShopList(2, keepText(o)); }, "", "<none>", "",
         "ShopModel::getShopList done"},
        {"buy a slot", 10013, [](Outcome& o) { ShopModel::buyProp(4, 2, [&o] { o.set("bought"); }); }, "",
         "type: 4 seat: 2", "bought", "ShopModel::buyProp done"},
        {"red dot tag", 10026, [](Outcome& o) { ShopModel::shopRemoveReddot(4, [&o] { o.set("cleared"); }); }, "",
         "reddotTag: \"shop4\"", "cleared", "ShopModel::shopRemoveReddot done"},
        {"gold exchange: total is bought plus left", 10017,
         [](Outcome& o) {
             // The reply has no total: boughtTimes 3 plus buyTimes 2 gives the expected totalTimes
             // of 5. The callback must finish reading info and its items before it passes info to
             // clear.
             ShopModel::buyGold(10, [&o](BuyGoldInfo* info) {
                 std::ostringstream out;
                 out << info->boughtTimes << " " << info->totalTimes << " " << info->oneTimesDiamond << " "
                     << info->oneTimesGold << " " << info->tenTimesDiamond << " " << info->tenTimesGold;
                 for (const BuyGoldItem* i : info->items) {
                     out << " " << i->diamond << "/" << i->gold << "/" << i->critMultiple;
                 }
                 o.set(out.str());
                 ShopModel::clear(info);
             });
         },
         "boughtTimes: 3 buyTimes: 2 oneTimesDiamond: 10 oneTimesGold: 1000 tenTimesDiamond: 90 "
         "tenTimesGold: 10000 gotGoldItems { thisTimesDiamond: 10 thisTimesGold: 2000 critMultiple: 2 }",
         "times: 10", "3 5 10 1000 90 10000 10/2000/2", "ShopModel::buyGold done"},
        {"lottery hub", 10021,
         [](Outcome& o) {
             ShopModel::getLotteryDrawInfo([&o](int a, int b, int c, int d) {
                 o.set(std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " + std::to_string(d));
             });
         },
         "sudokuCdtime: 1 oneCdtime: 2 oneDiamond: 3 tenDiamond: 4", "<none>", "1 2 3 4",
         "ShopModel::getLotteryDrawInfo done"},
        {"one draw with index -1: no plane", 10022, [](Outcome& o) { ShopModel::drawLotteryOne(drawText(o)); },
         "cdtime: 9 propid: 'gold' count: 5 index: -1 planeid: 'p1' items { propid: 'gold' count: 5 }", "type: \"one\"",
         "9 gold 5 -1 [] goldx5", "ShopModel::drawLotteryOne done"},
        {"ten draws with index 0: the plane", 10022, [](Outcome& o) { ShopModel::drawLotteryTen(drawText(o)); },
         "cdtime: 9 propid: 'plane' count: 1 index: 0 planeid: 'p1' items { propid: 'a' count: 1 } "
         "items { propid: 'b' count: 2 }",
         "type: \"ten\"", "9 plane 1 0 [p1] ax1 bx2", "ShopModel::drawLotteryOne done"},
        {"cube", 10023, [](Outcome& o) { ShopModel::getLotteryCube(cubeText(o)); }, kCube, "<none>",
         "300 diamond 20 3 0/1/gold/5 1/0/exp/2", "ShopModel::getLotteryCube done"},
        {"cube draw", 10022, [](Outcome& o) { ShopModel::drawLotteryCube(cubeText(o)); }, kCube, "type: \"sudoku\"",
         "300 diamond 20 3 0/1/gold/5 1/0/exp/2", "ShopModel::drawLotteryCube done", "userdata.TreasureSudokuResponse"},
        {"cube refresh", 10024, [](Outcome& o) { ShopModel::refreshLotteryCube(cubeText(o)); }, kCube, "<none>",
         "300 diamond 20 3 0/1/gold/5 1/0/exp/2", "ShopModel::refreshLotteryCube done"},
    };
    runCases(cases);
    EXPECT_TRUE(logged("ShopModel::getShopList"));
    EXPECT_TRUE(logged("ShopModel::drawLotteryOne"));
    // Clearing a null info must be harmless. The typed variable picks the BuyGoldInfo overload of
    // clear among those for the lists.
    BuyGoldInfo* none = nullptr;
    ShopModel::clear(none);
}

// Holds a loaded shop list across a second request, because shopRefresh writes its reply into
// records the caller already has. The tests therefore start with shops 0 and 4 from kShops in
// place.
class ShopRefreshTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        answer(10012, kShops);
        Outcome o;
        // Unlike keepText, this callback does not clear the list: it copies it into the fixture,
        // which then has to free the records in TearDown. The Outcome merely signals that the
        // reply came, and its text is not read.
        ShopModel::getShopList(0, [this, &o](ServiceList<ShopItem>& l) {
            shops = l;
            o.set("");
        });
        ASSERT_TRUE(waitFor(o));
    }
    void TearDown() override
    {
        // Also runs after a test that has already cleared the list, so clear has to accept an
        // empty one.
        ShopModel::clear(shops);
        ServiceTest::TearDown();
    }
    // Sends a refresh of `type` and waits for its reply to be handled.
    int refresh(int type, bool clearFirst = false)
    {
        // The reply names type 4 whatever type was requested. This lets a request for type 9 show
        // that the record is chosen by the requested type: shop 4 is in the list and still must
        // not change.
        answer(10014, "type: 4 name: 'new' open: true nextRefresh: 7 refreshDiamond: 30 refreshTimes: 2 "
                      "seatItem { seat: 5 propid: 'exp' propNum: 3 moneyType: 'gold' moneyNum: 1 "
                      "discount: 1 bought: false }");
        int calls = 0;
        ShopModel::shopRefresh(type, shops, [&calls] { ++calls; });
        // Frees the records after the request was sent but before the loop is pumped for the
        // reply, so the reply finds its target list gone.
        if (clearFirst) ShopModel::clear(shops);
        // Waits for the log line rather than the callback, since the absent-type and cleared-list
        // cases expect no callback at all. The extra 20 ms of pumping gives a late or second
        // callback the chance to be counted before calls is returned and goes out of scope.
        EXPECT_TRUE(nettest::pumpUntil([this] { return logged("ShopModel::shopRefresh done"); }));
        nettest::pumpFor(20);
        return calls;
    }
    ServiceList<ShopItem> shops;
};

TEST_F(ShopRefreshTest, TheMatchingRecordIsRefilledInPlace)
{
    // Remembers the record's address: code that kept a pointer to this shop must see the new
    // values, so the refresh may not swap in another object.
    ShopItem* before = shops[1];
    EXPECT_EQ(1, refresh(4));
    EXPECT_EQ("type: 4", request());
    EXPECT_EQ(before, shops[1]);
    // Shop 0 stays as it was. In shop 4 the old cause 'vip' and the red dot are gone although the
    // reply mentions neither, so fields absent from a refresh fall back to their defaults instead
    // of keeping old values.
    EXPECT_EQ("[0 a 1 '' 100 1 20 0: 1/gold/10/diamond/5/0.5/0 2/tili/1/gold/9/1/1]"
              "[4 new 1 '' 7 2 30 0: 5/exp/3/gold/1/1/0]",
              describe(shops));
}

TEST_F(ShopRefreshTest, ARefreshForAnAbsentTypeChangesNothing)
{
    // Zero calls means the caller's callback is skipped too, not just the write, when no record
    // has the requested type.
    EXPECT_EQ(0, refresh(9));
    EXPECT_EQ(kShopsText, describe(shops));
}

TEST_F(ShopRefreshTest, ARefreshAfterClearIsDropped)
{
    // The callback must not run for a freed list, as it could read the records. The log line
    // checked below tells this drop apart from a type that was simply not found.
    EXPECT_EQ(0, refresh(4, true));
    EXPECT_TRUE(shops.empty());
    EXPECT_TRUE(logged("ShopModel::shopRefresh: the shop list was freed, reply dropped"));
}

TEST_F(ServiceTest, VipShopLocks)
{
    PlayerVarData* player = PlayerVarData::getInstance();
    struct LockCase {
        int type;
        int vip;
        bool locked;
        const char* msg;
    };
    // Both sides of each limit are tried: shop 2 is locked at VIP 1 and opens at 2, shop 3 is
    // locked at 4 and opens at 5. Shops 1 and 4 are open even at VIP 0.
    const LockCase cases[] = {
        {1, 0, false, "unchanged"}, {4, 0, false, "unchanged"}, {2, 1, true, "VIP2开启"},
        {2, 2, false, "unchanged"}, {3, 4, true, "VIP5开启"},   {3, 5, false, "unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type * 100 + c.vip);
        player->vipLevel = c.vip;
        // The preset text reveals whether isShopLock wrote to msg, which it may do only when the
        // shop is locked.
        std::string msg = "unchanged";
        EXPECT_EQ(c.locked, ShopModel::isShopLock(c.type, msg));
        EXPECT_EQ(c.msg, msg);
    }
    // The player cache is a singleton, so the last VIP level would otherwise carry over into later
    // tests.
    player->reset();
}

// A constant device time makes the payment request predictable: 1767225600 plus the offset of 40
// set in ChargeRequests gives the payedTime 1767225640.
std::time_t fixedClock()
{
    return 1767225600;
}

TEST_F(ServiceTest, ChargeRequests)
{
    ChargeModel* charge = ChargeModel::getInstance();
    Util::setDeviceClock(fixedClock);
    Util::setTimeOffset(40);
    const std::vector<Case> cases = {
        {"offers in reply order", 10016,
         [=](Outcome& o) {
             // The outer [=] copies the charge pointer, while o stays a reference so that the
             // result reaches the waiting Outcome. In the expected text, the double space after
             // 300钻 is the second offer's empty presentDiamondDesc.
             charge->getChargeList([=, &o](ServiceList<ChargeItem>& l) {
                 std::ostringstream out;
                 for (const ChargeItem* c : l) {
                     out << "[" << c->chargeId << " " << c->baseDiamond << " " << c->baseDiamondDesc << " "
                         << c->presentDiamondDesc << " " << c->first << " " << c->money << " " << c->moneyDesc << "]";
                 }
                 o.set(out.str());
                 charge->clear(l);
             });
         },
         "charges { chargeId: 'c1' paydid: 1 money: 6 moneyDesc: '6元' baseDiamond: 60 "
         "baseDiamondDesc: '60钻' presentDiamondDesc: '+6' first: true } "
         "charges { chargeId: 'c2' paydid: 2 money: 30 moneyDesc: '30元' baseDiamond: 300 "
         "baseDiamondDesc: '300钻' presentDiamondDesc: '' first: false } "
         "charges { chargeId: 'c3' paydid: 3 money: 98 moneyDesc: '98元' baseDiamond: 980 "
         "baseDiamondDesc: '980钻' presentDiamondDesc: '+98' first: false }",
         "moneyType: \"rmb\"", "[c1 60 60钻 +6 1 6 6元][c2 300 300钻  0 30 30元][c3 980 980钻 +98 0 98 98元]",
         "ChargeModel::getChargeList done"},
        {"no offers", 10016,
         [=](Outcome& o) {
             charge->getChargeList([&o](ServiceList<ChargeItem>& l) { o.set(std::to_string(l.size())); });
         },
         "", "moneyType: \"rmb\"", "0", "ChargeModel::getChargeList done"},
        {"order", 10100,
         [=](Outcome& o) {
             charge->getChargeInfo("c1", "test",
                                   [&o](const std::string& id, int money) { o.set(id + " " + std::to_string(money)); });
         },
         "orderid: 'o9' money: 6 moneyType: 'rmb'", "chargeId: \"c1\" channel: \"test\"", "o9 6",
         "ChargeModel::getChargeInfo done"},
        {"payment outcome: the game clock, no third-party id", 10102,
         [=](Outcome& o) { charge->uploadChargeResult("o9", "failed", [&o] { o.set("sent"); }); }, "",
         "orderid: \"o9\" result: \"failed\" payedTime: 1767225640", "sent", "ChargeModel::uploadChargeResult done"},
        {"result query: both ids present and empty; 'Success' is failed", 10101,
         [=](Outcome& o) { charge->queryChargeResult("", "", [&o](int code) { o.set(std::to_string(code)); }); },
         "result: 'Success' tips: 'x'", "orderid: \"\" thirdOrderid: \"\"", "2", "ChargeModel::queryChargeResult done"},
        {"result query: processed", 10101,
         [=](Outcome& o) { charge->queryChargeResult("o9", "t9", [&o](int code) { o.set(std::to_string(code)); }); },
         "result: 'processed'", "orderid: \"o9\" thirdOrderid: \"t9\"", "1", "ChargeModel::queryChargeResult done"},
        {"diamond purchase", 10015, [=](Outcome& o) { charge->charge("c2", [&o] { o.set("done"); }); }, "vipLevel: 3",
         "chargeId: \"c2\"", "done", "ChargeModel::charge done"},
    };
    runCases(cases);
    // The offset and the clock are static settings of Util, so both are put back for the tests
    // that follow.
    Util::setTimeOffset(0);
    Util::setDeviceClock(nullptr);
}

TEST_F(ServiceTest, VipInfoWritesThePlayerValuesAndAbsentOnesAsZero)
{
    PlayerVarData* player = PlayerVarData::getInstance();
    // Both sums start non-zero to show that they are overwritten. The reply sets sumDiamond to 99
    // but leaves out sumAmount, which must drop from 500 to 0 instead of keeping its old value.
    player->sumAmount = 500;
    player->sumDiamond = 40;
    answer(10030, "vipLevel: 4 powerCdTime: 11 powerBoughtTimes: 2 powerBuytimes: 1 sumDiamond: 99");
    Outcome o;
    ChargeModel::getInstance()->getVipInfo([&o] { o.set("done"); });
    ASSERT_TRUE(waitFor(o));
    EXPECT_EQ(4, player->vipLevel.value);
    EXPECT_EQ(11, player->powerCdTime.value);
    EXPECT_EQ(2, player->powerBoughtTimes.value);
    EXPECT_EQ(1, player->powerBuytimes.value);
    EXPECT_EQ(99, player->sumDiamond.value);
    EXPECT_EQ(0, player->sumAmount.value);
    player->reset();
}

TEST(ChargeResult, ServerWords)
{
    // The words are matched exactly, including case: "success" gives 1 but "Success" gives 2. Code
    // 2 is also the fallback for an empty or unknown word, and "processed" counts as success.
    const std::pair<const char*, int> cases[] = {
        {"success", 1}, {"processed", 1}, {"cancel", 3},  {"timeout", 5},
        {"failed", 2},  {"", 2},          {"Success", 2}, {"other", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, ChargeModel::getChargeResult(c.first)) << c.first;
}

} // namespace
