// The battle result model: stars from the pass flag and the hit points, the
// texts of the result and sweep screens, the settlement's filling order by
// sortie mode, and the report by mode against the local game server (once
// per settlement). Also the endless sortie state.

#include "StageModelsFixture.h"

#include "Base/Data/Tables/ConfigData.h"
#include "System/Model/ItemModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Network/protobuf/GhostMessage.pb.h"
#include "System/Network/protobuf/GuildMessage.pb.h"
#include "System/Network/protobuf/StageMessage.pb.h"

namespace {

using modeltest::reply;
using modeltest::StageModelsFixture;

// Shared setup for the settlement and report tests. They work on the one StageResultModel inside
// the global stages_model: play() chooses the mode and stage, then a test calls settle() and, for
// reports, report(). State left in that model would reach the next test, so TearDown clears it.
class StageResultTest : public StageModelsFixture {
protected:
    void SetUp() override
    {
        StageModelsFixture::SetUp();
        // The three groups differ so that a settlement shows which one it read: a normal stage
        // takes the single plane "p_red", endless the whole second list, ghost the third with its
        // leading empty slot.
        cache->getPlanesUsed("stage").planes = {"p_red", "", ""};
        cache->getPlanesUsed("endless").planes = {"p_red", "p_blue", ""};
        cache->getPlanesUsed("ghost").planes = {"", "p_red", ""};
        planes_model.init();
    }
    void TearDown() override
    {
        stages_model.endlessStage.reset();
        // StageResultModel::reset keeps these four fields, so they are put back by hand.
        result().quitBattle = false;
        result().lostPlanes.clear();
        result().unreported = false;
        result().bossDamage = 0;
        StageModelsFixture::TearDown();
    }
    static StageResultModel& result() { return stages_model.stageResult; }
    // Plays `stage` in `mode` as the battle screen does.
    void play(int mode, const char* stageName)
    {
        stages_model.setCurrStageMode(mode);
        // A null name selects no stage model, which is how the endless rows run.
        stages_model.setCurrStageModel(stageName ? stage(stageName) : nullptr);
    }
};

TEST_F(StageResultTest, StarsAreComputedFromThePassFlagAtTheTime)
{
    StageResultModel model;
    // Counts the notifications of starsThan3. It rises on a recomputation even when the star count
    // stays the same, as the first call with a stage shows.
    int* stars = watch(model.starsThan3);
    model.setHpPercent(80); // no stage: nothing changes, nothing is notified
    EXPECT_EQ(0, *stars);

    model.setStage("n1_1"); // "star_2" 50, "star_3" 80
    model.setHpPercent(80);
    EXPECT_EQ(0, model.getStars());
    EXPECT_EQ(1, *stars);
    // Setting the flag alone recomputes nothing. Code that settles a battle has to set the flag
    // before the hit points, or a passed battle keeps 0 stars.
    model.setIsPass(true);
    EXPECT_EQ(0, model.getStars()); // the flag is read when the stars are computed
    // Both thresholds are inclusive: 80 gives 3 stars and 79 gives 2, 50 gives 2 and 49 gives 1. A
    // passed battle keeps one star even at 0 percent.
    const std::pair<int, int> cases[] = {{80, 3}, {100, 3}, {79, 2}, {50, 2}, {49, 1}, {0, 1}};
    for (const auto& c : cases) {
        model.setHpPercent(c.first);
        EXPECT_EQ(c.second, model.getStars()) << c.first;
        EXPECT_EQ(c.second >= 2, model.starsThan2.get());
    }
    // An unknown name clears the stage found before instead of leaving "n1_1" in place.
    model.setStage("no_such_stage");
    EXPECT_EQ(nullptr, model.stageData);
    EXPECT_EQ("", model.getName());

    model.setPlanes({"a", "b"});
    EXPECT_EQ("b", model.getPlane(1));
    // An index outside the list, above or below, gives an empty name.
    EXPECT_EQ("", model.getPlane(5));
    EXPECT_EQ("", model.getPlane(-1));
}

TEST_F(StageResultTest, TextsOfTheResultAndSweepScreens)
{
    // The index counts from zero and the text from one, so 2 is shown as battle 3.
    StageResultModel sweep(2);
    EXPECT_EQ("第3战", sweep.display_times.get());
    EXPECT_EQ("+0", sweep.player_exp_get.get()); // no stage
    EXPECT_EQ("", sweep.plane_exp_get.get());
    sweep.setStage("n1_1"); // "consume" 6, "exp" 30
    // The 7 is stored at once but reads as 0 until the pass flag is set. It then shows as "+7"
    // without being set again.
    sweep.setPlaneSkillExpGet(7);
    EXPECT_EQ("+0", sweep.player_exp_get.get());
    EXPECT_EQ("+0", sweep.plane_exp_get.get());
    EXPECT_EQ("+0", sweep.plane_skill_exp_get.get());
    EXPECT_EQ(0, sweep.getPlaneSkillExpGet());
    sweep.setIsPass(true);
    EXPECT_EQ("+6", sweep.player_exp_get.get());
    EXPECT_EQ("+30", sweep.plane_exp_get.get());
    EXPECT_EQ("+7", sweep.plane_skill_exp_get.get());
    EXPECT_EQ("", sweep.score_add_rate.get());

    // The texts also depend on the global mode, not just on this local model. In endless the
    // player experience is "+1", although the stage still has "consume" 6.
    stages_model.setCurrStageMode(StagesModel::STAGE_MODE_ENDLESS);
    stages_model.endlessStage.scoreRate = 0.25f;
    EXPECT_EQ("+1", sweep.player_exp_get.get());
    EXPECT_EQ("+25%", sweep.score_add_rate.get());
    EXPECT_EQ("", sweep.gold_add_rate.get()); // no gold bonus
    stages_model.endlessStage.moneyRate = 0.5f;
    EXPECT_EQ("+50%", sweep.gold_add_rate.get());

    // Items: one change model per pair, in order; a list bound to them hears of it.
    int heard = 0;
    sweep.items_get.addListener([&heard] { ++heard; }, 1);
    // Two items in one call give one notification, and the negative count is kept as it is.
    sweep.setItemsGet({{"iron", 2}, {"gold", -1}});
    EXPECT_EQ(1, heard);
    sweep.items_get.removeListener(1);
    ASSERT_EQ(2u, sweep.items_get.get()->size());
    // The cast is unchecked: it relies on setItemsGet filling the list with ItemModel objects.
    EXPECT_EQ(-1, static_cast<ItemModel*>((*sweep.getItemsGet())[1])->getCount());

    // reset keeps the quit flag, the lost planes, the boss damage and the report flag.
    sweep.quitBattle = true;
    sweep.lostPlanes = {"p_red"};
    sweep.bossDamage = 3;
    sweep.unreported = true;
    sweep.setHonor(4);
    sweep.reset();
    EXPECT_EQ(0, sweep.idx);
    EXPECT_EQ(0, sweep.getHonor());
    EXPECT_FALSE(sweep.getIsPass());
    EXPECT_EQ(nullptr, sweep.stageData);
    EXPECT_TRUE(sweep.getItemsGet()->empty());
    EXPECT_TRUE(sweep.quitBattle && sweep.unreported);
    EXPECT_EQ(1u, sweep.lostPlanes.size());
    EXPECT_EQ(3.0f, sweep.bossDamage);
}

TEST_F(StageResultTest, StoneGold)
{
    // Stones are not simply added up: one red gives 35, and one of each colour gives 37. The
    // factor's fraction is dropped, so 35 at 1.5 gives 52 rather than 53, and a negative count
    // gives 0 gold.
    const struct {
        int blue, green, red;
        float factor;
        int gold;
    } cases[] = {
        {0, 0, 0, 1.0f, 0},  {1, 0, 0, 1.0f, 4},  {3, 1, 0, 1.0f, 13}, {0, 0, 1, 1.0f, 35},
        {0, 0, 1, 1.5f, 52}, {1, 1, 1, 1.0f, 37}, {-5, 0, 0, 1.0f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.gold, StageResultModel::stoneGold(c.blue, c.green, c.red, c.factor))
            << c.blue << " " << c.green << " " << c.red << " x" << c.factor;
}

TEST_F(StageResultTest, SettlementByMode)
{
    cache->getStage("gild_1").bossHp = 1000;
    // Set for every row but applied only in endless: one red stone is worth 35 in the normal row
    // and 52 in the endless one.
    stages_model.endlessStage.moneyRate = 0.5f;
    struct Case {
        const char* name;
        int mode;
        const char* stage;
        BattleSettlement battle;
        // Expected.
        bool passed;
        // gold is the total and dropGold the part earned from stones, so the first row's 135 is
        // 100 for the stage plus 35 for one red stone.
        int gold, dropGold, stars, skillExp, honor;
        float bossDamage;
        const char* plane;
        std::vector<std::string> planes;
    };
    // Maximum hit points are fixed at 200, so a row's percentage is half its hp: 170 is 85 percent
    // and gives 3 stars.
    auto battle = [](bool pass, bool quitting, int red, int score, bool player, float hp, int skillExp, int honor,
                     bool boss, float bossHp) {
        BattleSettlement b;
        b.pass = pass;
        b.quitting = quitting;
        b.redStones = red;
        b.score = score;
        b.hasPlayer = player;
        b.playerHp = hp;
        b.playerMaxHp = 200;
        b.skillExp = skillExp;
        b.honor = honor;
        b.hasGuildBoss = boss;
        b.guildBossHp = bossHp;
        return b;
    };
    // Edge values worth keeping: 159.9 of 200 is 79.95 percent and is not rounded up to 80, hence
    // 2 stars. A failed battle earns no gold, even with a red stone. Guild damage is the cached
    // 1000 minus what the boss has left, 600 for 400 left; a boss at -5 counts as 0, so the damage
    // stops at 1000.
    const Case cases[] = {
        {"normal pass",
         0,
         "n1_1",
         battle(true, false, 1, 900, true, 170, 7, 0, false, 0),
         true,
         135,
         35,
         3,
         7,
         0,
         0,
         "p_red",
         {}},
        {"normal pass, hp 159.9 of 200",
         0,
         "n1_1",
         battle(true, false, 0, 900, true, 159.9f, 7, 0, false, 0),
         true,
         100,
         0,
         2,
         7,
         0,
         0,
         "p_red",
         {}},
        {"normal fail",
         0,
         "n1_1",
         battle(false, true, 1, 400, true, 170, 7, 9, false, 0),
         false,
         0,
         0,
         0,
         0,
         0,
         0,
         "p_red",
         {}},
        {"guild: always passed",
         2,
         "gild_1",
         battle(false, false, 0, 10, true, 0, 0, 0, true, 400),
         true,
         50,
         0,
         3,
         0,
         0,
         600,
         "",
         {}}, // no star thresholds: 0 percent gives 3
        {"guild boss below 0 hp",
         2,
         "gild_1",
         battle(true, false, 0, 10, false, 0, 0, 0, true, -5),
         true,
         50,
         0,
         3,
         0,
         0,
         1000,
         "",
         {}},
        {"endless: no stage, always passed",
         1,
         nullptr,
         battle(false, false, 1, 5000, false, 0, 3, 6, false, 0),
         true,
         52,
         52,
         1,
         3,
         6,
         0,
         "",
         {"p_red", "p_blue", ""}},
        {"ghost pass",
         3,
         "n1_1",
         battle(true, false, 0, 70, true, 200, 2, 0, false, 0),
         true,
         100,
         0,
         3,
         2,
         0,
         0,
         "",
         {"", "p_red", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.mode, c.stage);
        BattleSettlement b = c.battle;
        // The stage pointer is known only after play(), so it is filled into a copy of the
        // constant row.
        b.stage = stages_model.getCurrStageModel();
        result().settle(b);
        EXPECT_EQ(c.passed, result().getIsPass());
        EXPECT_TRUE(result().unreported);
        EXPECT_EQ(c.battle.quitting, result().quitBattle);
        EXPECT_EQ(c.gold, result().gold.get());
        EXPECT_EQ(c.dropGold, result().dropGold);
        EXPECT_EQ(c.battle.score, result().score.get());
        EXPECT_EQ(c.skillExp, result().getPlaneSkillExpGet());
        if (c.passed) {
            EXPECT_EQ(c.honor, result().getHonor());
        }
        EXPECT_EQ(c.bossDamage, result().bossDamage);
        EXPECT_EQ(c.plane, result().plane.get());
        // Rows with an empty list, the normal and guild ones, use the single plane name checked
        // above.
        if (!c.planes.empty()) {
            EXPECT_EQ(c.planes, result().getPlanes());
        }
        if (c.stage) {
            EXPECT_EQ(c.stage, result().getName());
        }
        // A passed row without a player gives no hit points to rate, so its stars are not
        // compared.
        if (c.battle.hasPlayer || !c.passed) {
            EXPECT_EQ(c.stars, result().getStars());
        }
        // The rows after the guild ones expect 0.
        result().bossDamage = 0;
    }

    // Mode 0 without a stage model leaves the pass flag as it was.
    play(0, nullptr);
    // The flag is set to true and the battle says false, so the final check can only hold if
    // settle() leaves the flag alone.
    result().setIsPass(true);
    result().settle(battle(false, false, 0, 1, false, 0, 0, 0, false, 0));
    EXPECT_TRUE(result().getIsPass());
}

// Adds scripted server replies, so that a report can run through to its completion.
class StageReportTest : public StageResultTest {
protected:
    void SetUp() override
    {
        StageResultTest::SetUp();
        server.setSticky(20102,
                         reply<userdata::StageAfterResponse>("starNum: 3 challengeTimes: 1 skillExp: 0 planeLevel: 1 "
                                                             "planeExp: 0 roleExp: 0 roleLevel: 5 cdEndTime: 0"));
        server.setSticky(20108, reply<userdata::EndlessAfterResponse>("roleLevel: 5 roleExp: 1 rank: 3"));
        server.setSticky(30025, reply<userdata::BossStageItem>("stageId: \"gild_1\" surplusBlood: 10 "
                                                               "totalBlood: 5000"));
    }
    // Settles a battle and reports it; the completion's runs are counted.
    void settleAndReport(int mode, const char* stageName, bool pass, bool quitting)
    {
        play(mode, stageName);
        BattleSettlement b;
        b.pass = pass;
        b.quitting = quitting;
        b.stage = stages_model.getCurrStageModel();
        b.greenStones = 1;
        b.score = 4321;
        b.hasPlayer = true;
        b.playerHp = b.playerMaxHp = 100;
        b.skillExp = 5;
        b.honor = 3;
        b.hasGuildBoss = mode == StagesModel::STAGE_MODE_GILD;
        b.guildBossHp = 300;
        result().settle(b);
        result().report([this] { ++completions; });
    }
    // A member rather than a local, because the completion may run later, while the test pumps the
    // network.
    int completions = 0;
};

TEST_F(StageReportTest, PassedSortiesAreReportedByMode)
{
    stages_model.endlessStage.boxes = {"chest_a"};
    // Stays in place through the three settlements before the ghost one, whose request lists it.
    result().lostPlanes = {"p_red"};
    stage("n1_1")->setExtra("x1");

    settleAndReport(0, "n1_1", true, false);
    // The reply arrives asynchronously. ASSERT stops the test here if it never comes, before a
    // request is read.
    ASSERT_TRUE(nettest::pumpUntil([&] { return completions == 1; }));
    auto pass = lastRequest<userdata::StageAfterRequest>(20102);
    EXPECT_EQ("stageId: \"n1_1\" starNum: 3 planeid: \"p_red\" skillExp: 5 score: 4321 extraGold: 12 extra: \"x1\" "
              "checkCode: 4321",
              pass.ShortDebugString());

    settleAndReport(1, nullptr, false, false); // endless always counts as passed
    ASSERT_TRUE(nettest::pumpUntil([&] { return completions == 2; }));
    auto endless = lastRequest<userdata::EndlessAfterRequest>(20108);
    // The whole endless group is sent, including its empty third slot.
    EXPECT_EQ("honor: 3 score: 4321 extraGold: 12 planeGroup: \"p_red\" planeGroup: \"p_blue\" "
              "planeGroup: \"\" boxes: \"chest_a\" checkCode: 4321",
              endless.ShortDebugString());

    // Set before settling, since the damage is worked out from the cached value.
    cache->getStage("gild_1").bossHp = 800;
    settleAndReport(2, "gild_1", false, false); // as does a guild boss
    ASSERT_TRUE(nettest::pumpUntil([&] { return completions == 3; }));
    auto gild = lastRequest<userdata::BossStageAfterRequest>(30025);
    EXPECT_EQ("gild_1", gild.stageid());
    EXPECT_EQ(500, gild.hurt()); // 800 cached, 300 left

    settleAndReport(3, "n1_1", true, false);
    ASSERT_TRUE(nettest::pumpUntil([&] { return completions == 4; }));
    auto ghost = lastRequest<userdata::GhostStageAfterRequest>(20114);
    // The planes sent are the lost ones, not the ghost group with its empty slots.
    EXPECT_EQ("result: 1 stageId: \"n1_1\" planes: \"p_red\"", ghost.ShortDebugString());

    // A second entry of the result screen reports nothing.
    const size_t sent = server.frameCount();
    // The first report cleared the unreported flag, so this call neither sends nor completes.
    result().report([this] { ++completions; });
    nettest::pumpFor(50);
    EXPECT_EQ(sent, server.frameCount());
    EXPECT_EQ(4, completions);
}

TEST_F(StageReportTest, FailedSorties)
{
    result().lostPlanes = {"p_red", "p_blue"};
    // A failed chapter stage sends nothing and never completes.
    settleAndReport(0, "n1_1", false, false);
    // The absence of a frame cannot be waited for, so a short pump gives an unexpected one time to
    // arrive.
    nettest::pumpFor(50);
    EXPECT_EQ(0u, server.frameCount());
    // The settlement is used up although nothing was sent.
    EXPECT_FALSE(result().unreported);

    // A quit ghost stage sends nothing either.
    settleAndReport(3, "n1_1", false, true);
    nettest::pumpFor(50);
    EXPECT_EQ(0u, server.frameCount());

    // A lost ghost stage is reported without a completion.
    settleAndReport(3, "n1_1", false, false);
    // With no completion to wait for, the frame at the server marks the end. The pump after it
    // leaves time for a stray completion to show up in the count.
    ASSERT_TRUE(nettest::pumpUntil([&] { return framesOf(20114).size() == 1; }));
    nettest::pumpFor(50);
    auto ghost = lastRequest<userdata::GhostStageAfterRequest>(20114);
    EXPECT_EQ("result: 0 stageId: \"n1_1\" planes: \"p_red\" planes: \"p_blue\"", ghost.ShortDebugString());
    EXPECT_EQ(0, completions);
}

TEST(EndlessStageModelTest, ResetValuesAndTheStageName)
{
    EndlessStageModel endless;
    // Both counters start at -1, not 0, and reset() has to bring that back.
    EXPECT_EQ(-1, endless.ertuBossWave);
    EXPECT_EQ(-1, endless.bossCount);
    endless.bossCount = 3;
    endless.sprinting = true;
    endless.scoreRate = 0.5f;
    endless.boxes = {"c"};
    EndlessData row;
    endless.setEndlessData(&row);
    // The model keeps the pointer it is given, not a copy, so the row has to outlive its use.
    EXPECT_EQ(&row, endless.getEndlessData());
    endless.reset();
    EXPECT_EQ(-1, endless.bossCount);
    EXPECT_FALSE(endless.sprinting);
    EXPECT_EQ(0.0f, endless.scoreRate);
    EXPECT_TRUE(endless.boxes.empty());
    EXPECT_EQ(nullptr, endless.getEndlessData());
    // The name is a global setting read on each call. It is saved and restored so that other tests
    // see the original; a failed EXPECT does not skip the restore.
    const std::string saved = ConfigData::endless_cname;
    ConfigData::endless_cname = "stages/endless";
    EXPECT_EQ("stages/endless", EndlessStageModel::getCName());
    ConfigData::endless_cname = saved;
}

} // namespace
