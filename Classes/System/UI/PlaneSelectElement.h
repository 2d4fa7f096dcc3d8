#pragma once
// The hangar ("scenes/planeSelect", class type "PlaneSelect"): one plane of
// planes_model's owned-first list at a time, with its showcase, stats, level,
// star and break progress, fragments, source stone, skills and six equipment
// slots, and every upgrade of that plane. Left and right page through the
// list. m_planeIndex is the index of the plane shown (-1 at start); it
// outlives the screen, so the hangar reopens on the last plane, and the
// guide's plane triggers read it. A plane that arrives rebuilds the list, so
// the screen takes the shown plane's place again before it pages, acts on the
// index or leaves. Whoever opens the hangar on a given plane
// sets it to -1, pushes "scenes/planeSelect" and calls setPlane.
//
// The implementation is split by concern:
//   PlaneSelectElement.cpp  bindings, paging, the plane-get dialog
//   PlaneSelectActions.cpp  the click handlers and their requests
// Every binding follows its model value, so replies redraw the screen by
// themselves; the reply handlers only add tips, effects, sounds and views.
// Game thread only.

#include <functional>
#include <string>

#include "Base/Element/UIElement.h"

class PlaneModel;

class PlaneSelectElement : public UIElement {
public:
    static int m_planeIndex;

    void initElement(const ElementData* data) override;
    void setModel(BaseModel* model) override;
    void updateUi() override;
    // Keeps the place of the plane shown, so the hangar reopens on it.
    void onExit() override;
    void onClicked(const std::string& widgetName) override;

    // Binds the plane of that name (index -1 and nothing bound when the list
    // lacks it).
    void setPlane(const std::string& planeName);
    void next();
    void prev();

    void starLevelUp();
    void compoundPlane();
    void doBreak();
    void refine();
    void showEquipUI(int slot);
    void doShowEquipUi(int slot);
    void upActiveSkill();
    void showLevelUp();
    void showSourceStone();
    void showWingmen();

    PlaneModel* getPlane() const { return m_plane; }

    // Skill 0 is the active skill, passive skill k of the list is k + 1.
    // Without skill points it becomes the skill-point purchase.
    static void upSkill(const std::string& planeName, int skillIndex);
    static void buySkillPoint();
    static void addFragment(BaseElement* root, PlaneModel* plane);
    // "scenes/planeGetDialog" on the parent's world layer, filled by its
    // script's "showPlane"(plane, note); `onClose` runs when it goes. The
    // dialog, or none (no parent, no plane, no such screen element).
    static UIElement* showPlaneGetDialog(BaseElement* parent, const std::string& planeName, const std::string& note,
                                         const std::function<void()>& onClose);

private:
    // Binds and redraws the plane at m_planeIndex.
    void showIndex();
    // m_planeIndex := the place of the bound plane in the list now: a plane
    // that arrives rebuilds the list, and the shown plane may move.
    void followShownPlane();
    // The plane at m_planeIndex (the source stone and the wingmen act on it).
    PlaneModel* indexedPlane();
    // A view built from that data on the root's world layer, bound to the
    // plane when it is a screen element.
    UIElement* openView(const std::string& name, PlaneModel* plane);

    PlaneModel* m_plane = nullptr; // planes_model's
    // Its name, so the exit finds its place without reading the model.
    std::string m_planeName;
};
