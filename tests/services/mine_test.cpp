// The mine service: its table questions over the test mine rows ("gold_1" to
// "gold_10", "tili_1", "exp_1"), the slot locks, and the replies written into
// the caller's slot records (dropped once the slot list was freed).

#include <sstream>

#include "support/ServiceTestSupport.h"
#include "System/Model/MineModel.h"
#include "System/Model/PlayerVarData.h"

namespace {

using servicetest::Outcome;
using servicetest::ServiceTest;

using MineTables = ServiceTest;

// Table lookups with the level clamped or not, depending on the question. Production, star price
// and upgrade time fall back to the level 10 row above 10, while build and rebuild prices look up
// the level as given and answer 0 without a row.
TEST_F(MineTables, ProductionPricesAndDurations)
{
    MineModel& m = mine_model;
    EXPECT_EQ(100, m.getProduction("gold", 12, 0)); // gold_10's item_num
    EXPECT_EQ(150, m.getProduction("gold", 2, 3));  // 100 * 1.5
    EXPECT_EQ(0, m.getProduction("stone", 1, 1));
    EXPECT_EQ(5, m.getProduction("tili", 1, 2)); // no tili_2: the base
    // The expected value repeats the arithmetic in float and cuts it to an int, giving 125, so
    // that it is rounded the same way as a float result.
    EXPECT_EQ(static_cast<int>(static_cast<float>(100) * 1.25f), m.getProduction("gold", 2, 12));
    EXPECT_EQ("150", m.getProductionStr("gold", 2, 3));

    EXPECT_EQ(2000, m.getBuildPrice("gold", 2));
    EXPECT_EQ(0, m.getBuildPrice("gold", 11)); // gold_11: not clamped, no row
    EXPECT_EQ(0, m.getRebuildPrice("gold", 11));
    EXPECT_EQ(30, m.getRebuildPrice("gold", 3));
    EXPECT_EQ("0", m.getBuildPriceStr("gold", 11));
    EXPECT_EQ("7", m.getRebuildPriceStr("exp", 1));
    EXPECT_EQ(500, m.getStarPrice("gold", 15)); // clamped to gold_10
    EXPECT_EQ("50", m.getStarPriceStr("gold", 1));

    EXPECT_EQ(6000, m.getUpgradeTime("gold", 10));
    EXPECT_EQ(6000, m.getUpgradeTime("gold", 14));
    // The text form does not clamp like the number form: level 14 still gives 6000 seconds above,
    // but level 11 gives dashes here. At level 10 the 6000 seconds read as 1 hour 40 minutes.
    EXPECT_EQ("--------", m.getUpgradeTimeStr("gold", 11));
    EXPECT_EQ("1小时40分钟", m.getUpgradeTimeStr("gold", 10));
    // Mining time is a level part plus a star part, 3600 + 180 = 3780 seconds for star 3, which
    // the text form shows as 1 hour 3 minutes. Star 0 adds nothing.
    EXPECT_EQ(3600 + 180, m.getMineTime("gold", 1, 3));
    EXPECT_EQ(3600, m.getMineTime("gold", 1, 0));
    EXPECT_EQ(1800, m.getMineTime("tili", 1, 4)); // no star row: the level part
    EXPECT_EQ(0, m.getMineTime("stone", 0, 1));
    EXPECT_EQ("1小时3分钟", m.getMineTimeStr("gold", 1, 3));
}

TEST(MineTexts, DurationsNamesImagesAndAnimations)
{
    // Units that are zero are left out, so 0 gives an empty text and 3600 just the hour. Seconds
    // are dropped once there are hours: 3725 is 1 hour, 2 minutes and 5 seconds, and the 5 is not
    // shown. 90061 loses its last second in the same way.
    const std::pair<int, const char*> times[] = {
        {0, ""},
        {59, "59秒"},
        {60, "1分钟"},
        {61, "1分钟1秒"},
        {3600, "1小时"},
        {3725, "1小时2分钟"},
        {90061, "1天1小时1分钟"},
        {86400, "1天"},
    };
    for (const auto& t : times) EXPECT_EQ(t.second, MineModel::getTimeStr(t.first)) << t.first;

    EXPECT_EQ("铸币厂", MineModel::getName("gold"));
    EXPECT_EQ("能量厂", MineModel::getName("tili"));
    EXPECT_EQ("炼油厂", MineModel::getName("exp"));
    // An unknown kind gives an empty name, whereas the name image for an empty kind is a real
    // file, the one for an empty site.
    EXPECT_EQ("", MineModel::getName("stone"));
    EXPECT_EQ("GongChang_WenZi_NengLiangChang.png", MineModel::getNameImage("tili"));
    EXPECT_EQ("GongChang_KongKuang.png", MineModel::getNameImage(""));

    struct ImageCase {
        const char* kind;
        int level;
        bool small, glow;
        const char* name;
    };
    // The number in the name is a level band, not the level: level 4 gives 1, levels 6 and 7 give
    // 2, level 8 gives 3. An empty kind has no band, and its small image has no glow form, so the
    // glow flag is ignored in the second row.
    const ImageCase images[] = {
        {"exp", 6, false, true, "GongChang_LianYouChang_2_WaiFaGuang.png"},
        {"", 1, true, true, "GongChang_KongKuang_Xiao.png"},
        {"gold", 4, false, false, "GongChang_ZhuBiChang_1.png"},
        {"tili", 8, true, false, "GongChang_NengLiangChang_3_Xiao.png"},
        {"gold", 7, false, true, "GongChang_ZhuBiChang_2_WaiFaGuang.png"},
    };
    for (const auto& c : images) {
        EXPECT_EQ(c.name, MineModel::getImage(c.kind, c.level, c.small, c.glow));
    }
    // Results are texts of their own: an earlier one is not overwritten.
    const std::string first = MineModel::getImage("gold", 1, false, false);
    MineModel::getImage("exp", 9, true, false);
    EXPECT_EQ("GongChang_ZhuBiChang_1.png", first);

    EXPECT_EQ(14, MineModel::getStatusAMId("gold", 8, 3));
    EXPECT_EQ(20, MineModel::getStatusAMId("tili", 1, 1));
    EXPECT_EQ(0, MineModel::getStatusAMId("exp", 4, 2));
    EXPECT_EQ(7, MineModel::getStatusAMId("tili", 5, 0));
    EXPECT_EQ(2, MineModel::getCollectAMId("tili"));
    EXPECT_EQ(1, MineModel::getCollectAMId("gold"));
    EXPECT_EQ(0, MineModel::getCollectAMId("exp"));

    // A status packs two things: bit 16 marks an upgrade, and the low four bits hold the state. 19
    // is 16 + 3, so it is upgrading in state 3 and not mining, which is state 2; 17 is 16 + 1, and
    // state 1 is building. 32 has bit 16 clear, so comparing with >= 16 would be wrong.
    EXPECT_TRUE(MineModel::isUpgrading(19));
    EXPECT_EQ(3, 19 & 15); // and its output waits
    EXPECT_FALSE(MineModel::isMining(19));
    EXPECT_TRUE(MineModel::isBuilding(17));
    EXPECT_TRUE(MineModel::isMining(2));
    EXPECT_FALSE(MineModel::isUpgrading(32));
}

// Slots 1 and 2 open by role level, slot 3 by VIP level. The two do not stand in for each other:
// level 99 with VIP 2 leaves slot 3 locked, and level 1 with VIP 3 opens it.
TEST_F(MineTables, SlotLocks)
{
    PlayerVarData* player = PlayerVarData::getInstance();
    struct LockCase {
        int slot, level, vip;
        bool locked;
        const char* msg;
    };
    const LockCase cases[] = {
        {0, 1, 0, false, "-"},        {1, 9, 0, true, "10级开放"},
        {1, 10, 0, false, "-"},       {2, 20, 0, false, "-"}, // 20.7 is truncated to 20
        {2, 19, 0, true, "20级开放"}, {3, 99, 2, true, "VIP3开启"},
        {3, 1, 3, false, "-"},        {4, 1, 0, false, "-"}, // no factory_level4 row: open, logged
    };
    for (const auto& c : cases) {
        // Joins slot and level into one number for the failure message; 1009 is slot 1 at level 9.
        SCOPED_TRACE(c.slot * 1000 + c.level);
        player->roleLevel = c.level;
        player->vipLevel = c.vip;
        // A marker that is still there afterwards shows that an open slot leaves the caller's
        // message untouched.
        std::string msg = "-";
        EXPECT_EQ(c.locked, mine_model.isLock(c.slot, msg));
        EXPECT_EQ(c.msg, msg);
    }
    EXPECT_TRUE(logged("MineModel::isLock: no value row \"factory_level4\"; the slot is left open"));
    // The player data is a singleton, so the levels set in the loop would otherwise reach later
    // tests.
    player->reset();
}

// Prints the slot index, then kind/level/star/status/cdtime/collectTime. A blank slot 0 reads
// "0:/0/0/0/0/0", with nothing between colon and slash because the kind is empty.
std::string describe(const MineItem& m)
{
    std::ostringstream out;
    out << m.index << ":" << m.mineId << "/" << m.mineLevel << "/" << m.mineStar << "/" << m.status << "/" << m.cdtime
        << "/" << m.collectTime;
    return out.str();
}

std::string describe(const ServiceList<MineItem>& list)
{
    std::string out;
    for (const MineItem* m : list) out += "[" + describe(*m) + "]";
    return out;
}

// The model is a global that outlives each test, so its stamina factory flag is reset both before
// and after. The slot records belong to the fixture's list and are passed to the model by
// reference.
class MineRequests : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        mine_model.hasTiliFactory = false;
        // Fills the list with four blank slots whose index equals their position. The tests rely
        // on this when they use slots[0] to slots[3] without a check.
        mine_model.initMineList(slots);
    }
    void TearDown() override
    {
        // Frees the slot records, which the list holds as plain pointers.
        mine_model.clear(slots);
        mine_model.hasTiliFactory = false;
        ServiceTest::TearDown();
    }
    // Scripts the reply, sends, and waits for the callback.
    void exchange(int command, const std::string& reply, const std::function<void(Outcome&)>& send)
    {
        answer(command, reply);
        Outcome o;
        send(o);
        ASSERT_TRUE(waitFor(o));
    }
    // Scripts the reply, sends, and waits for the " done" line; the callback must not run.
    void dropped(int command, const std::string& reply, const std::string& done,
                 const std::function<void(MineModel::DoneFn)>& send)
    {
        answer(command, reply);
        int calls = 0;
        send([&calls] { ++calls; });
        // Frees the slots after sending and before pumping, so the reply finds its target gone.
        // Any slot reference given to the model is dead from here on, and the model must notice
        // that without reading it. The list is left empty, so the caller has to run initMineList
        // before it uses a slot again.
        mine_model.clear(slots);
        ASSERT_TRUE(nettest::pumpUntil([&] { return logged(done); }));
        // Goes on pumping after the " done" line, so that a callback coming behind it would still
        // be counted.
        nettest::pumpFor(20);
        EXPECT_EQ(0, calls);
    }
    ServiceList<MineItem> slots;
};

TEST_F(MineRequests, TheSlotListFollowsTheReplyWithinFourSlots)
{
    EXPECT_EQ("[0:/0/0/0/0/0][1:/0/0/0/0/0][2:/0/0/0/0/0][3:/0/0/0/0/0]", describe(slots));
    // Index 5 is off the four slots and is ignored, while index 1 is written to slot 1 even though
    // it comes second in the reply.
    exchange(20200,
             "allItem { index: 5 mineId: 'gold' mineLevel: 1 mineStar: 1 status: 2 cdtime: 1 collectTime: 1 } "
             "allItem { index: 1 mineId: 'gold' mineLevel: 3 mineStar: 2 status: 2 cdtime: 4 collectTime: 5 }",
             [this](Outcome& o) { mine_model.getMineList(slots, [&o] { o.set(""); }); });
    EXPECT_EQ("<none>", request());
    EXPECT_EQ("[0:/0/0/0/0/0][1:gold/3/2/2/4/5][2:/0/0/0/0/0][3:/0/0/0/0/0]", describe(slots));
    EXPECT_FALSE(mine_model.bHasTiliFactory());
    // The flag was false after a reply with gold alone and turns true once a "tili" factory is
    // listed, even one with status 1.
    exchange(20200, "allItem { index: 2 mineId: 'tili' mineLevel: 1 mineStar: 0 status: 1 cdtime: 9 collectTime: 0 }",
             [this](Outcome& o) { mine_model.getMineList(slots, [&o] { o.set(""); }); });
    EXPECT_TRUE(mine_model.bHasTiliFactory());
    EXPECT_TRUE(logged("MineModel::getMineList done"));

    // One slot refreshed from the whole list; the flag follows any stamina factory.
    mine_model.hasTiliFactory = false;
    exchange(20200,
             "allItem { index: 3 mineId: 'tili' mineLevel: 1 mineStar: 0 status: 2 cdtime: 0 collectTime: 0 } "
             "allItem { index: 1 mineId: 'exp' mineLevel: 7 mineStar: 1 status: 3 cdtime: 0 collectTime: 8 }",
             [this](Outcome& o) { mine_model.updateMineInfo(*slots[1], [&o] { o.set(""); }); });
    // Slot 1 alone is rewritten by updateMineInfo. The "tili" entry for slot 3 is not stored, as
    // the blank slot shows, but it still sets the flag; slot 2 keeps what the earlier list reply
    // gave it.
    EXPECT_EQ("[0:/0/0/0/0/0][1:exp/7/1/3/0/8][2:tili/1/0/1/9/0][3:/0/0/0/0/0]", describe(slots));
    EXPECT_TRUE(mine_model.bHasTiliFactory());
}

TEST_F(MineRequests, RequestsHandTheirValuesOn)
{
    Outcome o;
    answer(20201, "mineLevel: 1 mineStar: 0 status: 1 cdTime: 60");
    // The callback receives level, star, status and remaining time as plain numbers. Building
    // "tili" sets the flag from the kind in the request, since the reply does not name one.
    mine_model.build(2, "tili", [&o](int l, int s, int st, int cd) {
        o.set(std::to_string(l) + " " + std::to_string(s) + " " + std::to_string(st) + " " + std::to_string(cd));
    });
    ASSERT_TRUE(waitFor(o));
    EXPECT_EQ("index: 2 mineId: \"tili\"", request());
    EXPECT_EQ("1 0 1 60", o.text);
    EXPECT_TRUE(mine_model.bHasTiliFactory());

    exchange(20202, "status: 17 cdTime: 70", [](Outcome& out) {
        mine_model.upgradeLevel(1, [&out](int st, int cd) { out.set(std::to_string(st) + " " + std::to_string(cd)); });
    });
    EXPECT_EQ("index: 1", request());
    exchange(20203, "mineStar: 3",
             [](Outcome& out) { mine_model.upgradeStar(0, [&out](int star) { out.set(std::to_string(star)); }); });
    exchange(20205, "status: 2 collectTime: 80", [](Outcome& out) {
        mine_model.collect(3, [&out](int st, int t) { out.set(std::to_string(st) + " " + std::to_string(t)); });
    });
    EXPECT_EQ("index: 3", request());
    // These four calls take a slot index and not a record, so they leave the slot list as it was.
    // Storing the values is up to the callback.
    EXPECT_EQ("[0:/0/0/0/0/0][1:/0/0/0/0/0][2:/0/0/0/0/0][3:/0/0/0/0/0]", describe(slots));
    for (const char* line : {"MineModel::build done", "MineModel::upgradeLevel done", "MineModel::upgradeStar done",
                             "MineModel::collect done"}) {
        EXPECT_TRUE(logged(line)) << line;
    }
}

TEST_F(MineRequests, RebuildMovesTheStaminaFactoryFlag)
{
    // A level is set so the check below can show that a rebuild changes the kind and leaves the
    // level at 4.
    slots[0]->mineId = "tili";
    slots[0]->mineLevel = 4;
    mine_model.hasTiliFactory = true;
    // The reply is empty, so the new kind comes from the request. Turning "tili" into "gold"
    // clears the flag, and the rebuild of slot 2 further down sets it again the other way round.
    exchange(20204, "", [this](Outcome& o) { mine_model.rebuild(*slots[0], "gold", [&o] { o.set(""); }); });
    EXPECT_EQ("index: 0 toMineId: \"gold\"", request());
    EXPECT_FALSE(mine_model.bHasTiliFactory());
    EXPECT_EQ("0:gold/4/0/0/0/0", describe(*slots[0]));
    slots[2]->mineId = "gold";
    exchange(20204, "", [this](Outcome& o) { mine_model.rebuild(*slots[2], "tili", [&o] { o.set(""); }); });
    EXPECT_TRUE(mine_model.bHasTiliFactory());
    EXPECT_EQ("2:tili/0/0/0/0/0", describe(*slots[2]));
}

TEST_F(MineRequests, SpeedUpAndFinishWriteTheItemWhenTheSlotsMatch)
{
    // One reply serves both calls and names slot 1. It matches the item of the first call and is
    // written there; the second call is for slot 2, so its item stays blank, though the callback
    // still runs, as exchange waits for it.
    const char* reply = "index: 1 mineId: 'gold' mineLevel: 2 mineStar: 1 status: 2 cdtime: 0 collectTime: 30";
    exchange(20206, reply, [this](Outcome& o) { mine_model.accelerate(*slots[1], "speed_01", [&o] { o.set(""); }); });
    EXPECT_EQ("index: 1 speedId: \"speed_01\"", request());
    EXPECT_EQ("1:gold/2/1/2/0/30", describe(*slots[1]));
    exchange(20207, reply, [this](Outcome& o) { mine_model.clearTime(*slots[2], [&o] { o.set(""); }); });
    EXPECT_EQ("index: 2", request());
    EXPECT_EQ("2:/0/0/0/0/0", describe(*slots[2])); // the reply names slot 1
    EXPECT_TRUE(logged("MineModel::accelerate done"));
    EXPECT_TRUE(logged("MineModel::clearTime done"));
}

TEST_F(MineRequests, RepliesAfterClearAreDropped)
{
    // The fields of one item without a wrapper: the speed-up and finish replies use them as they
    // are, the list replies put them inside allItem.
    const char* item = "index: 1 mineId: 'gold' mineLevel: 2 mineStar: 1 status: 2 cdtime: 0 collectTime: 30";
    dropped(20200, std::string("allItem { ") + item + " }", "MineModel::getMineList done",
            [this](MineModel::DoneFn fn) { mine_model.getMineList(slots, fn); });
    // The slots were freed by dropped, so they are built anew before each further round; slots[1]
    // would not exist otherwise.
    mine_model.initMineList(slots);
    dropped(20206, item, "MineModel::accelerate done",
            [this](MineModel::DoneFn fn) { mine_model.accelerate(*slots[1], "speed_01", fn); });
    mine_model.initMineList(slots);
    dropped(20207, item, "MineModel::clearTime done",
            [this](MineModel::DoneFn fn) { mine_model.clearTime(*slots[1], fn); });
    mine_model.initMineList(slots);
    dropped(20200, std::string("allItem { ") + item + " }", "MineModel::updateMineInfo done",
            [this](MineModel::DoneFn fn) { mine_model.updateMineInfo(*slots[1], fn); });
    // A rebuild whose slot was freed still moves the flag by the kind at sending.
    mine_model.initMineList(slots);
    // The kind has to be "tili" before sending, because the record is gone when the reply comes
    // and the flag could not be worked out from it then.
    slots[3]->mineId = "tili";
    mine_model.hasTiliFactory = true;
    dropped(20204, "", "MineModel::rebuild done",
            [this](MineModel::DoneFn fn) { mine_model.rebuild(*slots[3], "exp", fn); });
    EXPECT_FALSE(mine_model.bHasTiliFactory());
    EXPECT_TRUE(logged("MineModel::getMineList: the slot list was freed, reply dropped"));
    mine_model.initMineList(slots); // for TearDown
}

} // namespace
