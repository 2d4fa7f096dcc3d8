#pragma once
// The view models of a plane's skills: three passive skills (levels in skill
// slots 1 to 3, unlocked by the plane's break level, each raising one plane
// stat) and three active skills (sharing the level of skill slot 0, unlocked
// by the plane's proficiency). Created and owned by their PlaneModel. Game
// thread only.

#include <string>

#include "System/Model/BaseModel.h"
#include "System/Model/VarData.h"
#include "engine/math/Color.h"

class PlaneModel;
class SkillData;
struct PlaneVarData;
struct PlaneSkillVarData;

// What passive and active skill models share: the plane, the owner, the row
// and the skill slot whose level they show.
class PlaneSkillModelBase : public BaseModel {
public:
    std::string getName() const;
    std::string getDisplayName() const;
    std::string getDisplayGrade() const; // "Lv%d" with the level
    // The row's description with level x "show_add" + "show_base".
    std::string getDescription() const;
    int getLevel() const;
    const SkillData* getRow() const { return m_row; }
    // The skill's index in its plane's passive or active list, and the plane.
    int getIndex() const { return m_index; }
    const std::string& getPlaneName() const { return m_planeName; }
    PlaneSkillModelBase(const PlaneSkillModelBase&) = delete;
    PlaneSkillModelBase& operator=(const PlaneSkillModelBase&) = delete;

protected:
    PlaneSkillModelBase(int index, const std::string& planeName, PlaneModel* owner, int skillSlot);
    ~PlaneSkillModelBase() override;
    PlaneVarData& record() const;
    bool recordAlive() const;
    intptr_t key() const { return listenerKey(this); }

    int m_index;
    std::string m_planeName;
    PlaneModel* m_owner;
    int m_skillSlot;
    unsigned m_generation;
    PlaneVarData* m_record;
    PlaneSkillVarData* m_slotData; // the slot listened to (null when absent)
    const SkillData* m_row = nullptr;
};

class PlanePassiveSkillModel : public PlaneSkillModelBase {
public:
    // Effect codes: the plane stat a passive skill raises ("variable_effect1").
    enum Prop { ATTACK = 1, DEFENCE = 2, HP = 3, CRITICAL = 4, DODGE = 5, HEALING = 6 };

    // The (index + 1)-th skill row of the plane with "skill_type" 4.
    PlanePassiveSkillModel(int index, const std::string& planeName, PlaneModel* owner);
    ~PlanePassiveSkillModel() override;

    ModelValue<std::string> name;
    ModelValue<std::string> display_name;
    ModelValue<std::string> display_grade;
    ModelValue<std::string> description;
    ModelValue<int> cost;
    ModelValue<bool> couldUp;
    ModelValue<bool> isLocked;
    ModelValue<std::string> lock_description;
    ModelValue<engine::Color3B> lock_description_color;

    int getCost() const;
    std::string getLockDescription() const;
    engine::Color3B getLockDescriptionColor() const;
    int getBreaks() const; // the row's "plane_grade"
    bool getIsLocked() const;
    bool getCouldUp() const;
    std::string testUp() const;
    // The value raised by this skill's parameter 1 when the skill is unlocked
    // and targets `prop`; else unchanged.
    float applyPropDataEffect(Prop prop, float value) const;
};

class PlaneActiveSkillModel : public PlaneSkillModelBase {
public:
    // The first skill row of the plane with "skill_type" index + 1.
    PlaneActiveSkillModel(int index, const std::string& planeName, PlaneModel* owner);
    ~PlaneActiveSkillModel() override;

    ModelValue<std::string> name;
    ModelValue<std::string> display_name;
    ModelValue<std::string> display_grade;
    ModelValue<std::string> display_name_grade;
    ModelValue<std::string> description;
    ModelValue<bool> isLocked;
    ModelValue<bool> showProficiency;
    ModelValue<std::string> proficiency_status;
    ModelValue<int> proficiency_percent;

    std::string getDisplayNameGrade() const;
    int getSkillPower() const;
    std::string getCName() const;
    bool getIsLocked() const;
    bool getShowProficiency() const;
    std::string getShowProficiencyStatus() const;
    int getShowProficiencyPercent() const;

private:
    void notifyProficiency();
};
