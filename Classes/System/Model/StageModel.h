#pragma once
// The view model of one row of the stage table: names and texts, costs,
// stars, locks, remaining challenges and sweeps, the items, enemies and
// planes it shows, and the sweep and attack tests. Every value is computed
// from the row, the stage cache and the item counts on each read; a change of
// the cached challenge count notifies `remain_times` and `sweep_times`.
// Test operations return "" when the action is allowed, else the text or the
// message key to show. Game thread only.

#include <functional>
#include <string>
#include <vector>

#include "System/Model/BaseModel.h"
#include "System/Model/ModelList.h"

class StageData;
struct StageVarData;

class StageModel : public BaseModel {
public:
    using Done = std::function<void()>;

    // `row` is the stage's table row; none stands for an empty row.
    explicit StageModel(const StageData* row);
    ~StageModel() override;

    ModelValue<std::string> name;
    ModelValue<std::string> display_name;
    ModelValue<std::string> display_number;
    ModelValue<std::string> description;
    ModelValue<int> total_power;
    ModelValue<int> consume;
    ModelValue<std::string> remain_times;
    ModelValue<std::string> sweep_times;
    ModelValue<bool> could_sweep;
    ModelValue<bool> has_stars;
    ModelValue<bool> has_boss;
    ModelValue<bool> starsThan1, starsThan2, starsThan3;
    ModelValue<bool> isLocked;
    ModelValue<std::string> stage_am;
    ModelValue<ModelList::Models*> drop_show_items;
    ModelValue<ModelList::Models*> enemies_show;
    ModelValue<std::string> lock_description;
    ModelValue<std::string> preview_txt;
    ModelValue<std::string> preview_cname;
    ModelValue<bool> isChallenged;
    ModelValue<bool> showStars;
    ModelValue<ModelList::Models*> prefered_planes;
    ModelValue<bool> has_prefered_planes;
    ModelValue<int> boss_progress;
    ModelValue<std::string> stage_boss;
    ModelValue<std::string> enemyIconPath;

    const StageData* stageData;
    // The stage's cache record, looked up by name on every call (created when
    // missing), so the model never holds a record across a cache reset.
    StageVarData& stageVarData() const;
    ModelList::Models dropShowItems;  // one reference each
    ModelList enemiesShow;            // rebuilt by getEnemiesShow
    ModelList::Models preferedPlanes; // filled on first request, one reference each
    std::string extra;                // set by scripts, carried by the start and the report
    int buffPercent = 0;              // set by scripts: percent added to the player plane's values
    // Percent added to the stage's enemy stats by the exploration screen (0 or 50).
    int statBonusPercent = 0;

    std::string getName() const;
    std::string getDisplayName() const;
    // "第%d关" with the position in the chapter.
    std::string getDisplayNumber() const;
    std::string getDescription() const;
    int getTotalPower() const;
    int getConsume() const;
    // "无限" for unlimited challenges, else the number left.
    std::string getDisplayRemainTimes() const;
    std::string getDisplaySweepTimes() const;
    bool getCouldSweep() const;
    bool getHasStars() const;
    bool getHasBoss() const;
    bool getStarThan(int n) const;
    bool getIsLocked() const;
    std::string getStageAm() const;
    ModelList::Models* getDropShowItems() { return &dropShowItems; }
    // The enemies of "enemy_show" (not bosses), then with `withBoss` those of
    // "boss_show" marked `markBoss`; unknown enemies are left out.
    ModelList::Models* getEnemiesShow(bool withBoss, bool markBoss);
    std::string getLockDescription() const;
    std::string getPreviewTxt() const;
    std::string getPreviewCName() const;
    bool getIsChallenged() const;
    // Whether the stage had been played before the sortie that started last
    // (the start reply marks it played); the current flag before any start.
    bool getIsChallengedBeforeStart() const;
    // False for guild stages; else open and challenged before.
    bool getShowStars() const;
    ModelList::Models* getPreferedPlanes();
    bool getHasPreferedPlanes() const;
    // The boss hit points left in whole percent; 0 when the total is 0.
    int getBossProgress() const;
    std::string getStage_boss() const;

    int getType() const;
    int getChpater() const;
    int getOpenLv() const;
    std::vector<int> getOpenTime() const;
    std::string getCName() const;
    int getMaxTime() const;
    int getTotoalTimes() const;
    int getPlaneExpGet() const;
    int getMoneyGet() const;
    // "attack_add1" to "attack_add3" for kinds 1 to 3, 1.0 for any other.
    float getAttackRate(int kind) const;
    float getHpRate() const;
    // 3 from "star_3" up, 1 below "star_2", else 2.
    int calcStars(int hpPercent) const;
    static int starsOf(const StageData& row, int hpPercent);
    int getStars() const;
    int getRemainReviveTimes() const;
    int getNextReviveDiamond() const;
    int getChallengeBuyTimesLeft() const;
    int getChallengeBoughtTimes() const;
    int getChallengeBuyDiamond() const;
    // "stage_time"; hard stages one more from the VIP grade of "tip112".
    int getChallengeTimesMax() const;
    float getBossHp() const;
    float getBossTotalHp() const;
    std::vector<std::string> getBossShow() const;
    std::vector<std::string> getEnemyShow() const;
    std::vector<std::string> getDropOutShowItems() const;
    std::string getLockMsg() const;
    // Challenges left today; negative means unlimited. Boss and underground
    // stages count per chapter.
    int getRemainTimes() const;
    int getSweepTimes() const;
    std::string testSweep(int n) const;
    std::string testForAttck() const;
    // Sweeps n times (below 1: as often as allowed); the reply notifies the
    // sweep lists of stages_model.
    void sweepStage(int n);
    void revive(Done done);
    void setExtra(const std::string& text) { extra = text; }

private:
    // The "precondition" stage exists and has no star.
    bool preconditionUnmet() const;

    std::string m_name; // the row's "name", kept for the cache look-ups
};
