/*
 * Turns the figures of a finished battle into the values of the result screen, then reports them
 * through StagesVarData. settle() fixes the pass flag by mode and derives gold, stars, skill
 * experience, honour and boss damage from it; report() picks the cache call for the mode and fills
 * the item list once the reply is in. Both read the current mode from stages_model, so it must not
 * change between them. The pass flag has to be set before the stars, which depend on it. Screen
 * values are getters over the plain fields, and several setters notify their listeners after a
 * change.
 */
#include "System/Model/StageResultModel.h"

#include <algorithm>
#include <cmath>

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/ItemTables.h"
#include "Base/App/Util.h"
#include "System/Model/ItemModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"

namespace {

bool endlessMode()
{
    return stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_ENDLESS);
}

// "+%d%%" of an endless bonus rate above 0; "" otherwise.
std::string addRate(float rate)
{
    // The rate is a fraction: 0.25 gives "+25%". The cast truncates, so a positive rate below 0.01
    // still shows "+0%". Writing the test as !(rate > 0) turns away NaN as well.
    if (!endlessMode() || !(rate > 0)) return std::string();
    return Util::createString("+%d%%", static_cast<int>(rate * 100.0f));
}

} // namespace

StageResultModel::StageResultModel(int idx_) : idx(idx_)
{
    setUpValues();
}

// The getters capture `this` and compute on each read, so no value is stored twice. setScore and
// setIsPass only assign, so listeners of `score` and `isPass` hear nothing from them.
void StageResultModel::setUpValues()
{
    starsThan1.setGetter([this] { return getStarThan(1); });
    starsThan2.setGetter([this] { return getStarThan(2); });
    starsThan3.setGetter([this] { return getStarThan(3); });
    score.setGetter([this] { return getScore(); });
    gold.setGetter([this] { return getGold(); });
    player_exp_get.setGetter([this] { return getPlayerExpGet(); });
    plane_exp_get.setGetter([this] { return getPlaneExpGet(); });
    plane_skill_exp_get.setGetter([this] { return getDisplayPlaneSkillExpGet(); });
    plane.setGetter([this] { return getPlane(); });
    items_get.setGetter([this] { return getItemsGet(); });
    isPass.setGetter([this] { return getIsPass(); });
    display_times.setGetter([this] { return getDisplayTimes(); });
    score_add_rate.setGetter([this] { return getScoreAddRate(); });
    gold_add_rate.setGetter([this] { return getGoldAddRate(); });
}

void StageResultModel::reset()
{
    stars = 0;
    scoreValue = 0;
    goldValue = 0;
    dropGold = 0;
    honor = 0;
    planeSkillExp = 0;
    idx = 0;
    planeName.clear();
    planeNames.clear();
    itemModels.clear();
    stageData = nullptr;
    passed = false;
}

void StageResultModel::setStage(const std::string& name)
{
    stageData = GameData::getInstance()->getStageDataByName(name);
}

std::string StageResultModel::getName() const
{
    return stageData ? stageData->name : std::string();
}

void StageResultModel::setHpPercent(int percent)
{
    // Without a stage there are no star limits to compare with: `stars` keeps its earlier value
    // and no listener is told.
    if (!stageData) return;
    // Needs setIsPass first: even 100 percent gives 0 stars while `passed` is false.
    stars = passed ? StageModel::starsOf(*stageData, percent) : 0;
    starsThan1.notifyListener();
    starsThan2.notifyListener();
    starsThan3.notifyListener();
}

void StageResultModel::setGold(int n)
{
    goldValue = n;
    gold.notifyListener();
}

void StageResultModel::setPlane(const std::string& name)
{
    planeName = name;
    plane.notifyListener();
}

std::string StageResultModel::getPlane(int i) const
{
    return (i >= 0 && static_cast<size_t>(i) < planeNames.size()) ? planeNames[static_cast<size_t>(i)] : std::string();
}

void StageResultModel::setPlaneSkillExpGet(int n)
{
    planeSkillExp = n;
    plane_skill_exp_get.notifyListener();
}

void StageResultModel::setItemsGet(const std::vector<std::pair<std::string, int>>& items)
{
    itemModels.renew();
    for (const auto& item : items) itemModels.add(new ItemChangedModel(item.first, item.second));
    items_get.notifyListener();
}

std::vector<std::pair<std::string, int>> StageResultModel::itemsOfLastReply()
{
    std::vector<std::pair<std::string, int>> items;
    // The cast is unchecked and relies on this list holding ItemModel objects only. Names and
    // counts are copied into the pairs, which therefore outlive a later change of the list.
    for (BaseModel* model : *items_model.getItemsDrop()) {
        auto* item = static_cast<ItemModel*>(model);
        items.emplace_back(item->getName(), item->getCount());
    }
    return items;
}

// ---- texts ------------------------------------------------------------------

std::string StageResultModel::getPlayerExpGet() const
{
    // Endless mode is tested before the stage, because such a run has none and would otherwise
    // show "+0".
    if (endlessMode()) return "+1";
    if (!stageData) return "+0";
    // The experience equals the stage's `consume`: a passed stage with 6 shows "+6", a failed one
    // "+0".
    return Util::createString("+%d", passed ? stageData->consume : 0);
}

std::string StageResultModel::getPlaneExpGet() const
{
    if (!stageData) return std::string();
    return Util::createString("+%d", passed ? stageData->exp : 0);
}

std::string StageResultModel::getDisplayPlaneSkillExpGet() const
{
    return Util::createString("+%d", getPlaneSkillExpGet());
}

std::string StageResultModel::getDisplayTimes() const
{
    return Util::createString("第%d战", idx + 1);
}

std::string StageResultModel::getScoreAddRate() const
{
    return addRate(stages_model.endlessStage.scoreRate);
}
std::string StageResultModel::getGoldAddRate() const
{
    return addRate(stages_model.endlessStage.moneyRate);
}

// ---- settlement ---------------------------------------------------------------

int StageResultModel::stoneGold(int blue, int green, int red, float goldFactor)
{
    // Wide sums: the counts come from a whole battle.
    const long long value = 20LL * blue + 200LL * green + 2000LL * red;
    // The guard keeps a negative sum away from pow, which would give NaN for a fractional
    // exponent. Example: 5 blue and 2 green make 100 + 400 = 500, and 500 to the power 0.47 is
    // about 18.6, cut to 18.
    const int p = value > 0 ? static_cast<int>(std::pow(static_cast<double>(value), 0.47)) : 0;
    // Truncates a second time, after the factor: 18 with a factor of 1.5 gives 27, where the uncut
    // 18.6 would have given 27.8 before the cut.
    return static_cast<int>(static_cast<float>(p) * goldFactor);
}

void StageResultModel::settle(const BattleSettlement& battle)
{
    const int mode = stages_model.getCurrStageMode();
    bool pass = battle.pass;
    quitBattle = battle.quitting;
    // This sortie's items come with its report's reply: the last sortie's go.
    setItemsGet({});
    setPlane(planes_model.getCurrPlane());
    if (battle.stage) {
        setStage(battle.stage->getName());
        if (mode == StagesModel::STAGE_MODE_GHOST) setPlanes(planes_model.getSelectedPlanesForEndless());
        setIsPass(pass);
        if (mode == StagesModel::STAGE_MODE_GILD) {
            // A guild boss battle always counts: its worth is the damage.
            setIsPass(true);
            // The local flag must follow the member, or a guild battle that ended with battle.pass
            // false would take the failure branch below and lose its gold and boss damage.
            pass = true;
        }
    } else if (mode == StagesModel::STAGE_MODE_ENDLESS) {
        // An endless run always counts: its worth is honour and score.
        setIsPass(true);
        setPlanes(planes_model.getSelectedPlanesForEndless());
        pass = true;
    }
    // Set for failures too, before the early return, so that report() runs for either outcome.
    unreported = true;

    // A failed sortie keeps its score but brings no gold, stars or skill experience. The setters
    // are still called with 0, so that listeners drop what the last sortie showed.
    if (!pass) {
        setGold(0);
        dropGold = 0;
        setScore(battle.score);
        setHpPercent(0);
        setPlaneSkillExpGet(0);
        return;
    }
    // Only endless mode raises the stone gold: a moneyRate of 0.5 gives a factor of 1.5, any other
    // mode 1.0.
    const float factor = 1.0f + (mode == StagesModel::STAGE_MODE_ENDLESS ? stages_model.endlessStage.moneyRate : 0.0f);
    dropGold = stoneGold(battle.blueStones, battle.greenStones, battle.redStones, factor);
    // The stage's fixed money is added for display only. With 300 from the stage and 27 from
    // stones, `gold` is 327 while `dropGold`, the part report() sends, stays 27.
    setGold(battle.stage ? battle.stage->getMoneyGet() + dropGold : dropGold);
    setScore(battle.score);
    if (battle.hasPlayer) {
        // A plane without maximum hit points counts as 0 percent.
        const int percent =
            battle.playerMaxHp > 0 ? static_cast<int>(battle.playerHp * 100.0f / battle.playerMaxHp) : 0;
        // Relies on the pass flag set above. Example: 450 of 600 hit points are 75 percent.
        setHpPercent(percent);
    }
    setPlaneSkillExpGet(battle.skillExp);
    setHonor(battle.honor);
    // The boss's remaining points are floored at 0, so overkill adds nothing: 5000 before and -20
    // after count as 5000 damage, not 5020.
    if (battle.hasGuildBoss && battle.stage)
        bossDamage = battle.stage->getBossHp() - std::max(0.0f, battle.guildBossHp);
}

// ---- report -------------------------------------------------------------------

void StageResultModel::report(Done done)
{
    if (!unreported) return;
    // Cleared before anything is sent, so a second call, even one made before the reply, returns
    // at once without calling `done`.
    unreported = false;
    StagesVarData* cache = StagesVarData::getInstance();
    const int mode = stages_model.getCurrStageMode();
    if (!passed) {
        if (mode == StagesModel::STAGE_MODE_GHOST) {
            // A ghost stage the player left is not reported.
            if (!quitBattle) cache->finishGhostStage(getName(), false, lostPlanes, nullptr);
        } else {
            cache->failStage(getName(), nullptr);
        }
        // The failure paths pass no completion, so `done` is called only for a passed sortie.
        return;
    }
    // The items gained come with the reply of every mode's pass report:
    // listed before the screen hears of the reply.
    Done filled = [this, done = std::move(done)]() {
        // Has to run inside the reply, since the items model lists the gains only then. The
        // closure holds `this`, so the model must still exist when the reply comes.
        setItemsGet(itemsOfLastReply());
        if (done) done();
    };
    switch (mode) {
    case StagesModel::STAGE_MODE_ENDLESS:
        // `dropGold` already contains the endless money rate applied in settle().
        cache->finishEndlessStage(honor, scoreValue, dropGold, planes_model.getSelectedPlanesForEndless(),
                                  stages_model.endlessStage.boxes, std::move(filled));
        break;
    case StagesModel::STAGE_MODE_GILD: cache->finishGildStage(getName(), bossDamage, std::move(filled)); break;
    case StagesModel::STAGE_MODE_GHOST: cache->finishGhostStage(getName(), true, lostPlanes, std::move(filled)); break;
    default: {
        // `extra` is read from the current stage at report time, not from the settlement; with no
        // current stage an empty text is sent.
        StageModel* current = stages_model.getCurrStageModel();
        cache->passStage(getName(), planes_model.getCurrPlane(), stars, scoreValue, dropGold, getPlaneSkillExpGet(),
                         current ? current->extra : std::string(), std::move(filled));
        break;
    }
    }
}
