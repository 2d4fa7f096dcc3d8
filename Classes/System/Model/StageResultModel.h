#pragma once
// The outcome of one sortie, from the battle screen to the result screen and
// the server: stars, score, gold, the plane flown, the items gained, the
// honour of an endless run, the damage done to a guild boss and the texts the
// result screen shows. One instance lives in `stages_model` (the sortie just
// played); the sweep result list builds one per sweep.
//
// settle() is the battle screen's filling order at the end of a battle;
// report() is the result screen's report to the server, once per settlement.
// Game thread only.

#include <functional>
#include <string>
#include <vector>

#include "System/Model/BaseModel.h"
#include "System/Model/ModelList.h"

class StageData;
class StageModel;

// What the battle screen knows when a battle ends.
struct BattleSettlement {
    bool pass = false;
    bool quitting = false;                              // the player chose to leave the battle
    StageModel* stage = nullptr;                        // the stage played; none in endless mode
    int blueStones = 0, greenStones = 0, redStones = 0; // stones collected
    int score = 0;                                      // the battle world's score
    bool hasPlayer = false;                             // the player's plane still exists
    float playerHp = 0, playerMaxHp = 0;
    int skillExp = 0;          // the battle's skill-experience counter
    int honor = 0;             // the battle's honour counter
    bool hasGuildBoss = false; // a guild boss fought in the battle
    float guildBossHp = 0;     // its hit points at the end
};

class StageResultModel : public BaseModel {
public:
    using Done = std::function<void()>;

    explicit StageResultModel(int idx = 0);

    ModelValue<bool> starsThan1, starsThan2, starsThan3;
    ModelValue<int> score;
    ModelValue<int> gold;
    ModelValue<std::string> player_exp_get;
    ModelValue<std::string> plane_exp_get;
    ModelValue<std::string> plane_skill_exp_get;
    ModelValue<std::string> plane;
    ModelValue<ModelList::Models*> items_get;
    ModelValue<bool> isPass;
    ModelValue<std::string> display_times;
    ModelValue<std::string> score_add_rate;
    ModelValue<std::string> gold_add_rate;

    bool quitBattle = false;
    std::vector<std::string> lostPlanes; // planes lost in the battle, in order
    int stars = 0;
    int scoreValue = 0;
    int goldValue = 0;
    int dropGold = 0; // the part of the gold the battle's drops brought
    int honor = 0;
    float bossDamage = 0;
    std::string planeName;
    std::vector<std::string> planeNames;
    int planeSkillExp = 0;
    const StageData* stageData = nullptr;
    ModelList itemModels; // item-change models of the items gained
    bool passed = false;
    int idx = 0;
    bool unreported = false;

    // Numbers, texts, lists, stage and pass flag back to empty; the quit flag,
    // the lost planes, the boss damage and `unreported` stay.
    void reset() override;

    // The first stage row of that name, or none.
    void setStage(const std::string& name);
    std::string getName() const;
    void setIsPass(bool pass) { passed = pass; }
    bool getIsPass() const { return passed; }
    // The stars of a hit-point percentage (0 when not passed); nothing without a stage.
    void setHpPercent(int percent);
    int getStars() const { return stars; }
    bool getStarThan(int n) const { return stars >= n; }
    void setScore(int n) { scoreValue = n; }
    int getScore() const { return scoreValue; }
    void setGold(int n);
    int getGold() const { return goldValue; }
    void setHonor(int n) { honor = n; }
    int getHonor() const { return honor; }
    void setPlane(const std::string& name);
    std::string getPlane() const { return planeName; }
    void setPlanes(const std::vector<std::string>& names) { planeNames = names; }
    const std::vector<std::string>& getPlanes() const { return planeNames; }
    // The i-th plane name; "" out of range.
    std::string getPlane(int i) const;
    void setPlaneSkillExpGet(int n);
    // The skill experience when passed, else 0.
    int getPlaneSkillExpGet() const { return passed ? planeSkillExp : 0; }
    // One item-change model per pair, in order, then notifies `items_get`;
    // the previous models stay alive until the next call.
    void setItemsGet(const std::vector<std::pair<std::string, int>>& items);
    // The items the last reply brought, as the items model lists them
    // (`ItemsModel::getItemsDrop`): what a pass of any mode gained.
    static std::vector<std::pair<std::string, int>> itemsOfLastReply();
    ModelList::Models* getItemsGet() { return itemModels.get(); }
    void setIdx(int i) { idx = i; }

    std::string getPlayerExpGet() const;
    std::string getPlaneExpGet() const;
    std::string getDisplayPlaneSkillExpGet() const;
    // "第%d战" with the position from 1.
    std::string getDisplayTimes() const;
    std::string getScoreAddRate() const;
    std::string getGoldAddRate() const;

    // Fills the model when a battle ends, in the battle screen's order, and
    // marks it unreported.
    void settle(const BattleSettlement& battle);
    // The extra gold of the collected stones: int(pow(20 blue + 200 green +
    // 2000 red, 0.47)) times the gold factor, truncated.
    static int stoneGold(int blue, int green, int red, float goldFactor);
    // Sends the report of the current mode once per settlement; `done` is the
    // result screen's completion. A failed chapter stage and a quit ghost
    // stage send nothing.
    void report(Done done);

private:
    void setUpValues();
};
