// The stage, chapter and type view models over the fixture stage table:
// building and look-ups, the table values, remaining challenges and sweeps
// with the VIP keys, locks and their messages, star percentages and boxes,
// open days, the sweep result lists from a 20104 reply, and repeated logins.

#include "StageModelsFixture.h"

#include "System/Model/EnemyModel.h"
#include "System/Model/ItemModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Network/protobuf/StageMessage.pb.h"

namespace {

using modeltest::reply;
using modeltest::StageModelsFixture;

class StageModelsTest : public StageModelsFixture {};

std::vector<std::string> stageNames(const ModelList::Models* list)
{
    std::vector<std::string> out;
    for (BaseModel* m : *list) out.push_back(static_cast<StageModel*>(m)->getName());
    return out;
}

std::vector<std::string> itemNames(const ModelList::Models* list)
{
    std::vector<std::string> out;
    for (BaseModel* m : *list) {
        auto* item = static_cast<ItemModel*>(m);
        out.push_back(item->getName() + ":" + std::to_string(item->getCount()));
    }
    return out;
}

TEST_F(StageModelsTest, BuildsOneModelPerRowGroupedByTypeAndChapter)
{
    EXPECT_EQ((std::vector<std::string>{"n1_1", "n1_2", "n1_3", "n2_1", "h1_1", "h3_1", "intro", "dnf_1", "boss_1",
                                        "boss_2", "boss_3", "gild_1", "gild_1h"}),
              stageNames(stages_model.items.get()));
    EXPECT_EQ(nullptr, stages_model.getStage(""));
    EXPECT_EQ(nullptr, stages_model.getStage("no_such_stage"));
    EXPECT_EQ(stage("n1_2"), stages_model.getStage(1, 1, 2));
    EXPECT_EQ(nullptr, stages_model.getStage(1, 1, 9));
    EXPECT_EQ(nullptr, stages_model.getStage(1, 7, 1));
    EXPECT_EQ(nullptr, stages_model.getStage(4, 1, 1));
    EXPECT_EQ(2, stages_model.getChapterCount(1));
    EXPECT_EQ(3, stages_model.getChapterCount(6));
    EXPECT_EQ(0, stages_model.getChapterCount(4));
    EXPECT_EQ(3, stages_model.getDifCount(1, 1));
    EXPECT_EQ(0, stages_model.getDifCount(1, 5));
    EXPECT_EQ(nullptr, stages_model.getChapter(2, 2));
    EXPECT_EQ(stage("h3_1"), chapter(2, 3)->getStage(1));
    EXPECT_EQ(nullptr, chapter(2, 3)->getStage(2));
}

TEST_F(StageModelsTest, TableValuesAndShownLists)
{
    StageModel* first = stage("n1_1");
    EXPECT_EQ("n1_1", first->name.get());
    EXPECT_EQ("起飞", first->display_name.get());
    EXPECT_EQ("第1关", first->display_number.get());
    EXPECT_EQ("第2关", stage("n1_2")->display_number.get());
    EXPECT_EQ("第一关", first->description.get());
    EXPECT_EQ(1200, first->total_power.get());
    EXPECT_EQ(6, first->consume.get());
    EXPECT_TRUE(first->has_stars.get());
    EXPECT_TRUE(first->has_boss.get());
    EXPECT_EQ("bomber", first->stage_boss.get());
    EXPECT_EQ("", stage("n1_2")->stage_boss.get());
    EXPECT_EQ("am/n1_1", first->stage_am.get());
    EXPECT_EQ("", stage("n1_3")->stage_am.get()); // a stage without stars shows none
    EXPECT_EQ("玩家等级20级别开启", stage("n1_3")->lock_description.get());
    EXPECT_EQ("预览", first->preview_txt.get());
    EXPECT_EQ("preview/n1_1", first->preview_cname.get());
    EXPECT_EQ("uic/enemyIcon", first->enemyIconPath.get());
    EXPECT_EQ("stages/n1_1", first->getCName());
    EXPECT_EQ(90, first->getMaxTime());
    EXPECT_EQ(30, first->getPlaneExpGet());
    EXPECT_EQ(100, first->getMoneyGet());
    EXPECT_EQ(1.5f, first->getAttackRate(1));
    EXPECT_EQ(2.0f, first->getAttackRate(2));
    EXPECT_EQ(2.5f, first->getAttackRate(3));
    EXPECT_EQ(1.0f, first->getAttackRate(4));
    EXPECT_EQ(1.25f, first->getHpRate());
    EXPECT_EQ(3, first->calcStars(80));
    EXPECT_EQ(2, first->calcStars(79));
    EXPECT_EQ(2, first->calcStars(50));
    EXPECT_EQ(1, first->calcStars(49));

    // Drops keep the item models as they come: an unknown name is the shared fallback.
    setCount("tili", 7);
    EXPECT_EQ((std::vector<std::string>{"tili:7", "gold:0", ":0"}), itemNames(first->drop_show_items.get()));
    EXPECT_TRUE(first->has_prefered_planes.get());
    EXPECT_EQ((std::vector<std::string>{"p_red:0"}), itemNames(first->prefered_planes.get()));
    EXPECT_FALSE(stage("n1_2")->has_prefered_planes.get());
    EXPECT_TRUE(stage("n1_2")->prefered_planes.get()->empty());

    // Enemies: unknown names left out; bosses only on request, marked as asked.
    auto enemies = [](const ModelList::Models* list) {
        std::string out;
        for (BaseModel* m : *list) {
            auto* enemy = static_cast<EnemyModel*>(m);
            out += enemy->getName() + (enemy->getIsBoss() ? "(boss) " : " ");
        }
        return out;
    };
    EXPECT_EQ("scout ", enemies(first->enemies_show.get()));
    EXPECT_EQ("scout bomber(boss) ", enemies(first->getEnemiesShow(true, true)));
    EXPECT_EQ("scout bomber ", enemies(first->getEnemiesShow(true, false)));

    // Boss progress in whole percent.
    StageVarData& gild = cache->getStage("gild_1");
    const std::pair<int, int> hp[] = {{250, 1000}, {1, 3}, {5, 0}, {1000, 1000}};
    const int progress[] = {25, 33, 0, 100};
    for (int i = 0; i < 4; ++i) {
        gild.bossHp = hp[i].first;
        gild.bossTotalHp = hp[i].second;
        EXPECT_EQ(progress[i], stage("gild_1")->boss_progress.get()) << i;
    }
}

TEST_F(StageModelsTest, RemainingChallengesSweepsAndTheirTests)
{
    setCount("tili", 100);
    StageModel* unlimited = stage("n1_2");
    EXPECT_EQ("无限", unlimited->remain_times.get());
    EXPECT_EQ("扫荡7次", unlimited->sweep_times.get());
    EXPECT_EQ("", unlimited->testForAttck());

    StageModel* first = stage("n1_1");
    cache->getStage("n1_1").challengeTimes = 2;
    EXPECT_EQ("2", first->remain_times.get());
    EXPECT_EQ("扫荡2次", first->sweep_times.get());

    // Underground and boss stages count their chapter's challenges.
    cache->bossChapters[1].remainTimes = 2;
    EXPECT_EQ("2", stage("boss_1")->remain_times.get());
    EXPECT_EQ(2, stage("boss_1")->getSweepTimes());

    struct Case {
        const char* stage;
        int challenges; // the cached count (chapter count for types 5 and 6)
        int vip;
        int tili;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"n1_1", 2, 0, 100, 5, "tip106"}, // the VIP key fails first
        {"n1_1", 2, 4, 100, 5, "剩余挑战次数不足"},
        {"n1_1", 2, 2, 100, 1, "tip101"},
        {"n1_1", 2, 3, 100, 1, ""},
        {"n1_1", 2, 4, 100, 0, ""},               // 0: as often as allowed (2)
        {"n1_1", 2, 4, 11, 2, "TILI_NOT_ENOUGH"}, // 2 x 6 stamina
        {"n1_1", 2, 4, 12, 2, ""},
        {"n1_1", 0, 4, 100, 0, "剩余挑战次数不足"},
        {"n1_2", 0, 4, 100, 0, ""},        // unlimited: 7 sweeps
        {"dnf_1", 0, 0, 100, 0, "tip105"}, // the type's key before the count
        {"dnf_1", 0, 2, 100, 0, "剩余挑战次数不足"},
        {"dnf_1", 3, 4, 100, 0, ""},
        {"boss_1", 3, 1, 100, 1, "tip107"},
        {"boss_1", 3, 4, 100, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + " n=" + std::to_string(c.n) + " vip=" + std::to_string(c.vip));
        cache->getStage(c.stage).challengeTimes = c.challenges;
        cache->undergroundChapters[1].remainTimes = c.challenges;
        cache->bossChapters[1].remainTimes = c.challenges;
        PlayerVarData::getInstance()->vipLevel = c.vip;
        setCount("tili", c.tili);
        EXPECT_EQ(c.expected, stage(c.stage)->testSweep(c.n));
    }

    // The attack test: no challenge left, then the stamina.
    cache->getStage("n1_1").challengeTimes = 0;
    EXPECT_EQ("剩余挑战次数不足", first->testForAttck());
    cache->getStage("n1_1").challengeTimes = 1;
    setCount("tili", 5);
    EXPECT_EQ("TILI_NOT_ENOUGH", first->testForAttck());
    setCount("tili", 6);
    EXPECT_EQ("", first->testForAttck());

    // A new cached count notifies both texts once.
    int* remain = watch(first->remain_times);
    int* sweep = watch(first->sweep_times);
    cache->getStage("n1_1").challengeTimes = 4;
    cache->getStage("n1_1").challengeTimes = 4;
    EXPECT_EQ(1, *remain);
    EXPECT_EQ(1, *sweep);

    // The daily maximum of hard stages grows by one from the VIP grade of "tip112".
    PlayerVarData::getInstance()->vipLevel = 4;
    EXPECT_EQ(3, stage("h1_1")->getChallengeTimesMax());
    PlayerVarData::getInstance()->vipLevel = 5;
    EXPECT_EQ(4, stage("h1_1")->getChallengeTimesMax());
    EXPECT_EQ(5, first->getChallengeTimesMax());
}

TEST_F(StageModelsTest, LocksAndTheirMessages)
{
    StageModel* second = stage("n1_2");
    EXPECT_FALSE(stage("n1_1")->isLocked.get());
    EXPECT_TRUE(stage("n1_3")->isLocked.get());
    EXPECT_EQ("玩家等级20级解锁", stage("n1_3")->getLockMsg());
    EXPECT_TRUE(second->getIsLocked()); // its precondition has no star
    EXPECT_EQ("请完成当前章节", second->getLockMsg());
    setStars("n1_1", 1);
    EXPECT_FALSE(second->getIsLocked());
    EXPECT_EQ("", second->getLockMsg());

    // Hard chapter 1: its normal twin is not passed.
    EXPECT_TRUE(chapter(2, 1)->is_locked.get());
    EXPECT_EQ("请完成普通难度", chapter(2, 1)->getLockMsg());
    EXPECT_TRUE(stage("h1_1")->getIsLocked());
    setStars("n1_2", 2);
    setStars("n1_3", 1);
    EXPECT_TRUE(chapter(1, 1)->isPass());
    EXPECT_FALSE(chapter(2, 1)->getIsLocked());
    EXPECT_EQ("", chapter(2, 1)->getLockMsg());
    EXPECT_FALSE(stage("h1_1")->getIsLocked());
    // Hard chapter 3 has no twin: only the level counts.
    EXPECT_TRUE(chapter(2, 3)->getIsLocked());
    EXPECT_EQ("玩家等级30级解锁", chapter(2, 3)->getLockMsg());
    EXPECT_TRUE(chapter(1, 2)->getIsLocked());
    PlayerVarData::getInstance()->roleLevel = 30;
    EXPECT_FALSE(chapter(2, 3)->getIsLocked());
    EXPECT_EQ("", chapter(2, 3)->getLockMsg());

    // The second guild stage waits for the first one's chapter.
    EXPECT_TRUE(stage("gild_1h")->getIsLocked());
    setStars("gild_1", 1);
    EXPECT_FALSE(stage("gild_1h")->getIsLocked());

    // Underground and boss chapters open by the cache; other types never lock.
    ChapterStageModel* dnf = chapter(5, 1);
    int* locked = watch(dnf->is_locked);
    EXPECT_TRUE(dnf->getIsLocked());
    cache->undergroundChapters[1].open = true;
    EXPECT_EQ(1, *locked);
    EXPECT_FALSE(dnf->getIsLocked());
    EXPECT_EQ("", dnf->getLockMsg());
    EXPECT_FALSE(chapter(3, 0)->getIsLocked());
    EXPECT_EQ(-1, chapter(3, 0)->remain_times.get());

    // Stars are shown for open stages challenged before, never for guild stages.
    cache->getStage("n1_1").isChallenged = true;
    cache->getStage("gild_1").isChallenged = true;
    PlayerVarData::getInstance()->roleLevel = 5;
    cache->getStage("n1_3").isChallenged = true;
    EXPECT_TRUE(stage("n1_1")->showStars.get());
    EXPECT_TRUE(stage("n1_1")->isChallenged.get());
    EXPECT_FALSE(stage("n1_3")->showStars.get()); // locked by level
    EXPECT_FALSE(stage("gild_1")->showStars.get());
    EXPECT_FALSE(stage("n1_2")->showStars.get()); // not challenged
}

TEST_F(StageModelsTest, SomeChapterOpenAndUnpassed)
{
    EXPECT_TRUE(stages_model.isExistStageUnpassAndUnlocked()); // normal chapter 1
    setStars("n1_1", 3);
    setStars("n1_2", 3);
    setStars("n1_3", 3);
    EXPECT_TRUE(stages_model.isExistStageUnpassAndUnlocked()); // hard chapter 1 opened
    setStars("h1_1", 1);
    // Normal chapter 2 and hard chapter 3 are locked by level.
    EXPECT_FALSE(stages_model.isExistStageUnpassAndUnlocked());
    EXPECT_FALSE(stages_model.isExistTwoEndlessStageUnfinished());
}

TEST_F(StageModelsTest, StarPercentagesByThreshold)
{
    ChapterStageModel* first = chapter(1, 1);
    // Thresholds 10, 20, 30 (the first reward row of the chapter).
    const std::pair<int, int> cases[] = {{0, 0}, {5, 15}, {10, 30}, {11, 33}, {15, 45}, {30, 100}, {40, 100}};
    for (const auto& c : cases) {
        setStars("n1_1", c.first);
        EXPECT_EQ(c.first, first->getStars());
        EXPECT_EQ(c.second, first->stars_percent.get()) << c.first;
    }
    EXPECT_TRUE(first->has_box1.get() && first->has_box2.get() && first->has_box3.get());

    // Thresholds 0, 5, 0: a divisor of 0 gives 0 percent and a log line.
    ChapterStageModel* hard = chapter(2, 1);
    EXPECT_EQ(0, hard->getStarsPercent());
    EXPECT_EQ(1, logCount("ChapterStageModel: star reward of type 2 chapter 1 has a threshold of 0"));
    setStars("h1_1", 3);
    EXPECT_EQ(36, hard->getStarsPercent());
    setStars("h1_1", 6);
    EXPECT_EQ(0, hard->getStarsPercent());
    EXPECT_FALSE(hard->has_box1.get());
    EXPECT_TRUE(hard->has_box2.get());
    EXPECT_FALSE(hard->has_box3.get());

    // No reward row: no percentage and no box.
    ChapterStageModel* second = chapter(1, 2);
    setStars("n2_1", 3);
    EXPECT_EQ(0, second->getStarsPercent());
    EXPECT_FALSE(second->has_box1.get());
    EXPECT_FALSE(second->could_rewarded_box1.get());
}

TEST_F(StageModelsTest, ClaimingTheFirstBoxNotifiesItsFlagOnly)
{
    ChapterStageModel* first = chapter(1, 1);
    setStars("n1_1", 3);
    setStars("n1_2", 3);
    setStars("n1_3", 4);
    EXPECT_TRUE(first->could_rewarded_box1.get());
    EXPECT_FALSE(first->could_rewarded_box2.get()); // 10 of 20 stars
    int* box1 = watch(first->rewarded_box1);
    int* box2 = watch(first->rewarded_box2);
    int* box3 = watch(first->rewarded_box3);
    server.script(20103, reply<userdata::SectionRewardResponse>("status: true"));
    run([&](auto done) { cache->getBoxReward(1, 1, 0, done); });
    EXPECT_EQ(1, *box1);
    EXPECT_EQ(0, *box2);
    EXPECT_EQ(0, *box3);
    EXPECT_TRUE(first->rewarded_box1.get());
    EXPECT_FALSE(first->could_rewarded_box1.get()); // seen on the next read

    // Only normal and hard chapters have claims.
    cache->bossChapters[1].box1 = true;
    EXPECT_FALSE(chapter(6, 1)->getBoxRewarded(0));
    int* remain = watch(chapter(6, 1)->remain_times);
    cache->bossChapters[1].remainTimes = 2;
    EXPECT_EQ(1, *remain);
    EXPECT_EQ(2, chapter(6, 1)->remain_times.get());
}

TEST_F(StageModelsTest, OpenDaysOfUndergroundAndBossChapters)
{
    EXPECT_EQ("每周一、三、五04:00开启", chapter(5, 1)->open_description.get());
    EXPECT_EQ("每周二、日04:00开启", chapter(6, 1)->getOpenDescription()); // 9 names no day
    EXPECT_EQ("每周", chapter(6, 2)->getOpenDescription());
    EXPECT_EQ("每周", chapter(6, 3)->getOpenDescription());
    EXPECT_EQ("", chapter(1, 1)->getOpenDescription());
}

TEST_F(StageModelsTest, SweepListsFromTheReply)
{
    StageModel* first = stage("n1_1");
    stages_model.setCurrStageModel(first);
    cache->getStage("n1_1").challengeTimes = 3;
    int* results = watch(stages_model.sweep_results);
    int* extras = watch(stages_model.sweep_extra_items);
    server.script(20104, reply<userdata::StageSweepResponse>(
                             "challengeTimes: 0 roleExp: 0 roleLevel: 5 cdEndTime: 0 "
                             "sweepDropOut { itemDropOut { propid: \"iron\" count: 2 } } "
                             "sweepDropOut { itemDropOut { propid: \"iron\" count: 0 } "
                             "itemDropOut { propid: \"gold\" count: 5 } itemDropOut { propid: \"\" count: 1 } } "
                             "sweepDropOut { } "
                             "extraDropOut { propid: \"gold\" count: 30 }"));
    first->sweepStage(0); // as often as allowed
    ASSERT_TRUE(nettest::pumpUntil([&] { return *results == 1; }));
    EXPECT_EQ(1, *extras);
    auto request = lastRequest<userdata::StageSweepRequest>(20104);
    EXPECT_EQ("n1_1", request.stageid());
    EXPECT_EQ(3, request.times());

    ModelList::Models* list = stages_model.sweep_results.get();
    ASSERT_EQ(3u, list->size());
    const std::vector<std::string> items[] = {{"iron:2"}, {"gold:5"}, {}};
    for (size_t i = 0; i < 3; ++i) {
        auto* result = static_cast<StageResultModel*>((*list)[i]);
        SCOPED_TRACE(i);
        EXPECT_EQ("第" + std::to_string(i + 1) + "战", result->display_times.get());
        EXPECT_EQ("n1_1", result->getName());
        EXPECT_TRUE(result->isPass.get());
        EXPECT_EQ(100, result->gold.get());
        EXPECT_EQ(0, result->score.get());
        EXPECT_EQ("+6", result->player_exp_get.get());
        EXPECT_EQ(items[i], itemNames(result->items_get.get()));
    }
    EXPECT_EQ((std::vector<std::string>{"gold:30"}), itemNames(stages_model.sweep_extra_items.get()));
    // The previous generation stays alive for one more read.
    BaseModel* old = (*list)[0];
    old->retain();
    EXPECT_EQ(3u, stages_model.getSweepResult()->size());
    EXPECT_EQ(2u, old->getReferenceCount());
    stages_model.getSweepResult();
    EXPECT_EQ(1u, old->getReferenceCount());
    old->release();
    // The collection outlives the test: its counters go with it.
    stages_model.sweep_results.removeListener(reinterpret_cast<intptr_t>(results));
    stages_model.sweep_extra_items.removeListener(reinterpret_cast<intptr_t>(extras));
}

TEST_F(StageModelsTest, ResetDropsTheModelsAndTheirListeners)
{
    stages_model.setCurrStageMode(StagesModel::STAGE_MODE_GHOST);
    stages_model.setCurrStageModel(stage("n1_1"));
    stages_model.currBossChapter = chapter(6, 1);
    stages_model.endlessStage.bossCount = 4;
    stages_model.stageResult.setGold(9);
    ASSERT_EQ(1u, cache->getStage("n1_1").challengeTimes.listenerCount());
    ASSERT_EQ(1u, cache->bossChapters[1].open.listenerCount());
    stages_model.reset();
    EXPECT_EQ(0, stages_model.getCurrStageMode());
    EXPECT_EQ(nullptr, stages_model.getCurrStageModel());
    EXPECT_EQ(nullptr, stages_model.currBossChapter);
    EXPECT_TRUE(stages_model.getStages()->empty());
    EXPECT_EQ(nullptr, stages_model.getStage("n1_1"));
    EXPECT_EQ(0, stages_model.getChapterCount(1));
    EXPECT_EQ(-1, stages_model.endlessStage.bossCount);
    EXPECT_EQ(0, stages_model.stageResult.getGold());
    EXPECT_EQ(0u, cache->getStage("n1_1").challengeTimes.listenerCount());
    EXPECT_EQ(0u, cache->bossChapters[1].open.listenerCount());

    // Two logins in a row: one listener per record.
    stages_model.init();
    stages_model.init();
    EXPECT_EQ(1u, cache->getStage("n1_1").challengeTimes.listenerCount());
    EXPECT_EQ(13u, stages_model.getStages()->size());
    // A cache reset under living models leaves them reading fresh records.
    cache->reset();
    cache->getStage("n1_1").stars = 2;
    EXPECT_TRUE(stage("n1_1")->starsThan2.get());
    // Models dropped after a static-data reload never read their freed rows
    // (clean under AddressSanitizer).
    GameData::getInstance()->reset();
    stages_model.reset();
    EXPECT_EQ(0u, cache->getStage("n1_1").challengeTimes.listenerCount());
}

} // namespace

TEST_F(StageModelsTest, AssigningAModelKeepsItsOwnValuesAndBindings)
{
    // Scripts copy-assign whole models into the globals. The copy takes the
    // source's plain state, while the globals' model values keep reading the
    // globals and their bound widgets stay bound, after the source is gone.
    int stagesBound = 0, planesBound = 0, itemsBound = 0;
    stages_model.items.addListener([&] { ++stagesBound; }, 11);
    planes_model.planes.addListener([&] { ++planesBound; }, 11);
    items_model.items.addListener([&] { ++itemsBound; }, 11);
    {
        StagesModel stages;
        stages.setCurrStageMode(StagesModel::STAGE_MODE_ENDLESS);
        stages_model = stages;
        PlanesModel planes;
        planes_model = planes;
        ItemsModel items;
        items_model = items;
    }
    EXPECT_EQ(StagesModel::STAGE_MODE_ENDLESS, stages_model.getCurrStageMode());
    EXPECT_TRUE(stages_model.is_curr_endless.get());
    EXPECT_EQ(stages_model.getStages(), stages_model.items.get());
    EXPECT_EQ(planes_model.getPlanes(), planes_model.planes.get());
    EXPECT_EQ(items_model.getItems(), items_model.items.get());
    EXPECT_EQ(&stages_model, stages_model.self.get());
    EXPECT_EQ(&planes_model, planes_model.self.get());
    stages_model.items.notifyListener();
    planes_model.planes.notifyListener();
    items_model.items.notifyListener();
    EXPECT_EQ(1, stagesBound);
    EXPECT_EQ(1, planesBound);
    EXPECT_EQ(1, itemsBound);
    stages_model.items.removeListener(11);
    planes_model.planes.removeListener(11);
    items_model.items.removeListener(11);
    stages_model.setCurrStageMode(StagesModel::STAGE_MODE_NORMAL);
}
