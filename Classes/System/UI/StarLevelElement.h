#pragma once
// A row of up to six star images ("star_00" to "star_05" of its layout) that
// shows a star level, optionally following a plane's star level in the plane
// cache. The material icon and the plane showcase hold one as their child
// "stars". A star level is the position of its row in the star table (0 for
// the first row): position k shows k + 1 stars, and the row is moved so that
// fewer stars stay centred (14 points per missing star from five).
//
// Star counts are clamped to 0..6 (no seventh image); a text that names no
// star row shows no star at the base position. Game thread only.

#include <string>

#include "Base/Element/BaseElement.h"
#include "Base/Data/ScriptTable.h"

class StarLevelElement : public BaseElement {
public:
    ~StarLevelElement() override;

    // Shows stars 0 .. n-1 and hides the rest; nothing without "star_00".
    void setLevel(int n);
    void setStarLevel(const std::string& starName);
    // Wingmen: k + 2 - (number of plane models) stars.
    void setStarLevel_wingman(const std::string& starName);
    // Follows the star level of the plane in the plane cache (and stops
    // following the one before).
    void setPlane(const std::string& planeName);
    void setMaxLevel(int) {}
    const std::string& getPlaneName() const { return m_planeName; }

    void initElement(const ElementData* data) override;
    void onExit() override;
    engine::Action* createAction(const std::string& command, const std::vector<Param>& params,
                                 const std::vector<InitParam>& initParams) override;
    void onApplyInitParam(const std::string& name, int op, const Param& value) override;

    static const ScriptTable<StarLevelElement, engine::Action*>& commandTable();

private:
    void stopFollowing();
    // The star row's position in the star table, -1 for none.
    static int starPosition(const std::string& starName);
    // Shows that many stars with the row moved by the offset in star steps.
    void placeRoot(int stars, int offsetStars);

    engine::Vec2 m_basePosition;
    std::string m_planeName;
};
