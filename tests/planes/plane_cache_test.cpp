// The plane cache against the local game server: the reload, every upgrade
// request with the fields its reply may change, slot resizing, the wingman
// slots, out-of-range slot indexes and failed requests.

#include "PlanesTestSupport.h"

#include "System/Model/StagesVarData.h"
#include "System/Network/protobuf/PlaneMessage.pb.h"
#include "System/Network/protobuf/StageMessage.pb.h"

namespace {

using peers::Answer;
using planetest::PlaneFixture;
using planetest::reply;

// Drives the plane cache through real requests to the local game server and checks which fields of
// a record each reply may change. A test scripts the reply of a command number, starts the request
// through run with a completion callback, then compares the record and, where it matters, the
// request the server received. Most tests reload first, so that plane1 holds the bundled values
// and a field that must stay put has something to keep. Listener counters from watch show how
// often a value was notified, which the final value alone can't tell. The wingman slots are
// changed in the cache directly, with no reply to wait for.
class PlaneCacheTest : public PlaneFixture {
protected:
    void SetUp() override
    {
        PlaneFixture::SetUp();
        // Comes after the base SetUp, which fetches the cache and empties it.
        initNet();
    }

    // Counts the calls of a listener registered on a value under a fresh key.
    template <class V>
    int* watch(V& value)
    {
        // Each counter has its own allocation, so the raw pointer held by the listener stays valid
        // when the vector grows. Its address doubles as the listener key, which keeps keys of live
        // counters distinct.
        counters.push_back(std::make_unique<int>(0));
        int* counter = counters.back().get();
        value.addListener([counter](auto) { ++*counter; }, reinterpret_cast<intptr_t>(counter));
        return counter;
    }

    // Outlives the listeners on plane records: TearDown resets the cache before the fixture and
    // this vector are destroyed.
    std::vector<std::unique_ptr<int>> counters;
};

TEST_F(PlaneCacheTest, ReloadWritesEveryPlaneOfTheReply)
{
    run([&](auto done) { cache->reload(done); });
    // One command for the whole cache: a reload that asked plane by plane would list more entries
    // here.
    EXPECT_EQ((std::vector<int>{20000}), commands());
    EXPECT_EQ(1, logCount("PlanesVarData::reload"));
    EXPECT_EQ(1, logCount("PlanesVarData::reload done"));

    // Nothing is scripted yet, so these values come from the bundled answer to command 20000.
    PlaneVarData& p1 = cache->getPlane("plane1");
    EXPECT_EQ(11, p1.level.value);
    EXPECT_EQ(300, p1.exp.value);
    EXPECT_EQ("star2", p1.star.value);
    EXPECT_EQ(1, p1.break_.value);
    EXPECT_EQ(3, p1.refineAttack.value);
    EXPECT_EQ(2, p1.refineBlood.value);
    EXPECT_EQ(1, p1.refineDefense.value);
    EXPECT_EQ(2, p1.exploreTimes.value);
    EXPECT_EQ(1767226000, p1.cdEndTime.value);
    EXPECT_EQ(120, p1.skillExp.value);
    ASSERT_EQ(6u, p1.equips.size());
    EXPECT_EQ("equip_gun1", p1.equip(3)->name.value);
    EXPECT_EQ(2, p1.equip(3)->level.value);
    ASSERT_EQ(4u, p1.skills.size());
    EXPECT_EQ(3, p1.skill(0)->level.value);
    EXPECT_EQ("wing_hawk", p1.wingmans[0].value);
    EXPECT_EQ("", p1.wingmans[1].value);
    EXPECT_EQ(0, cache->getPlane("plane2").level.value);
    EXPECT_EQ(2u, cache->planes.size());

    // A reply listing no planes keeps every record and still completes.
    server.script(20000, reply<userdata::AllPlaneInfo>(""));
    run([&](auto done) { cache->reload(done); });
    EXPECT_EQ(11, cache->getPlane("plane1").level.value);
}

TEST_F(PlaneCacheTest, FewerSlotsDropTheSurplusSlotsWithTheirListeners)
{
    run([&](auto done) { cache->reload(done); });
    PlaneVarData& p1 = cache->getPlane("plane1");
    // Kept as a pointer so the test can tell a reused slot object from a new one with equal
    // content.
    PlaneEquipVarData* kept = p1.equip(0);
    int* keptLevel = watch(kept->level);

    // Four equips entries shrink the list from six to four: the number of entries sets the size,
    // not the highest index, which is 9 here.
    server.script(20000, reply<userdata::AllPlaneInfo>(
                             "planes { name: 'plane1' star: 'star2' level: 12 break: 1 exp: 300 owned: true "
                             "refineBlood: 2 refineAttack: 3 refineDefense: 1 exploreTimes: 2 cdEndTime: 0 "
                             "skillExp: 120 "
                             "equips { index: 0 name: 'equip_radar1' level: 6 } "
                             "equips { index: 1 name: 'equip_engine1' level: 4 } "
                             "equips { index: 2 name: 'equip_armor1' level: 3 } "
                             "equips { index: 9 name: 'equip_gun1' level: 2 } "
                             "skills { index: 0 level: 3 } "
                             "wingmans { index: 0 name: 'wing_hawk' } wingmans { index: 2 name: 'wing_owl' } }"));
    // Registered after the first reload, so only the notifications of the second one are counted.
    int* slot0 = watch(p1.wingmans[0]);
    run([&](auto done) { cache->reload(done); });
    ASSERT_EQ(4u, p1.equips.size());
    EXPECT_EQ(kept, p1.equip(0)); // the slot object stays, with its listener
    EXPECT_EQ(1, *keptLevel);
    EXPECT_EQ(1u, kept->level.listenerCount());
    // Index 9 lies outside the four slots: skipped, slot 3 keeps what it held.
    EXPECT_EQ("equip_gun1", p1.equip(3)->name.value);
    EXPECT_EQ(2, p1.equip(3)->level.value);
    EXPECT_EQ(1, logCount("PlanesVarData: equipment slot 9 of plane \"plane1\" is outside its list, skipped"));
    // The skill list follows the same rule: four slots become one, as the reply lists one.
    EXPECT_EQ(1u, p1.skills.size());
    // The wingman that stays is emptied and set again; index 2 is ignored.
    EXPECT_EQ(2, *slot0);
    EXPECT_EQ("wing_hawk", p1.wingmans[0].value);
    EXPECT_EQ("", p1.wingmans[1].value);
}

TEST_F(PlaneCacheTest, EachUpgradeReplyChangesOnlyItsFields)
{
    run([&](auto done) { cache->reload(done); });
    PlaneVarData& p1 = cache->getPlane("plane1");
    // Both fields of slot 2 are watched, because the next two replies carry a name and a level but
    // may each write just one of them.
    int* name2 = watch(p1.equip(2)->name);
    int* level2 = watch(p1.equip(2)->level);

    // The reply names another item on purpose. Only the level may move to 9; the name must not
    // even be notified.
    server.script(20006, reply<userdata::PlaneEquipResponse>("equipid: 'other' level: 9"));
    run([&](auto done) { cache->upEquipGrade("plane1", 2, done); });
    EXPECT_EQ(2, lastRequest<userdata::UpgradePlaneEquipRequest>(20006).index());
    EXPECT_EQ("equip_armor1", p1.equip(2)->name.value);
    EXPECT_EQ(9, p1.equip(2)->level.value);
    EXPECT_EQ(0, *name2);

    // The mirror case: breaking takes the name and ignores the level. Level 1 in the reply leaves
    // 9 in place, and the count of 1 is still the one from the upgrade before.
    server.script(20007, reply<userdata::PlaneEquipResponse>("equipid: 'equip_armor2' level: 1"));
    run([&](auto done) { cache->breakEquip("plane1", 2, done); });
    EXPECT_EQ("equip_armor2", p1.equip(2)->name.value);
    EXPECT_EQ(9, p1.equip(2)->level.value);
    EXPECT_EQ(1, *level2);

    // Entries are matched by index and only their levels count: slots 0 and 4 go to 12, slot 1 is
    // not listed and keeps 4, and index 9 lies outside the six slots.
    server.script(20008, reply<userdata::PlaneAllEquipResponse>("itemEquipInfo { index: 0 name: 'x' level: 12 } "
                                                                "itemEquipInfo { index: 4 name: 'y' level: 12 } "
                                                                "itemEquipInfo { index: 9 name: 'z' level: 12 }"));
    run([&](auto done) { cache->upAllEquipGrade("plane1", done); });
    EXPECT_EQ("plane1", lastRequest<userdata::PlaneCommonRequest>(20008).planeid());
    EXPECT_EQ(12, p1.equip(0)->level.value);
    EXPECT_EQ("equip_radar1", p1.equip(0)->name.value);
    EXPECT_EQ(4, p1.equip(1)->level.value);
    EXPECT_EQ(12, p1.equip(4)->level.value);

    // An index outside the record's list changes nothing and still completes.
    server.script(20006, reply<userdata::PlaneEquipResponse>("equipid: '' level: 7"));
    run([&](auto done) { cache->upEquipGrade("plane1", 9, done); });
    EXPECT_EQ(6u, p1.equips.size());

    server.script(20001, reply<userdata::PlaneExpResponse>("exp: 40 level: 13"));
    run([&](auto done) { cache->upExpByItem("plane1", "exp_book", done); });
    auto expRequest = lastRequest<userdata::UpgradePlaneExpRequest>(20001);
    EXPECT_EQ("plane1", expRequest.planeid());
    EXPECT_EQ("exp_book", expRequest.propid());
    EXPECT_EQ(13, p1.level.value);
    EXPECT_EQ(40, p1.exp.value);

    server.script(20002, reply<userdata::PlaneStarResponse>("starLevel: 'star3'"));
    run([&](auto done) { cache->upStars("plane1", done); });
    EXPECT_EQ("star3", p1.star.value);
    server.script(20003, reply<userdata::PlaneBreakResponse>("break: 2"));
    run([&](auto done) { cache->upBreaks("plane1", done); });
    EXPECT_EQ(2, p1.break_.value);
    // Three different numbers, so a mix-up between blood, attack and defense would show.
    server.script(20004, reply<userdata::PlaneRefineResponse>("refineBlood: 7 refineAttack: 8 refineDefense: 9"));
    run([&](auto done) { cache->refine("plane1", 10, done); });
    EXPECT_EQ(10, lastRequest<userdata::PlaneRefineRequest>(20004).times());
    EXPECT_EQ(8, p1.refineAttack.value);
    EXPECT_EQ(7, p1.refineBlood.value);
    EXPECT_EQ(9, p1.refineDefense.value);
    server.script(20005, reply<userdata::PlaneExploreResponse>("times: 5 cdEndTime: 1767229999"));
    run([&](auto done) { cache->reloadExploreStatus("plane1", done); });
    EXPECT_EQ(5, p1.exploreTimes.value);
    EXPECT_EQ(1767229999, p1.cdEndTime.value);
    // The same reply type as 20001, but the request carries a level type in place of an item.
    // Experience falls from 40 to 1, so the reply's value replaces the old one and is not added to
    // it.
    server.script(20011, reply<userdata::PlaneExpResponse>("exp: 1 level: 15"));
    run([&](auto done) { cache->upGrade("plane1", 2, done); });
    EXPECT_EQ(2, lastRequest<userdata::UpgradePlaneRequest>(20011).leveltype());
    EXPECT_EQ(15, p1.level.value);
    EXPECT_EQ(1, p1.exp.value);
}

// One reply writes two objects, the plane's skill and the player. The three listeners append to a
// shared list, so the order of the writes is checked along with the values.
TEST_F(PlaneCacheTest, SkillReplySetsThePlayersSkillPointsAfterTheLevel)
{
    run([&](auto done) { cache->reload(done); });
    PlaneVarData& p1 = cache->getPlane("plane1");
    PlayerVarData* player = PlayerVarData::getInstance();
    std::vector<std::string> order;
    p1.skill(1)->level.addListener([&](int) { order.push_back("level"); }, 1);
    player->skillPoints.addListener([&](int) { order.push_back("points"); }, 1);
    player->skillCdTime.addListener([&](int) { order.push_back("cd"); }, 1);
    server.script(20009, reply<userdata::PlaneSkillResponse>("level: 5 skillPoints: 17 cdEndTime: 1767227777"));
    run([&](auto done) { cache->upSkillGrade("plane1", 1, done); });
    EXPECT_EQ(1, lastRequest<userdata::UpgradePlaneSkillRequest>(20009).index());
    EXPECT_EQ(5, p1.skill(1)->level.value);
    EXPECT_EQ(17, player->skillPoints.value);
    EXPECT_EQ(1767227777, player->skillCdTime.value);
    EXPECT_EQ((std::vector<std::string>{"level", "points", "cd"}), order);
    // These listeners refer to the local list and sit on the player, not on a plane record, so
    // they must go before the list does. EXPECT checks don't leave the test early, so this runs
    // even after a mismatch. The level listener goes with its record when TearDown resets the
    // cache.
    player->skillPoints.removeListener(1);
    player->skillCdTime.removeListener(1);
}

TEST_F(PlaneCacheTest, CompoundWritesTheRecordOfTheRepliedName)
{
    // The reply names plane3 while the request asks for plane3_typo, which shows which of the two
    // becomes the key.
    server.script(20010, reply<userdata::PlaneInfo>(
                             "name: 'plane3' star: 'star1' level: 1 break: 0 exp: 0 owned: true refineBlood: 0 "
                             "refineAttack: 0 refineDefense: 0 exploreTimes: 0 cdEndTime: 0 skillExp: 0 "
                             "equips { index: 0 name: 'equip_radar1' level: 0 }"));
    run([&](auto done) { cache->compound("plane3_typo", done); });
    EXPECT_EQ("plane3_typo", lastRequest<userdata::PlaneCommonRequest>(20010).planeid());
    // Looked up with count first, because getPlane creates a missing record and would hide the
    // difference.
    EXPECT_EQ(1u, cache->planes.count("plane3"));
    EXPECT_EQ(0u, cache->planes.count("plane3_typo"));
    EXPECT_EQ(1, cache->getPlane("plane3").level.value);
    EXPECT_EQ(1u, cache->getPlane("plane3").equips.size());
}

TEST_F(PlaneCacheTest, AFailedRequestChangesNoRecordAndSkipsTheCompletion)
{
    run([&](auto done) { cache->reload(done); });
    PlaneVarData& p1 = cache->getPlane("plane1");
    server.script(20002, Answer::error(3, "no"));
    bool done = false;
    // Called without run, since the completion that run passes along is expected never to come.
    cache->upStars("plane1", [&] { done = true; });
    // Waits until the server has the request, then pumps another 100 ms so the error reply can
    // arrive. Checking done at once would pass even if the completion came later.
    ASSERT_TRUE(nettest::pumpUntil([&] { return !framesOf(20002).empty(); }));
    nettest::pumpFor(100);
    EXPECT_FALSE(done);
    EXPECT_EQ("star2", p1.star.value);
}

TEST_F(PlaneCacheTest, WingmenMoveBetweenPlanes)
{
    // The a and b fields are the wingmen in the slots of planes A and B before the call, slot is
    // the target slot on A, and the want fields are the slots afterwards. An empty string is a
    // free slot.
    struct Case {
        const char* what;
        const char* a0;
        const char* a1;
        const char* b0;
        int slot;
        const char* wantA0;
        const char* wantA1;
        const char* wantB0;
    };
    // A wingman sits in one slot at a time, so equipping W first takes it from its holder. In the
    // slot 2 case that still happens although A has only slots 0 and 1, so W ends up nowhere.
    const Case cases[] = {
        {"held by B's slot 0, into A's slot 1", "", "", "W", 1, "", "W", ""},
        {"held by A's slot 0, into A's slot 1", "W", "", "", 1, "", "W", ""},
        {"slot 2: the holder gives it up, nothing is filled", "", "", "W", 2, "", "", ""},
        {"not held, into slot 0", "", "X", "", 0, "W", "X", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty cache; getPlane then creates A and B afresh.
        cache->reset();
        cache->getPlane("A").wingmans[0] = std::string(c.a0);
        cache->getPlane("A").wingmans[1] = std::string(c.a1);
        cache->getPlane("B").wingmans[0] = std::string(c.b0);
        cache->equipWingman("A", "W", c.slot);
        EXPECT_EQ(c.wantA0, cache->getPlane("A").wingmans[0].value);
        EXPECT_EQ(c.wantA1, cache->getPlane("A").wingmans[1].value);
        EXPECT_EQ(c.wantB0, cache->getPlane("B").wingmans[0].value);
    }

    cache->reset();
    cache->getPlane("A").wingmans[0] = std::string("X");
    // Taking a wingman off needs both a valid slot and the matching name: W is not in slot 0, and
    // slot 5 does not exist, so X stays until the third call.
    cache->unEquipWingman("A", "W", 0); // the slot holds another wingman
    EXPECT_EQ("X", cache->getPlane("A").wingmans[0].value);
    cache->unEquipWingman("A", "X", 5);
    EXPECT_EQ("X", cache->getPlane("A").wingmans[0].value);
    cache->unEquipWingman("A", "X", 0);
    EXPECT_EQ("", cache->getPlane("A").wingmans[0].value);
}

TEST_F(PlaneCacheTest, AReplyAfterTheResetRecreatesTheRecord)
{
    run([&](auto done) { cache->reload(done); });
    const unsigned generation = cache->generation();
    // The 50 ms delay keeps the reply on its way while the cache is reset. No reference to the
    // record is held here, since the reset destroys it.
    server.script(20003, reply<userdata::PlaneBreakResponse>("break: 4").after(50));
    bool done = false;
    cache->upBreaks("plane1", [&] { done = true; });
    cache->reset();
    EXPECT_NE(generation, cache->generation());
    EXPECT_TRUE(cache->planes.empty());
    ASSERT_TRUE(waitFor(done));
    // The late reply makes a new record and fills in only its own field: break is 4, while level
    // is back at 0 instead of the 11 loaded before.
    EXPECT_EQ(4, cache->getPlane("plane1").break_.value);
    EXPECT_EQ(0, cache->getPlane("plane1").level.value);
}

} // namespace

namespace {

// The request goes through the stage cache, yet its reply also writes the plane that flew. No
// reload comes first, so the record is made on the way.
TEST_F(PlaneCacheTest, AStagePassWritesTheSortiePlane)
{
    server.script(20102, reply<userdata::StageAfterResponse>(
                             "starNum: 3 challengeTimes: 1 skillExp: 7 planeLevel: 9 planeExp: 40 roleExp: 55 "
                             "roleLevel: 14 cdEndTime: 1767226100"));
    run([&](auto done) { StagesVarData::getInstance()->passStage("stage1_1", "plane1", 3, 100, 0, 7, "", done); });
    EXPECT_EQ(7, cache->getPlane("plane1").skillExp.value);
    EXPECT_EQ(9, cache->getPlane("plane1").level.value);
    EXPECT_EQ(40, cache->getPlane("plane1").exp.value);
    // The TearDown of PlaneFixture itself resets only the plane cache, so the stage record is
    // cleared here.
    StagesVarData::getInstance()->reset();
}

} // namespace
