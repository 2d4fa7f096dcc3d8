#pragma once
// The plane cache: one record per plane name with its level, experience, star
// and break levels, equipment and skill slots, refine points, exploration
// state, skill experience and two wingman slots. Every plane upgrade request
// goes through here; a reply is written into the record on the game thread
// before the caller's completion runs. A failed request changes no record and
// calls no completion. Slot indexes from the server outside the record's
// lists are skipped. Game thread only.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "System/Model/VarData.h"
#include "System/Model/VarDataBase.h"

namespace userdata {
class PlaneInfo;
} // namespace userdata

// One equipment slot.
struct PlaneEquipVarData {
    VarData<std::string> name{""};
    VarData<int> level{0};
};

// One skill slot (slot 0 the active skills, 1 to 3 the passive skills).
struct PlaneSkillVarData {
    VarData<int> level{0};
};

// The record of one plane. The slots are held through pointers so a slot keeps
// its address (and its listeners) while the lists are resized around it.
struct PlaneVarData {
    VarData<int> level{0};
    VarData<int> exp{0};
    VarData<std::string> star{""};
    VarData<int> break_{0};
    std::vector<std::unique_ptr<PlaneEquipVarData>> equips;
    std::vector<std::unique_ptr<PlaneSkillVarData>> skills;
    VarData<int> refineAttack{0};
    VarData<int> refineBlood{0};
    VarData<int> refineDefense{0};
    VarData<int> exploreTimes{0};
    VarData<int> cdEndTime{0}; // end of the exploration cool-down, seconds since the epoch
    VarData<int> skillExp{0};
    VarData<std::string> wingmans[2];

    // The slot at an index, or null outside the list.
    PlaneEquipVarData* equip(int index) const;
    PlaneSkillVarData* skill(int index) const;
};

class PlanesVarData : public VarDataBase {
public:
    static PlanesVarData* getInstance();

    // 20000: every plane of the reply through updatePlaneData, in reply order.
    // Planes the reply does not list keep their records.
    void reload(Done done) override;
    // Destroys every record together with the listeners on its values.
    void reset() override;

    // Writes one plane record of a reply into the record of its name.
    void updatePlaneData(const userdata::PlaneInfo* info);

    void upExpByItem(const std::string& plane, const std::string& item, Done done); // 20001
    void upStars(const std::string& plane, Done done);                              // 20002
    void upBreaks(const std::string& plane, Done done);                             // 20003
    void refine(const std::string& plane, int times, Done done);                    // 20004
    void reloadExploreStatus(const std::string& plane, Done done);                  // 20005
    void upEquipGrade(const std::string& plane, int index, Done done);              // 20006
    void breakEquip(const std::string& plane, int index, Done done);                // 20007
    void upAllEquipGrade(const std::string& plane, Done done);                      // 20008
    void upSkillGrade(const std::string& plane, int index, Done done);              // 20009
    void compound(const std::string& plane, Done done);                             // 20010
    void upGrade(const std::string& plane, int levelType, Done done);               // 20011

    // Local wingman choices (no request). Equipping first empties the first
    // slot of any plane that holds the wingman, then fills slot 0 or 1 of the
    // plane; unequipping empties the slot only when it holds that wingman.
    void equipWingman(const std::string& plane, const std::string& wingman, int slot);
    void unEquipWingman(const std::string& plane, const std::string& wingman, int slot);

    // The record of a plane, created with the initial values when missing.
    PlaneVarData& getPlane(const std::string& name) { return planes[name]; }
    // Counts the resets, so a holder of a record can tell that it is gone.
    unsigned generation() const { return m_generation; }

    std::unordered_map<std::string, PlaneVarData> planes;

private:
    PlanesVarData() = default;
    unsigned m_generation = 0;
};
