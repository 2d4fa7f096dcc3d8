#pragma once
// The plane collection (the global `planes_model`): one PlaneModel per row of
// the plane table, the owned-first and owned lists (sorted on every read),
// and the player's plane choices that live in memory only: the plane per
// single-plane sortie key, the three endless and the three ghost slots, the
// refine screen's plane and the level-up screen's experience item. init()
// runs after each login's reload, reset() before the next one; reset()
// destroys the plane models (their listeners removed first). Game thread only.

#include <string>
#include <unordered_map>
#include <vector>

#include "System/Model/BaseModel.h"
#include "System/Model/ModelList.h"

class PlaneModel;

class PlanesModel : public BaseModel {
public:
    PlanesModel();
    ~PlanesModel() override;
    // Copies the model values and the choices; the plane models stay this
    // collection's own.
    PlanesModel& operator=(const PlanesModel& other);

    ModelValue<ModelList::Models*> planes;
    ModelValue<ModelList::Models*> planes_owned_first;
    ModelValue<ModelList::Models*> planes_owned;
    ModelValue<BaseModel*> refine_plane;
    ModelValue<bool> has_refine_plane;
    ModelValue<bool> has_select_plane_for_stages;
    ModelValue<std::string> select_plane_for_stages;
    ModelValue<bool> has_select_plane1_for_endless, has_select_plane2_for_endless, has_select_plane3_for_endless;
    ModelValue<std::string> select_plane1_for_endless, select_plane2_for_endless, select_plane3_for_endless;
    ModelValue<std::string> select_plane1_dead_skill_for_endless, select_plane2_dead_skill_for_endless,
        select_plane3_dead_skill_for_endless;

    void init() override;
    void reset() override;

    ModelList::Models* getPlanes() { return &m_planes; }
    int getPlaneCount() const { return static_cast<int>(m_planes.size()); }
    // The model at index i of the owned-first list (its last sorted order), or none.
    PlaneModel* getPlane(int i) const;
    // The model of a plane name, or none.
    PlaneModel* getPlane(const std::string& name) const;
    int getPlaneIdx(const std::string& name) const;
    int getOwnedPlaneCount() const { return m_ownedCount; }
    ModelList::Models* getPlanesOwnedFirst();
    ModelList::Models* getPlanesOwned();
    void updatePlanesOwnedFirst();

    PlaneModel* getRefinePlane() const { return m_refinePlane; }
    bool getHasRefinePlane() const { return m_refinePlane != nullptr; }
    void setRefinePlane(PlaneModel* plane);

    std::string getSelectedPlaneForStages() const;
    bool getHasSelectPlaneForStages() const;
    void selectPlaneForStages(const std::string& name);
    // The plane to fly: the stage choice in the chapter and guild modes, "" otherwise.
    std::string getCurrPlane() const;

    // The endless slots, or the ghost slots in ghost mode (stage mode 3).
    std::string getSelectedPlanesForEndless(int slot) const;
    const std::vector<std::string>& getSelectedPlanesForEndless() const;
    bool getHasSelectPlaneForEndless(int slot) const;
    bool getHasSelectPlaneForEndless() const;
    bool couldSelectPlaneForEndless() const;
    std::string getSelectedPlanesDeadSkillForEndless(int slot) const;
    // Fills the first free slot; false when all are taken.
    bool selectPlaneForEndless(const std::string& name);
    void unSelectPlaneForEndLess(int slot);

    bool showRedDot() const;

    void equipWingman(const std::string& plane, const std::string& wingman, int slot);
    void unEquipWingman(const std::string& plane, const std::string& wingman, int slot);

    // Parameter n (1 to 3) of a skill at its plane's skill level; 0 for an
    // unknown skill.
    float getSkillParam(const std::string& skillName, int n) const;

    // The experience item the level-up screen feeds ("" when none).
    const std::string& getExpItem() const { return m_expItem; }
    void setExpItem(const std::string& item) { m_expItem = item; }

private:
    void clearPlanes();
    std::vector<std::string>& endlessSlots();
    const std::vector<std::string>& endlessSlots() const;
    void notifyEndlessSlot(int slot);
    void sortPlanes(ModelList::Models& list) const;

    ModelList::Models m_planes; // owned: one reference each
    ModelList::Models m_ownedFirst;
    ModelList::Models m_owned;
    int m_ownedCount = 0;
    std::unordered_map<std::string, PlaneModel*> m_byName;
    std::vector<std::string> m_listenedItems; // item counts listened to, by plane name
    PlaneModel* m_refinePlane = nullptr;
    std::unordered_map<std::string, std::string> m_stageChoices;
    std::vector<std::string> m_endlessChoices = std::vector<std::string>(3);
    std::vector<std::string> m_ghostChoices = std::vector<std::string>(3);
    std::string m_expItem;
};

extern PlanesModel& planes_model;
