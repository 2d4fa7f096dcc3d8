/*
 * Combines a stage's fixed table row with its cached progress and answers what the screens ask:
 * stars, locks, remaining challenges, sweeps and the items and enemies to show. The constructor
 * binds the values to getters and listens to the cached challenge count; the destructor undoes
 * that listening. Cached data is looked up by stage name at each use. Locks and some counts also
 * consult the chapter and player models, while sweeps and revives are passed on to StagesVarData.
 */
#include "System/Model/StageModel.h"

#include <algorithm>

#include "Base/Data/Tables/ItemTables.h"
#include "Base/App/Util.h"
#include "System/Model/ChapterStageModel.h"
#include "System/Model/EnemiesModel.h"
#include "System/Model/EnemyModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/PlayerVarData.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"

namespace {

// Refusals returned by testSweep and testForAttck, where an empty string means go ahead. This one
// is display text; the next is a bare token that callers have to recognise.
const char* const kNotEnoughChallenges = "剩余挑战次数不足";
const char* const kNotEnoughStamina = "TILI_NOT_ENOUGH";

const StageData* emptyRow()
{
    // One shared default row stands in for a missing one, so the getters can read stageData
    // without a null check.
    static const StageData row;
    return &row;
}

// Appends the item model of every name, holding one reference each.
void addItems(ModelList::Models& list, const std::vector<std::string>& names)
{
    for (const std::string& item : names) {
        ItemModel* model = items_model.getItem(item);
        // A name listed twice gives two entries with a reference each, which matches a release per
        // entry.
        model->retain();
        list.push_back(model);
    }
}

int staminaCount()
{
    return ItemsModel::getCount("tili");
}

} // namespace

// m_name is initialised from stageData, so stageData must stay declared before it in the class.
StageModel::StageModel(const StageData* row) : stageData(row ? row : emptyRow()), m_name(stageData->name)
{
    name.setGetter([this] { return getName(); });
    display_name.setGetter([this] { return getDisplayName(); });
    display_number.setGetter([this] { return getDisplayNumber(); });
    description.setGetter([this] { return getDescription(); });
    total_power.setGetter([this] { return getTotalPower(); });
    consume.setGetter([this] { return getConsume(); });
    remain_times.setGetter([this] { return getDisplayRemainTimes(); });
    sweep_times.setGetter([this] { return getDisplaySweepTimes(); });
    could_sweep.setGetter([this] { return getCouldSweep(); });
    has_stars.setGetter([this] { return getHasStars(); });
    has_boss.setGetter([this] { return getHasBoss(); });
    starsThan1.setGetter([this] { return getStarThan(1); });
    starsThan2.setGetter([this] { return getStarThan(2); });
    starsThan3.setGetter([this] { return getStarThan(3); });
    isLocked.setGetter([this] { return getIsLocked(); });
    stage_am.setGetter([this] { return getStageAm(); });
    drop_show_items.setGetter([this] { return getDropShowItems(); });
    // The bound list leaves the bosses out; with the first argument false, the second has no
    // effect.
    enemies_show.setGetter([this] { return getEnemiesShow(false, true); });
    lock_description.setGetter([this] { return getLockDescription(); });
    preview_txt.setGetter([this] { return getPreviewTxt(); });
    preview_cname.setGetter([this] { return getPreviewCName(); });
    isChallenged.setGetter([this] { return getIsChallenged(); });
    showStars.setGetter([this] { return getShowStars(); });
    prefered_planes.setGetter([this] { return getPreferedPlanes(); });
    has_prefered_planes.setGetter([this] { return getHasPreferedPlanes(); });
    boss_progress.setGetter([this] { return getBossProgress(); });
    stage_boss.setGetter([this] { return getStage_boss(); });
    enemyIconPath.setGetter([] { return std::string("uic/enemyIcon"); });

    addItems(dropShowItems, stageData->drop_out_show);
    // Remaining and sweep counts both derive from this one number, so a change to it notifies
    // both. The callback holds a raw this, so it must be removed under the same key before the
    // model dies.
    stageVarData().challengeTimes.addListener(
        [this](int) {
            remain_times.notifyListener();
            sweep_times.notifyListener();
        },
        listenerKey(this));
}

StageModel::~StageModel()
{
    // Looked up without creating: after a cache reset the record is gone,
    // and its listeners with it. The row may be gone too (a static-data
    // reload before the next model reset): only the copied name is used.
    auto& records = StagesVarData::getInstance()->stages;
    auto it = records.find(m_name);
    if (it != records.end()) it->second.challengeTimes.removeListener(listenerKey(this));
    // Gives back the references addItems took for both lists.
    ModelList::releaseAll(dropShowItems);
    ModelList::releaseAll(preferedPlanes);
    enemiesShow.clear();
}

StageVarData& StageModel::stageVarData() const
{
    // Looked up on every call and not kept, so a cache reset cannot leave the model with a
    // dangling record.
    return StagesVarData::getInstance()->getStage(m_name);
}

// ---- table values ---------------------------------------------------------

std::string StageModel::getName() const
{
    return stageData->name;
}
std::string StageModel::getDisplayName() const
{
    return stageData->stage_name;
}
std::string StageModel::getDisplayNumber() const
{
    return Util::createString("第%d关", stageData->dif);
}
std::string StageModel::getDescription() const
{
    return stageData->stage_describe;
}
int StageModel::getTotalPower() const
{
    return stageData->enemy_power;
}
int StageModel::getConsume() const
{
    return stageData->consume;
}
bool StageModel::getHasStars() const
{
    return stageData->challenge > 0;
}
bool StageModel::getHasBoss() const
{
    return !stageData->boss_show.empty();
}
std::string StageModel::getStageAm() const
{
    return getHasStars() ? stageData->stage_am : std::string();
}
std::string StageModel::getLockDescription() const
{
    return Util::createString("玩家等级%d级别开启", stageData->open_lv);
}
std::string StageModel::getPreviewTxt() const
{
    return stageData->stage_preview_txt;
}
std::string StageModel::getPreviewCName() const
{
    return stageData->stage_preview_cname;
}
bool StageModel::getHasPreferedPlanes() const
{
    return !stageData->prefered_planes.empty();
}
std::string StageModel::getStage_boss() const
{
    // front() on an empty vector is undefined, hence the check.
    return getHasBoss() ? stageData->boss_show.front() : std::string();
}

int StageModel::getType() const
{
    return stageData->type;
}
int StageModel::getChpater() const
{
    return stageData->section;
}
int StageModel::getOpenLv() const
{
    return stageData->open_lv;
}
std::vector<int> StageModel::getOpenTime() const
{
    return stageData->open_time;
}
std::string StageModel::getCName() const
{
    return stageData->c_name;
}
int StageModel::getMaxTime() const
{
    return stageData->max_time;
}
int StageModel::getTotoalTimes() const
{
    return stageData->stage_time;
}
int StageModel::getPlaneExpGet() const
{
    return stageData->exp;
}
int StageModel::getMoneyGet() const
{
    return stageData->money;
}
float StageModel::getHpRate() const
{
    return stageData->blood_add;
}
std::vector<std::string> StageModel::getBossShow() const
{
    return stageData->boss_show;
}
std::vector<std::string> StageModel::getEnemyShow() const
{
    return stageData->enemy_show;
}
std::vector<std::string> StageModel::getDropOutShowItems() const
{
    return stageData->drop_out_show;
}

float StageModel::getAttackRate(int kind) const
{
    switch (kind) {
    case 1: return stageData->attack_add1;
    case 2: return stageData->attack_add2;
    case 3: return stageData->attack_add3;
    // Any other kind gets the neutral factor 1.
    default: return 1.0f;
    }
}

int StageModel::calcStars(int hpPercent) const
{
    return starsOf(*stageData, hpPercent);
}

int StageModel::starsOf(const StageData& row, int hpPercent)
{
    // The result is 1 to 3, never 0. With star_3 at 80 and star_2 at 50, 80 percent gives 3 stars,
    // 50 to 79 give 2, and 49 gives 1. Both thresholds are inclusive.
    if (hpPercent >= row.star_3) return 3;
    if (hpPercent < row.star_2) return 1;
    return 2;
}

// ---- cached values ----------------------------------------------------------

int StageModel::getStars() const
{
    return stageVarData().stars.value;
}
bool StageModel::getStarThan(int n) const
{
    // Inclusive in spite of the name: at 2 stars, starsThan2 is true and starsThan3 false.
    return getStars() >= n;
}
bool StageModel::getIsChallenged() const
{
    return stageVarData().isChallenged.value;
}

bool StageModel::getIsChallengedBeforeStart() const
{
    const int before = stageVarData().challengedBeforeStart;
    // A negative value means no earlier state is recorded, so the current one is used; 0 gives
    // false and 1 gives true.
    return before < 0 ? getIsChallenged() : before > 0;
}
int StageModel::getRemainReviveTimes() const
{
    return stageVarData().reviveTimes.value;
}
int StageModel::getNextReviveDiamond() const
{
    return stageVarData().nextReviveDiamond.value;
}
int StageModel::getChallengeBuyTimesLeft() const
{
    return stageVarData().buyTimes.value;
}
int StageModel::getChallengeBoughtTimes() const
{
    return stageVarData().boughtTimes.value;
}
int StageModel::getChallengeBuyDiamond() const
{
    return stageVarData().buyDiamond.value;
}
float StageModel::getBossHp() const
{
    return static_cast<float>(stageVarData().bossHp.value);
}
float StageModel::getBossTotalHp() const
{
    return static_cast<float>(stageVarData().bossTotalHp.value);
}

int StageModel::getBossProgress() const
{
    const float total = getBossTotalHp();
    // Without a total there is nothing to divide by, and progress is 0.
    if (total == 0) return 0;
    // Cuts off the fraction: 250 of 1000 gives 25, 999 gives 99, and 5 gives 0 although the boss
    // still has health.
    return static_cast<int>(getBossHp() * 100.0f / total);
}

bool StageModel::getShowStars() const
{
    const int type = getType();
    // Types 8, 9 and 10 show no stars, whatever their progress.
    if (type >= 8 && type <= 10) return false;
    return !getIsLocked() && getIsChallenged();
}

int StageModel::getChallengeTimesMax() const
{
    int most = stageData->stage_time;
    if (getType() == 2) {
        const int grade = player_model.getVipFuncLockGrade("tip112");
        // One extra challenge from the required VIP grade upwards: with a stage_time of 3 and a
        // required grade of 5, grade 5 gives 4 and grade 4 gives 3. A required grade below 1
        // grants nothing.
        if (grade >= 1 && player_model.getVipGrade() >= grade) ++most;
    }
    return most;
}

// ---- locks ------------------------------------------------------------------

bool StageModel::preconditionUnmet() const
{
    StageModel* before = stages_model.getStage(stageData->precondition);
    // A precondition that names no known stage counts as met. Since starsOf gives at least 1, zero
    // stars can stand for a stage not yet cleared.
    return before && before->getStars() <= 0;
}

bool StageModel::getIsLocked() const
{
    const int type = getType();
    if (type == 2 || type == 9 || type == 10) {
        // These types wait for the chapter with the same section number one type lower: type 10
        // waits for type 9, and type 2 for type 1. If no such chapter exists, this test does not
        // lock the stage.
        ChapterStageModel* twin = stages_model.getChapter(type - 1, getChpater());
        if (twin && !twin->isPass()) return true;
    }
    if (PlayerVarData::getInstance()->roleLevel.value < stageData->open_lv) return true;
    return preconditionUnmet();
}

std::string StageModel::getLockMsg() const
{
    // The level is tested first, so a player who is short of both the level and the precondition
    // reads about the level.
    if (PlayerVarData::getInstance()->roleLevel.value < stageData->open_lv)
        return Util::createString("玩家等级%d级解锁", stageData->open_lv);
    if (preconditionUnmet()) return "请完成当前章节";
    return std::string();
}

// ---- challenges and sweeps ----------------------------------------------------

int StageModel::getRemainTimes() const
{
    const int type = getType();
    // Stages of types 5 and 6 draw on a count kept by their chapter, not on one of their own;
    // without a chapter, none remain.
    if (type == 5 || type == 6) {
        ChapterStageModel* chapter = stages_model.getChapter(type, getChpater());
        return chapter ? chapter->getRemainTimes() : 0;
    }
    // A negative stage_time means unlimited and is returned as it is, so callers must test the
    // sign before calculating with the result.
    if (stageData->stage_time < 0) return stageData->stage_time;
    return stageVarData().challengeTimes.value;
}

int StageModel::getSweepTimes() const
{
    const int remain = getRemainTimes();
    // Unlimited has to be handled before the minimum, which would otherwise pick the negative
    // number. With max_saodang at 10, remaining counts of -1, 3 and 12 give 10, 3 and 10.
    if (remain < 0) return stageData->max_saodang;
    return std::min(remain, stageData->max_saodang);
}

std::string StageModel::getDisplayRemainTimes() const
{
    const int remain = getRemainTimes();
    return remain < 0 ? std::string("无限") : Util::createString("%d", remain);
}

std::string StageModel::getDisplaySweepTimes() const
{
    return Util::createString("扫荡%d次", getSweepTimes());
}

bool StageModel::getCouldSweep() const
{
    // Covers the star condition alone; attempts, stamina and VIP locks are left to testSweep.
    return getHasStars() && getStars() >= 3;
}

std::string StageModel::testSweep(int n) const
{
    // Below 1 means as many sweeps as possible. sweepStage replaces n in the same way, so a test
    // and a sweep with the same argument agree on the count while nothing changes in between.
    if (n < 1) n = getSweepTimes();
    const int type = getType();
    // VIP locks come before attempts and stamina, so a locked player gets the tip key even with no
    // attempts left.
    if (type == 5 && player_model.isVipFuncLocked("tip105")) return "tip105";
    if (type == 6 && player_model.isVipFuncLocked("tip107")) return "tip107";
    if (n == 1 && player_model.isVipFuncLocked("tip101")) return "tip101";
    if (n >= 2 && player_model.isVipFuncLocked("tip106")) return "tip106";
    // n is still 0 here when as many as possible turned out to be none; 0 < 0 is false, so that
    // case needs its own test.
    if (getSweepTimes() < n || n == 0) return kNotEnoughChallenges;
    // Stamina must cover the whole batch: 3 sweeps at 6 each need 18, and 17 is refused.
    if (staminaCount() < getConsume() * n) return kNotEnoughStamina;
    return std::string();
}

std::string StageModel::testForAttck() const
{
    // Compared with exactly 0, because a negative count means unlimited and must pass.
    if (getRemainTimes() == 0) return kNotEnoughChallenges;
    if (staminaCount() < getConsume()) return kNotEnoughStamina;
    return std::string();
}

void StageModel::sweepStage(int n)
{
    if (n < 1) n = getSweepTimes();
    // No condition is tested here, so callers should ask testSweep first. The callback captures
    // nothing from this model, so it stays valid if the stage model is destroyed before the reply.
    StagesVarData::getInstance()->sweepStage(getName(), n, [] {
        stages_model.sweep_extra_items.notifyListener();
        stages_model.sweep_results.notifyListener();
    });
}

void StageModel::revive(Done done)
{
    StagesVarData::getInstance()->reviveInStage(getName(), std::move(done));
}

// ---- shown lists --------------------------------------------------------------

ModelList::Models* StageModel::getEnemiesShow(bool withBoss, bool markBoss)
{
    // The list is built anew on each call, before any enemy is added, so entries from an earlier
    // call with other flags do not mix in.
    enemiesShow.renew();
    auto add = [this](const std::vector<std::string>& names, bool boss) {
        for (const std::string& enemy : names) {
            EnemyModel* model = enemies_model.getEnemy(enemy);
            // Names without an enemy model are skipped, so the list can be shorter than the
            // table's.
            if (!model) continue;
            // The flag is set on the model from enemies_model itself, not on a copy, so it is
            // written each time to replace a mark left by an earlier call.
            model->setIsBoss(boss);
            model->retain();
            enemiesShow.add(model);
        }
    };
    add(stageData->enemy_show, false);
    if (withBoss) add(stageData->boss_show, markBoss);
    return enemiesShow.get();
}

ModelList::Models* StageModel::getPreferedPlanes()
{
    // Filled on the first call and then reused, so repeated calls take no further references. The
    // caller gets a pointer to the member list and must not release its entries.
    if (preferedPlanes.empty()) addItems(preferedPlanes, stageData->prefered_planes);
    return &preferedPlanes;
}
