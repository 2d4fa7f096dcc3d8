#pragma once
// The view model of one equipment slot of a plane: the piece in it, its
// level, its stat lines now, at the next level and after the next break-
// through, the gold to level it up to the plane's level, and what the next
// break-through needs (materials, or gold to compound the missing ones).
// Created and owned by its PlaneModel. Game thread only.

#include <functional>
#include <string>
#include <vector>

#include "System/Model/BaseModel.h"

class EquipData;
class PlaneModel;
struct PlaneEquipVarData;
struct PlaneVarData;

class PlaneEquipModel : public BaseModel {
public:
    // One displayed stat line.
    struct PropInfo {
        std::function<float()> value; // the stat now
        std::function<float()> next;  // the increase shown beside it
        std::string format;           // "%.0f", or "%.2f%%" for the score bonus
        std::string label;
    };

    // `owner` is the plane model that creates and outlives this model.
    PlaneEquipModel(int slot, const std::string& planeName, PlaneModel* owner);
    ~PlaneEquipModel() override;
    PlaneEquipModel(const PlaneEquipModel&) = delete;
    PlaneEquipModel& operator=(const PlaneEquipModel&) = delete;

    ModelValue<std::string> name;
    ModelValue<std::string> display_name;
    ModelValue<std::string> display_grade;
    ModelValue<int> grade;
    ModelValue<std::string> display_next_grade;
    ModelValue<std::string> icon_file;
    ModelValue<std::string> icon_grade_file;
    ModelValue<bool> could_up;
    ModelValue<int> up_cost;
    ModelValue<std::string> up_description;
    ModelValue<bool> could_break;
    ModelValue<bool> has_next_break;
    ModelValue<int> break_cost;
    ModelValue<std::string> prop_value0, prop_value1, prop_value2, prop_value3;
    ModelValue<std::string> prop_value0_next, prop_value1_next, prop_value2_next, prop_value3_next;
    ModelValue<std::string> prop_value0_breaked, prop_value1_breaked, prop_value2_breaked, prop_value3_breaked;
    ModelValue<std::string> prop_value0_next_breaked, prop_value1_next_breaked, prop_value2_next_breaked,
        prop_value3_next_breaked;

    // The piece's contribution now: column + level x column_add of its row.
    float getAttack() const;
    float getDefence() const;
    float getHp() const;
    float getCritical() const;
    float getDodge() const;
    float getHealing() const;
    float getScoreAddRate() const;
    // The gain of one more level: the row's column_add.
    float getAttackNextAdd() const;
    float getDefenceNextAdd() const;
    float getHpNextAdd() const;
    float getCriticalNextAdd() const;
    float getDodgeNextAdd() const;
    float getHealingNextAdd() const;
    float getScoreAddRateNextAdd() const;
    // The same level on the next break-through row, and its gain over now.
    float getAttackBreaked() const;
    float getDefenceBreaked() const;
    float getHpBreaked() const;
    float getCriticalBreaked() const;
    float getDodgeBreaked() const;
    float getHealingBreaked() const;
    float getScoreAddRateBreaked() const;
    float getAttackNextBreakAdd() const;
    float getDefenceNextBreakAdd() const;
    float getHpNextBreakAdd() const;
    float getCriticalNextBreakAdd() const;
    float getDodgeNextBreakAdd() const;
    float getHealingNextBreakAdd() const;
    float getScoreAddRateNextBreakAdd() const;

    std::string getName() const;
    std::string getDisplayName() const;
    std::string getDisplayGrade() const;
    std::string getDisplayNextGrade() const;
    std::string getIconPath() const;
    std::string getIconGradePath() const;
    std::string getUpDescription() const;
    int getGrade() const;  // the equipment level
    int getBreaks() const; // the row's "equip_grade"
    // The current name with its last digit counted up (one carry step only).
    std::string getNextBreakEquip() const;
    float getPlaneGrowRate() const; // the plane's growth rate / 100

    int getUpCost() const;
    std::string testUp() const;
    bool getCouldUp() const;
    int getBreakCost() const;
    bool getHasNextBreak() const;
    std::string testCouldBreak(bool allowCompound) const;
    bool getCouldBreak() const;
    // Gold for the break-through including compounding every missing
    // material; -1 when some material cannot be had.
    int getBreakCompoundCost() const;
    // Appends every ingredient reachable from the next row's materials
    // through compound rows (depth first), not the materials themselves.
    void getBreakRequiedItems(std::vector<std::string>& list) const;
    void updateBreakRequiredItems();
    void updateData();
    void notifyDataChange();

    std::string getPropValueDisplay(int i) const;
    std::string getPropValueNextDisplay(int i) const;
    std::string getPropValueBreakedDisplay(int i) const;
    std::string getPropValueBreakedNextDisplay(int i) const;

    const std::vector<PropInfo>& getPropInfos() const { return m_props; }
    const std::vector<PropInfo>& getBreakPropInfos() const { return m_breakProps; }
    int getSlot() const { return m_slot; }
    const std::string& getPlaneName() const { return m_planeName; }

private:
    PlaneVarData& record() const;
    // The slot's record, or an empty one when the plane has no such slot.
    PlaneEquipVarData& slotData() const;
    int planeLevel() const;
    float stat(int which, const EquipData* row) const;
    float statAdd(int which, const EquipData* row) const;
    void onNameChanged();
    void removeItemListeners();
    bool recordAlive() const;

    int m_slot;
    std::string m_planeName;
    PlaneModel* m_owner;
    unsigned m_generation;
    PlaneVarData* m_record;
    PlaneEquipVarData* m_slotData; // the slot listened to (null when absent)
    const EquipData* m_row = nullptr;
    const EquipData* m_nextRow = nullptr;
    std::vector<PropInfo> m_props;
    std::vector<PropInfo> m_breakProps;
    std::vector<std::string> m_requiredItems;
};
