// The stage cache against the local game server: the login reload chain, the
// sortie requests with their check codes, boxes, sweeps, and the failures.

#include "support/ModelTestSupport.h"

#include <google/protobuf/text_format.h>

#include "System/Model/StagesVarData.h"
#include "System/Network/protobuf/GhostMessage.pb.h"
#include "System/Network/protobuf/GuildMessage.pb.h"
#include "System/Network/protobuf/StageMessage.pb.h"

namespace {

using modeltest::ModelFixture;
using modeltest::reply;
using peers::Answer;

// Each test scripts the server's replies, calls one or more cache operations, and then checks both
// the request that was sent and the records the reply changed. A start reply brings a check code
// that the cache keeps and mixes into the matching finish request, so a start has to come before
// its finish. The cache is a singleton shared by the tests, and both ends of the fixture reset it.
// Successful operations go through run with a completion; failed ones never complete, so those
// tests wait for the request to arrive and then pump a little longer.
class StageCacheTest : public ModelFixture {
protected:
    std::string fixtureName() const override { return "stages"; }
    void SetUp() override
    {
        ModelFixture::SetUp();
        cache = StagesVarData::getInstance();
        cache->reset();
        cache->planesUsed.clear();
        cache->gildUsedPlanes.clear();
        // The reset leaves this code standing, so it is zeroed by hand. A code left by another
        // test would otherwise still be in the cache here.
        cache->stageCheckCode = 0;
        initNet();
    }
    void TearDown() override
    {
        cache->reset();
        ModelFixture::TearDown();
    }

    StagesVarData* cache = nullptr;
};

TEST_F(StageCacheTest, ReloadChainSendsEveryRequestInOrderThenCompletes)
{
    run([&](auto done) { cache->reload(done); });
    // The complete list is compared, so an extra, missing or swapped request fails the test. The
    // replies fill different records: chapters and stages, and the planes used per stage type.
    EXPECT_EQ((std::vector<int>{20100, 20109, 20112, 20110}), commands());
    EXPECT_EQ(1, logCount("StagesVarData::reload"));
    EXPECT_EQ(1, logCount("StagesVarData::reload done"));

    // Normal and hard chapters share their numbers but live in separate maps, so a claim in normal
    // chapter 1 must not show in hard chapter 1.
    EXPECT_TRUE(cache->normalChapters[1].box1.value);
    EXPECT_FALSE(cache->hardChapters[1].box1.value);
    EXPECT_EQ(3, cache->getStage("stage1_1").stars.value);
    EXPECT_EQ(1, cache->getStage("stage1_h1").stars.value);
    EXPECT_TRUE(cache->getStage("stage1_2").isChallenged.value);
    EXPECT_FALSE(cache->getStage("stage2_1").isChallenged.value); // absent: false
    EXPECT_TRUE(cache->bossChapters[1].open.value);
    EXPECT_EQ(3, cache->bossChapters[1].remainTimes.value);
    EXPECT_FALSE(cache->bossChapters[2].open.value);
    EXPECT_EQ(2, cache->undergroundChapters[1].remainTimes.value);
    EXPECT_EQ(2, cache->getStage("boss_1").stars.value);

    // One stage plane is padded to three; four boss planes stay four.
    EXPECT_EQ((std::vector<std::string>{"plane1", "", ""}), cache->getPlanesUsed("stage").planes);
    EXPECT_EQ((std::vector<std::string>{"plane1", "plane2", "plane3", "plane4"}), cache->getPlanesUsed("boss").planes);
    EXPECT_EQ((std::vector<std::string>{"", "", ""}), cache->getPlanesUsed("dnf").planes);
    EXPECT_EQ((std::vector<std::string>{"plane2", "plane1", ""}), cache->getPlanesUsed("endless").planes);
    EXPECT_EQ((std::vector<std::string>{"", "", ""}), cache->getPlanesUsed("gild").planes);
}

TEST_F(StageCacheTest, AnEmptyChapterListStillRunsTheWholeChain)
{
    server.script(20100, reply<userdata::AllSectionInfoResponse>(""));
    run([&](auto done) { cache->reload(done); });
    EXPECT_EQ((std::vector<int>{20100, 20109, 20112, 20110}), commands());
    EXPECT_TRUE(cache->normalChapters.empty());

    // A failed 20110 stops the chain before the completion.
    server.script(20110, Answer::error(2, "down"));
    bool done = false;
    cache->reload([&] { done = true; });
    // The second 20110 is the one answered with the error; the first belongs to the successful
    // reload above.
    ASSERT_TRUE(nettest::pumpUntil([&] { return framesOf(20110).size() == 2; }));
    // The completion is expected not to come, so there is nothing to wait for. The extra 100 ms
    // give a wrong one time to show up.
    nettest::pumpFor(100);
    EXPECT_FALSE(done);
}

TEST_F(StageCacheTest, ChapterStageSortieCarriesTheCheckCode)
{
    server.script(20101, reply<userdata::StageBeforeResponse>("cdEndTime: 1767226000 times: 2 nextDiamond: 30 "
                                                              "checkCode: 24680"));
    run([&](auto done) { cache->startStage("boss_1", "plane1", "x", done); });
    auto before = lastRequest<userdata::StageBeforeRequest>(20101);
    EXPECT_EQ("boss_1", before.stageid());
    // Asserted before the index below, which would be out of range on an empty group.
    ASSERT_EQ(1, before.planegroup_size());
    EXPECT_EQ("plane1", before.planegroup(0));
    EXPECT_EQ("x", before.extra());
    // Kept for the finish request, which has to send the score combined with this very number.
    EXPECT_EQ(24680, cache->stageCheckCode);
    EXPECT_EQ(2, cache->getStage("boss_1").reviveTimes.value);
    // The reply has no field for this: starting a stage marks it as challenged.
    EXPECT_TRUE(cache->getStage("boss_1").isChallenged.value);
    EXPECT_EQ(1767226000, PlayerVarData::getInstance()->powerCdTime.value);

    std::vector<std::string> planeResults;
    // Plane results leave the cache through this writer, so they can be observed without the plane
    // records.
    StagesVarData::setPlaneResultWriter([&](const std::string& plane, int skillExp, int level, int exp) {
        planeResults.push_back(plane + " " + std::to_string(skillExp) + " " + std::to_string(level) + " " +
                               std::to_string(exp));
    });
    server.script(20102, reply<userdata::StageAfterResponse>(
                             "starNum: 3 challengeTimes: 1 skillExp: 7 planeLevel: 9 planeExp: 40 roleExp: 55 "
                             "roleLevel: 14 cdEndTime: 1767226100"));
    run([&](auto done) { cache->passStage("boss_1", "plane1", 3, 98765, 12, 7, "", done); });
    // The writer refers to a local vector and is static, so it must be taken out before the test
    // ends.
    StagesVarData::setPlaneResultWriter(nullptr);
    auto after = lastRequest<userdata::StageAfterRequest>(20102);
    // The check code is the score XOR the code from the start reply: 98765 ^ 24680 = 123301. The
    // plain score travels beside it.
    EXPECT_EQ(98765 ^ 24680, after.checkcode());
    EXPECT_EQ(98765, after.score());
    EXPECT_EQ(3, after.starnum());
    EXPECT_EQ(3, cache->getStage("boss_1").stars.value);
    // The challengeTimes of the reply ends up in the chapter, since boss stages share one count
    // per chapter.
    EXPECT_EQ(1, cache->bossChapters[1].remainTimes.value); // the boss stage's chapter ("section" 1)
    EXPECT_EQ(14, PlayerVarData::getInstance()->roleLevel.value);
    EXPECT_EQ((std::vector<std::string>{"plane1 7 9 40"}), planeResults);

    // The reset keeps the stage check code.
    cache->reset();
    EXPECT_EQ(-1, cache->endlessRank);
    EXPECT_EQ(0, cache->endlessCheckCode);
    EXPECT_EQ(24680, cache->stageCheckCode);
}

TEST_F(StageCacheTest, GuildBossDamageAndStars)
{
    // Guild stages have no star count in their replies: 0 hit points left gives 3 stars, and
    // anything above gives 0.
    server.script(30024, reply<userdata::BossStageBeforeResponse>(
                             "bossStage { stageId: \"gild_1\" surplusBlood: 0 totalBlood: 5000 } checkCode: 777"));
    run([&](auto done) { cache->startGildStage("gild_1", "plane2", done); });
    EXPECT_EQ(3, cache->getStage("gild_1").stars.value); // no hit points left
    // The guild start stores its code in the same field as an ordinary sortie, so the later of two
    // starts decides the code in use.
    EXPECT_EQ(777, cache->stageCheckCode);

    server.script(30025, reply<userdata::BossStageItem>("stageId: \"gild_1\" surplusBlood: 10 totalBlood: 5000"));
    run([&](auto done) { cache->finishGildStage("gild_1", 1234.9f, done); });
    auto after = lastRequest<userdata::BossStageAfterRequest>(30025);
    // The damage is cut to a whole number, not rounded, and the same 1234 goes into the check
    // code: 1234 ^ 777 = 2011. Using the unrounded damage for one of them would make the two
    // disagree.
    EXPECT_EQ(1234, after.hurt());
    EXPECT_EQ(1234 ^ 777, after.checkcode());
    // The stars are set anew from each reply, so they can fall from 3 back to 0.
    EXPECT_EQ(0, cache->getStage("gild_1").stars.value);
    EXPECT_EQ(10, cache->getStage("gild_1").bossHp.value);

    // A negative rest counts as beaten too, so the test for 3 stars is "not above 0" and not
    // "equal to 0".
    server.script(
        30022, reply<userdata::BossStageListResponse>("bossStages { stageId: \"g_a\" surplusBlood: -5 totalBlood: 9 } "
                                                      "bossStages { stageId: \"g_b\" surplusBlood: 1 totalBlood: 9 }"));
    run([&](auto done) { cache->updateGildStages(done); });
    EXPECT_EQ(3, cache->getStage("g_a").stars.value);
    EXPECT_EQ(0, cache->getStage("g_b").stars.value);

    // The reply replaces the list instead of adding to it, and two planes stay two: this list
    // isn't padded to three like those of getPlanesUsed.
    cache->gildUsedPlanes = {"old"};
    server.script(30023, reply<userdata::ChallengeBossPlaneResponse>("planes: \"plane1\" planes: \"plane3\""));
    run([&](auto done) { cache->updateGildUsedPlanes(done); });
    EXPECT_EQ((std::vector<std::string>{"plane1", "plane3"}), cache->gildUsedPlanes);
}

TEST_F(StageCacheTest, BoxesByChapterType)
{
    // One sticky reply serves all four requests of the table.
    server.setSticky(20103, reply<userdata::SectionRewardResponse>("status: true"));
    struct Case {
        int type, chapter, index;
        bool normal[3], hard[3];
    };
    // The flags are the state after the row, and they build on the rows before, so the order
    // matters. The index counts from 0: index 1 sets box2 of the normal chapter, which then stays
    // set in the later rows.
    const Case cases[] = {
        {1, 4, 1, {false, true, false}, {false, false, false}},
        {2, 4, 2, {false, true, false}, {false, false, true}},
        {6, 4, 0, {false, true, false}, {false, false, true}}, // sent, changes nothing
        {1, 4, 3, {false, true, false}, {false, false, true}}, // no fourth box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.index));
        run([&](auto done) { cache->getBoxReward(c.type, c.chapter, c.index, done); });
        auto request = lastRequest<userdata::SectionRewardRequest>(20103);
        EXPECT_EQ(c.type, request.type());
        EXPECT_EQ(c.index, request.index());
        ChapterVarData& normal = cache->normalChapters[4];
        ChapterVarData& hard = cache->hardChapters[4];
        EXPECT_EQ(c.normal[0], normal.box1.value);
        EXPECT_EQ(c.normal[1], normal.box2.value);
        EXPECT_EQ(c.normal[2], normal.box3.value);
        EXPECT_EQ(c.hard[0], hard.box1.value);
        EXPECT_EQ(c.hard[1], hard.box2.value);
        EXPECT_EQ(c.hard[2], hard.box3.value);
    }
}

TEST_F(StageCacheTest, SweepDropsAndFailedRequestsKeepTheRecords)
{
    // Each sweepDropOut is one sweep with its own item list, here one item and then two, while the
    // extra drops form a single list outside the sweeps.
    server.script(20104,
                  reply<userdata::StageSweepResponse>("challengeTimes: 4 roleExp: 12 roleLevel: 15 cdEndTime: 5 "
                                                      "sweepDropOut { itemDropOut { propid: \"iron\" count: 2 } } "
                                                      "sweepDropOut { itemDropOut { propid: \"iron\" count: 1 } "
                                                      "itemDropOut { propid: \"gem\" count: 1 } } "
                                                      "extraDropOut { propid: \"sweep_gift\" count: 1 }"));
    run([&](auto done) { cache->sweepStage("dnf_2", 2, done); });
    auto request = lastRequest<userdata::StageSweepRequest>(20104);
    EXPECT_EQ(2, request.times());
    ASSERT_EQ(2u, cache->sweepDrops.size());
    EXPECT_EQ(1u, cache->sweepDrops[0].size());
    // The second item of the second sweep. Equal items of different sweeps are not merged: "iron"
    // appears in both.
    EXPECT_EQ("gem", cache->sweepDrops[1][1].name);
    ASSERT_EQ(1u, cache->sweepExtraDrops.size());
    EXPECT_EQ("sweep_gift", cache->sweepExtraDrops[0].name);
    EXPECT_EQ(4, cache->getStage("dnf_2").challengeTimes.value);
    EXPECT_EQ(4, cache->undergroundChapters[2].remainTimes.value); // "section" 2 of an underground stage

    // Failed requests: no record changes, no completion.
    cache->getPlanesUsed("stage").planes = {"keep", "", ""};
    cache->gildUsedPlanes = {"keep"};
    const int failing[] = {20104, 20112, 30023, 20106};
    for (int command : failing) server.script(command, Answer::error(9, "refused"));
    int completions = 0;
    cache->sweepStage("dnf_2", 1, [&] { ++completions; });
    cache->reloadStagePlanes([&] { ++completions; });
    cache->updateGildUsedPlanes([&] { ++completions; });
    cache->reload("dnf_2", [&] { ++completions; });
    // 20106 belongs to the last of the four calls, so its arrival is the sign to start the final
    // wait for the answers.
    ASSERT_TRUE(nettest::pumpUntil([&] { return framesOf(20106).size() == 1; }));
    nettest::pumpFor(100);
    EXPECT_EQ(0, completions);
    // Still the two sweeps of the successful request, not an empty list from the refused one.
    EXPECT_EQ(2u, cache->sweepDrops.size());
    EXPECT_EQ((std::vector<std::string>{"keep", "", ""}), cache->getPlanesUsed("stage").planes);
    EXPECT_EQ((std::vector<std::string>{"keep"}), cache->gildUsedPlanes);
    EXPECT_EQ(4, cache->getStage("dnf_2").challengeTimes.value);
}

TEST_F(StageCacheTest, StageInformationEndlessGhostAndFail)
{
    server.script(20106, reply<userdata::StageInfoResponse>("starNum: 2 challengeTimes: 5 isChallenged: true "
                                                            "buyTimes: 3 boughtTimes: 1 diamond: 40"));
    run([&](auto done) { cache->reload("s1_1", done); });
    // The reference is kept over the following calls, so those have to update the record in place
    // rather than replace it.
    StageVarData& s = cache->getStage("s1_1");
    EXPECT_EQ(2, s.stars.value);
    EXPECT_EQ(3, s.buyTimes.value);
    EXPECT_EQ(40, s.buyDiamond.value);
    // A purchase answers with the same message type as the stage information, and the whole record
    // is taken over from it, absent fields included.
    server.script(20111, reply<userdata::StageInfoResponse>("starNum: 2 challengeTimes: 6 buyTimes: 2 "
                                                            "boughtTimes: 2 diamond: 60"));
    run([&](auto done) { cache->buyChallengeTimes("s1_1", done); });
    EXPECT_EQ(6, s.challengeTimes.value);
    EXPECT_FALSE(s.isChallenged.value); // absent: false
    EXPECT_EQ("s1_1", lastRequest<userdata::BuyChallengeTimesRequest>(20111).stageid());

    server.script(20105, reply<userdata::StageReviveResponse>("times: 1 nextDiamond: 50"));
    run([&](auto done) { cache->reviveInStage("s1_1", done); });
    EXPECT_EQ(50, s.nextReviveDiamond.value);

    server.script(20107, reply<userdata::EndlessBeforeResponse>("props: \"shield\" props: \"bomb\" checkCode: 4242 "
                                                                "cdEndTime: 9"));
    run([&](auto done) { cache->startEndlessStage({"plane1", "plane2"}, done); });
    EXPECT_EQ((std::vector<std::string>{"shield", "bomb"}), cache->endlessProps);
    EXPECT_EQ(2, lastRequest<userdata::EndlessBeforeRequest>(20107).planegroup_size());
    server.script(20108, reply<userdata::EndlessAfterResponse>("roleLevel: 16 roleExp: 3 rank: 12"));
    run([&](auto done) { cache->finishEndlessStage(5, 31337, 0, {"plane1"}, {"box_a"}, done); });
    auto endless = lastRequest<userdata::EndlessAfterRequest>(20108);
    // Endless sorties have a check code of their own, separate from stageCheckCode: 31337 ^ 4242 =
    // 27387.
    EXPECT_EQ(31337 ^ 4242, endless.checkcode());
    EXPECT_EQ("box_a", endless.boxes(0));
    EXPECT_EQ(12, cache->endlessRank);
    EXPECT_EQ(16, PlayerVarData::getInstance()->roleLevel.value);

    run([&](auto done) { cache->finishGhostStage("ghost_1", true, {"plane3"}, done); });
    auto ghost = lastRequest<userdata::GhostStageAfterRequest>(20114);
    // The won flag travels as a number, true as 1.
    EXPECT_EQ(1, ghost.result());
    EXPECT_EQ("plane3", ghost.planes(0));

    // failStage neither sends a request nor calls its completion, so a caller can't continue from
    // there. The frame count is taken first because the earlier calls have already sent frames.
    const size_t sent = server.frameCount();
    bool called = false;
    cache->failStage("s1_1", [&] { called = true; });
    nettest::pumpFor(50);
    EXPECT_FALSE(called);
    EXPECT_EQ(sent, server.frameCount());
}

TEST(StageTypeToPlanesTest, KeysByType)
{
    // Types 8 and 10 share the guild planes, and 5, 6 and 7 have keys of their own. The others
    // listed, 0 and 11 included, use "stage".
    const std::pair<int, const char*> cases[] = {{1, "stage"},  {2, "stage"},   {3, "stage"}, {5, "dnf"},
                                                 {6, "boss"},   {7, "explore"}, {8, "gild"},  {10, "gild"},
                                                 {11, "stage"}, {0, "stage"}};
    for (const auto& c : cases) EXPECT_EQ(c.second, stageTypeToPlanes(c.first)) << c.first;
}

} // namespace
