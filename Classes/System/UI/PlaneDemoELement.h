#pragma once
// The plane showcase: a private battle world ("subworld") inside the clipped
// panel "Panel_8" where one plane (or a wingman alone) flies and fires at a
// dummy enemy ("uic/fake_enemy") 400 above it, with the star row
// "starLevel". Each show operation empties the private world and builds the
// scene anew. The element shown is retained until it is replaced or the
// showcase goes. Game thread only.

#include <string>
#include <vector>

#include "Base/Element/BaseElement.h"
#include "Base/Data/ScriptTable.h"

class PlaneData;
class StarLevelElement;
class World;

class PlaneDemoELement : public BaseElement {
public:
    ~PlaneDemoELement() override;

    void initElement(const ElementData* data) override;
    engine::Action* createAction(const std::string& command, const std::vector<Param>& params,
                                 const std::vector<InitParam>& initParams) override;
    void onApplyInitParam(const std::string& name, int op, const Param& value) override;

    // The player's own plane of that name, with its wingmen; nothing for a
    // name the plane table lacks.
    void setPlaneName(const std::string& name);
    void setPlaneData(const PlaneData* plane);
    // Any plane at a break level, with a star row and wingmen chosen by the
    // caller (the script module "wingmansModel" names the wingmen).
    void setPlanePreview(const std::string& planeName, int breakLevel, const std::string& starName,
                         const std::string& upWingman, int upParam, const std::string& downWingman, int downParam);
    void setWingmanName(const std::string& name);
    // Shows that element data alone; nothing when it is the one shown last.
    void setPlaneCName(const std::string& cname);
    void addWingmans() {}

    BaseElement* getPlane() const { return m_plane; }
    World* getSubworld() const { return m_subworld; }
    StarLevelElement* getStarLevel() const { return m_starLevel; }

    static const ScriptTable<PlaneDemoELement, engine::Action*>& commandTable();

private:
    // Drops the element shown and empties the private world.
    void clearShown();
    // The element of that data in the private world at the point, kept.
    BaseElement* showInWorld(const ElementData* data, const engine::Vec2& at);
    // A shooting child of the shown element; nothing for an empty name.
    void addShooter(const std::string& cname);
    void addFakeEnemy();

    BaseElement* m_plane = nullptr; // retained
    std::string m_cName;
    World* m_subworld = nullptr;             // a child
    StarLevelElement* m_starLevel = nullptr; // a child
};
