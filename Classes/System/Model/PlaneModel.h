#pragma once
// The view model of one plane of the catalogue, owned or not: its static row,
// its record in the plane cache, its six equipment and six skill sub-models
// and its sortie selection flags. Stats (PlaneStats.cpp) and growth costs and
// tests (PlaneGrowth.cpp) are computed on every read; the listeners on the
// cache (PlaneModel.cpp) tell the bound widgets when to read again. Test
// operations return "" when the action is allowed, else the text to show.
// Game thread only.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "System/Model/BaseModel.h"
#include "System/Model/ModelList.h"
#include "System/Model/PlaneSkillModels.h"
#include "engine/math/Color.h"

class BreakData;
class PlaneData;
class PlaneEquipModel;
class RefineData;
class SourceStoneModel;
class StarData;
struct PlaneVarData;

// The sortie key of the current stage, "" without a current stage.
std::string getCurrentPlanesTag();
// The planes the stage cache keeps for a sortie key (three empty names when
// it keeps none), read without adding the key.
std::vector<std::string> sortiePlanes(const std::string& key);

class PlaneModel : public BaseModel {
public:
    // One entry of the break grade table (break levels 1 to 15).
    struct Grade {
        const char* name;
        const char* suffix;
        engine::Color3B color;
    };
    static const Grade kGrades[15];

    explicit PlaneModel(const PlaneData* row);
    ~PlaneModel() override;
    // The sub-models and listeners belong to one model: no copies.
    PlaneModel(const PlaneModel&) = delete;
    PlaneModel& operator=(const PlaneModel&) = delete;

    ModelValue<std::string> name;
    ModelValue<std::string> wingman1name, wingman2name;
    ModelValue<bool> isWingman1Exist, isWingman2Exist;
    ModelValue<std::string> display_name;
    ModelValue<engine::Color3B> display_name_color;
    ModelValue<int> grade;
    ModelValue<int> next_grade;
    ModelValue<std::string> display_grade;
    ModelValue<std::string> star_lv;
    ModelValue<std::string> exp_status;
    ModelValue<int> exp_percent;
    ModelValue<int> exp_need;
    ModelValue<std::string> grade_could_up_txt;
    ModelValue<int> total_force;
    ModelValue<std::string> next_break_desc;
    ModelValue<std::string> next_break_level;
    ModelValue<std::string> description;
    ModelValue<std::string> grow_rate;
    ModelValue<std::string> score_add_rate;
    ModelValue<int> attack, defence, hp, critical, dodge, healing;
    ModelValue<std::string> grow_rate_before_break;
    ModelValue<int> attack_before_break, defence_before_break, hp_before_break;
    ModelValue<bool> isOwned;
    ModelValue<std::string> debris_status;
    ModelValue<int> debris_percent;
    ModelValue<std::string> debris_item;
    ModelValue<ModelList::Models*> equips;
    ModelValue<BaseModel*> equip0, equip1, equip2, equip3, equip4, equip5;
    ModelValue<int> all_equip_up_cost;
    ModelValue<BaseModel*> active_skill0, active_skill1, active_skill2;
    ModelValue<int> active_skill_cost;
    ModelValue<std::string> active_skill_name;
    ModelValue<std::string> active_skill_display_grade;
    ModelValue<bool> active_skill_couldUp;
    ModelValue<ModelList::Models*> passive_skills;
    ModelValue<std::string> attack_could_refined, defence_could_refined, hp_could_refined;
    ModelValue<std::string> attack_per_refined, defence_per_refined, hp_per_refined;
    ModelValue<int> attack_refined_percent, defence_refined_percent, hp_refined_percent;
    ModelValue<int> refine_points;
    ModelValue<int> refine_btn_num;
    ModelValue<int> refine_cost, refine_cost1;
    ModelValue<int> refine_item_count, refine_item_count1;
    ModelValue<std::string> refine_item_status;
    ModelValue<bool> couldRefine;
    ModelValue<bool> isSelectedForStages;
    ModelValue<bool> isSelectedForEndless;
    ModelValue<bool> isRedDotShow;
    ModelValue<bool> isPSkillRedDotShow;
    ModelValue<bool> couldStarUp, couldBreak, couldUpGrade;
    ModelValue<std::string> dead_skill_description;
    ModelValue<std::string> country_icon;

    // --- The row, the record, the sub-models (PlaneModel.cpp). ---
    const PlaneData* getRow() const { return m_row; }
    PlaneVarData& record() const;
    std::string getName() const;
    std::string getDescription() const;
    std::string getCountryIcon() const;
    std::string getDeadSkillDescription() const;
    std::string getDisplayName() const;
    engine::Color3B getDisplayNameColor() const;
    int getGrade() const;
    int getNextGrade() const;
    std::string getDisplayGrade() const;
    ModelList::Models* getEquips() { return &m_equips; }
    // The model of a slot, or none when the plane has no such slot.
    PlaneEquipModel* getEquip(int slot) const;
    PlaneActiveSkillModel* getActiveSkill(int i) const;
    PlanePassiveSkillModel* getPassiveSkill(int i) const;
    ModelList::Models* getPassiveSkills() { return &m_passiveList; }
    // The display name of active skill 0 without its last character.
    std::string getActiveSkillName() const;
    std::string getActiveSkillDisplayGrade() const;
    bool getIsOwned() const;
    SourceStoneModel* getSourceStone() const;
    std::string getWingman(int slot) const;
    bool isWingmanExist(int slot) const;
    // The battle element of the wingman in a slot, "" for an empty slot.
    std::string getWingmanCName(int slot) const;
    bool getIsSelectedForStages();
    void selectForStages(bool on);
    bool getIsSelectedForEndless() const;
    void selectForEndless(bool on);
    // Notifies the rating, the rates and the six stats.
    void notifyDataChange();

    // --- Stats (PlaneStats.cpp). ---
    float calcProp(float factor, float base, float perGrade, int points, float perPoint,
                   const std::function<float(const PlaneEquipModel&)>& equipValue) const;
    float getAttack(bool withWingmen) const;
    float getDefence(bool withWingmen) const;
    float getHp(bool withWingmen) const;
    float getCritical(bool withWingmen) const;
    float getDodge(bool withWingmen) const;
    float getHealing(bool withWingmen) const;
    float getScoreAddRate(bool withWingmen) const;
    int getGrowRate() const;
    int getTotalForce() const;
    float applyPropDataEffect(PlanePassiveSkillModel::Prop prop, float value) const;
    float getAttackSourceAddRate() const;
    float getDefenceSourceAddRate() const;
    float getHpSourceAddRate() const;
    float getWingmanHp() const;
    float getWingmanDefence() const;
    float getWingmanDodge() const;
    float getWingmanHealing() const;
    float getWingmanScoreAddRate() const;
    float getWingmanTotalForce() const;
    float getSkillPowerMax() const;
    float getSkillPowerRecover(float current, int type, float amount, float rate) const;
    float getWeaponAttack(float x, const std::string& weaponName) const { return weaponAttack(x, weaponName); }
    // The attack rate of a weapon row for the attack x: x x "coefficient" /
    // ("crash" x "seconds"); 0 for a weapon the table does not name.
    static float weaponAttack(float x, const std::string& weaponName);
    void savePropData();
    std::vector<std::string> getChangedPropData() const;
    std::string getGrowRateText() const;
    std::string getScoreAddRateText() const;

    // --- Growth: costs and tests (PlaneGrowth.cpp). ---
    static int getExpTotal(int level);
    int getExpPercent() const;
    int getExpNeed() const;
    std::string getExpStatus() const;
    int getGradeCouldUp() const;
    std::string getGradeCouldUpTxt() const;
    std::string getStarLevel() const;
    bool getIsStarFull() const;
    int getStarUpCost() const;
    int getCompoundCost() const;
    std::string getDebrisItem() const;
    int getDebrisTotal() const;
    std::string getDebrisStatus() const;
    int getDebrisPercent() const;
    static const BreakData* getBreakData(const std::string& plane, int level);
    const BreakData* getBreakData() const;
    const BreakData* getNextBreakData() const;
    const BreakData* getLastBreakData() const;
    int getBreaks() const;
    bool getIsBreakFull() const;
    int getBreakCost() const;
    std::string getNextBreakDesc() const;
    std::string getNextBreakLevel() const;
    std::string getCName() const;
    PlanePassiveSkillModel* getBreakSkill() const;
    int getRefinePoint() const;
    const RefineData* getRefineData() const;
    int getRefineCost(int n) const;
    int getRefineItemCount(int n) const;
    int getAttackCouldRefined() const;
    int getDefenceCouldRefined() const;
    int getHpCouldRefined() const;
    std::string getDisplayAttackCouldRefined() const;
    std::string getDisplayDefenceCouldRefined() const;
    std::string getDisplayHpCouldRefined() const;
    std::string getDisplayAttackPerRefined() const;
    std::string getDisplayDefencePerRefined() const;
    std::string getDisplayHpPerRefined() const;
    int getAttackAfterRefined() const;
    int getDefenceAfterRefined() const;
    int getHpAfterRefined() const;
    int getAttackRefinedPercent() const;
    int getDefenceRefinedPercent() const;
    int getHpRefinedPercent() const;
    std::string getRefineItemStatus() const;
    int getRefineBtnNum() const;
    int getActiveSkillCost() const;
    int getAllEquipUpCost() const;
    std::string testUpGrade() const;
    std::string testUpExp() const;
    std::string testCouldStarUp() const;
    std::string testCouldCompound() const;
    std::string testCouldBreakUp() const;
    std::string testRefine(int n) const;
    std::string testActiveSkillUp() const;
    std::string testAllEquipUp() const;
    bool getCouldUpGrade() const;
    bool getCouldStarUp() const;
    bool getCouldBreak() const;
    bool getCouldRefine() const;
    bool getActiveSkillCouldUp() const;
    bool showPassiveSkillRedDot() const;
    bool showRedDot() const;
    // Feeds the experience item chosen in planes_model to this plane.
    void upExp(std::function<void()> done);

private:
    void bindMembers();
    void readSelections();
    void registerListeners();
    void removeListeners();
    bool recordAlive() const;
    int activeSkillLevel() const;
    // The refine cost of one point or a batch, from "money" or "consume".
    int refineCostOf(int n, int RefineData::*column) const;
    void notifyOwnership();
    void notifyRefine(ModelValue<int>& stat, ModelValue<std::string>& couldRefined, ModelValue<int>& percent);

    const PlaneData* m_row;
    std::string m_name;
    unsigned m_generation;
    PlaneVarData* m_record;
    ModelList::Models m_equips;      // one reference each
    ModelList::Models m_activeList;  // PlaneActiveSkillModel, indexes 0 to 2
    ModelList::Models m_passiveList; // PlanePassiveSkillModel, indexes 0 to 2
    std::unordered_map<std::string, bool> m_stageSelected;
    bool m_endlessSelected = false;
    bool m_ghostSelected = false;
    // Stored by savePropData.
    float m_savedAttack = 0, m_savedHp = 0, m_savedDefence = 0, m_savedCritical = 0, m_savedDodge = 0,
          m_savedHealing = 0, m_savedScoreAddRate = 0;
    int m_savedGrowRate = 0;
    // Effect codes whose passive effects are being applied: a skill parameter
    // that reads the stat it changes meets its own code and stops there.
    mutable unsigned m_effectsInProgress = 0;
};
