/*
 * Shows one plane in the hangar, lets the player step through the list and opens the views that
 * belong to a plane. showIndex is the centre: it takes the plane at m_planeIndex, binds the
 * widgets to it through setModel and refreshes them. The index is static and so shared by
 * successive screens, while m_planeName records which plane is on show. Since a plane's position
 * can change, followShownPlane works the index out from the name before the code steps, refreshes
 * or leaves.
 */
#include "System/UI/PlaneSelectElement.h"

#include "Base/Element/LuaCallerElement.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/SourceStoneModel.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/PlaneDemoELement.h"
#include "System/UI/UIField.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

// -1 means that no plane has been chosen yet. The value outlives the screen, so the next one
// starts at the plane last shown.
int PlaneSelectElement::m_planeIndex = -1;

namespace {

using engine::ui::ImageView;
using engine::ui::LoadingBar;
using engine::ui::Text;
using engine::ui::Widget;

const int kGroup = -1;
const int kIndicators = 6;
const char* const kPassiveRow = "uic/passiveSkillItem";

// The order matches the numbers array in setModel, so a label added here needs its value at the
// same place there.
const char* const kNumberLabels[] = {"leve_n", "power_n", "attack", "defence", "hp", "critical", "dodge", "healing"};
const char* const kOwnedOnly[] = {"Button_up", "Button_break", "Button_refine", "Button_up_grade",
                                  "Panel_up",  "Panel_break",  "Panel_refine",  "Panel_upgrade"};
const char* const kActivePanels[] = {"activeSkill1", "activeSkill2", "activeSkill3"};
const char* const kEquipSlots[] = {"equip1", "equip2", "equip3", "equip4", "equip5", "equip6"};

} // namespace

void PlaneSelectElement::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    // Opened with no plane chosen (the main menu's button), it starts on the
    // first plane of the list rather than an empty screen; openers for a
    // given plane set theirs right after.
    if (m_planeIndex < 0 && planes_model.getPlaneCount() > 0) m_planeIndex = 0;
    // With no planes at all the index stays at -1 and no plane is bound.
    if (m_planeIndex >= 0) showIndex();
}

void PlaneSelectElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    m_plane = dynamic_cast<PlaneModel*>(model);
    // A copy of the name for followShownPlane. It is emptied when there is no plane, which makes
    // that method leave the index alone.
    m_planeName = m_plane ? m_plane->getName() : std::string();
    PlaneModel* p = m_plane;
    if (!p) return;

    addUIField(new UIField<Text, std::string, FieldPropData>(this, "plane_name", p->display_name), kGroup);
    addUIField(new UIField<Text, engine::Color3B, FieldPropColor>(this, "plane_name", p->display_name_color), kGroup);
    addUIField(new UIField<ImageView, std::string, FieldPropData>(this, "Image_country", p->country_icon), kGroup);
    // A plane without a source stone gets no binding for the panel.
    if (SourceStoneModel* stone = p->getSourceStone())
        addUIField(new UIField<Widget, std::string, FieldPropData>(this, "Panel_stone", stone->icon), kGroup);
    addUIField(new UIField<PlaneDemoELement, std::string, FieldPropData>(this, "planeDemo", p->name), kGroup);
    addUIField(new UIField<MaterialIcon, std::string, FieldPropData>(this, "fragIcon", p->debris_item), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Chunks", p->debris_status), kGroup);
    addUIField(new UIField<LoadingBar, int, FieldPropData>(this, "ProgressBar_schedule", p->debris_percent), kGroup);

    ModelValue<int>* numbers[] = {&p->grade, &p->total_force, &p->attack, &p->defence,
                                  &p->hp,    &p->critical,    &p->dodge,  &p->healing};
    // The labels set the length, here 8 pairs from "leve_n" with grade to "healing" with healing,
    // so numbers must hold at least as many entries.
    for (size_t i = 0; i < sizeof(kNumberLabels) / sizeof(*kNumberLabels); ++i)
        addUIField(new UIField<Text, int, FieldPropData>(this, kNumberLabels[i], *numbers[i]), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "ex_n", p->exp_status), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "break_level", p->next_break_level), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "plane_desc", p->description), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "grow_rate", p->grow_rate), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "score_rate", p->score_add_rate), kGroup);

    addUIField(new UIField<Text, int, FieldPropData>(this, "skill_point", player_model.skill_points), kGroup);
    addUIField(new UIField<Widget, bool, FieldPropVisible>(this, "Button_add_skill_point",
                                                           player_model.could_buy_skill_points),
               kGroup);
    addUIField(new UIField<Widget, bool, FieldPropTouchEnable>(this, "Button_add_skill_point",
                                                               player_model.could_buy_skill_points),
               kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "skill_time", player_model.skill_points_status),
               kGroup);
    addUIField(new UIField<Text, int, FieldPropData>(this, "skill_up_gold", p->active_skill_cost), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "active_skill_name", p->active_skill_name), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "active_skill_lv", p->active_skill_display_grade),
               kGroup);

    // Ownership swaps the controls: the exchange button is enabled while the plane is not owned,
    // the widgets in kOwnedOnly once it is.
    addUIField(new UIField<Widget, bool, FieldPropEnable, ValueConvNot>(this, "Button_exchange", p->isOwned), kGroup);
    for (const char* name : kOwnedOnly)
        addUIField(new UIField<Widget, bool, FieldPropEnable>(this, name, p->isOwned), kGroup);

    ModelValue<BaseModel*>* actives[] = {&p->active_skill0, &p->active_skill1, &p->active_skill2};
    for (int i = 0; i < 3; ++i)
        addUIField(new UIField<UIElement, BaseModel*, FieldPropData>(this, kActivePanels[i], *actives[i]), kGroup);
    // Unlike the kOwnedOnly widgets, this button does not use the enable property: without
    // ownership it loses touch and turns gray.
    addUIField(new UIField<Widget, bool, FieldPropTouchEnable>(this, "Button_askill_upgrade", p->isOwned), kGroup);
    addUIField(new UIField<Widget, bool, FieldPropGray, ValueConvNot>(this, "Button_askill_upgrade", p->isOwned),
               kGroup);

    // The row layout is named before the binding that fills the list with the skills.
    setListItemElement("passive_skills", kPassiveRow);
    addUIField(
        new UIField<engine::ui::ListView, ModelList::Models*, FieldPropData>(this, "passive_skills", p->passive_skills),
        kGroup);

    // The widgets count from 1 and the model's slots from 0, so "equip1" shows equip0 and "equip6"
    // shows equip5.
    ModelValue<BaseModel*>* equips[] = {&p->equip0, &p->equip1, &p->equip2, &p->equip3, &p->equip4, &p->equip5};
    for (int i = 0; i < 6; ++i)
        addUIField(new UIField<UIElement, BaseModel*, FieldPropData>(this, kEquipSlots[i], *equips[i]), kGroup);

    addUIField(new UIField<BaseElement, bool, FieldPropVisible>(this, "redDotPSkill", p->isPSkillRedDotShow), kGroup);
    addUIField(new UIField<BaseElement, bool, FieldPropVisible>(this, "redDotASkill", p->active_skill_couldUp), kGroup);
    addUIField(new UIField<BaseElement, bool, FieldPropVisible>(this, "redDotRefine", p->couldRefine), kGroup);
    addUIField(new UIField<BaseElement, bool, FieldPropVisible>(this, "redDotUpGrade", p->couldUpGrade), kGroup);
    addUIField(new UIField<BaseElement, bool, FieldPropVisible>(this, "effect_break", p->couldBreak), kGroup);
    addUIField(new UIField<BaseElement, bool, FieldPropVisible>(this, "effect_star_up", p->couldStarUp), kGroup);
}

void PlaneSelectElement::updateUi()
{
    UIElement::updateUi();
    // Comes before the loop so that the lit indicator is that of the plane's present position.
    followShownPlane();
    for (int i = 0; i < kIndicators; ++i) {
        auto* indicator = dynamic_cast<engine::ui::Button*>(findWidgetByName("indi_" + std::to_string(i)));
        if (!indicator) continue;
        // Only the first 6 positions have an indicator: index 2 lights "indi_2", while index 7
        // lights none and sets all of them to normal.
        indicator->setBrightStyle(i == m_planeIndex ? engine::ui::BrightStyle::Highlight
                                                    : engine::ui::BrightStyle::Normal);
    }
    if (BaseElement* stone = findElementByIName("stone")) stone->startWatch("frame_start_am");
}

void PlaneSelectElement::onExit()
{
    // Leaves the shown plane's present position in the static index, where the next screen picks
    // it up.
    followShownPlane();
    UIElement::onExit();
}

void PlaneSelectElement::showIndex()
{
    setModel(planes_model.getPlane(m_planeIndex));
    updateUi();
}

void PlaneSelectElement::setPlane(const std::string& planeName)
{
    m_planeIndex = planes_model.getPlaneIdx(planeName);
    showIndex();
}

void PlaneSelectElement::followShownPlane()
{
    // If the shown plane has moved from position 7 to 2, next() goes on to 3 and not to 8. With an
    // empty name no plane is shown and the index is kept.
    if (!m_planeName.empty()) m_planeIndex = planes_model.getPlaneIdx(m_planeName);
}

void PlaneSelectElement::next()
{
    followShownPlane();
    const int count = planes_model.getPlaneCount();
    if (count <= 0) return;
    // Wraps at the end: with 5 planes, index 4 goes to 0. From -1 it starts at 0.
    m_planeIndex = m_planeIndex + 1 >= count ? 0 : m_planeIndex + 1;
    showIndex();
}

void PlaneSelectElement::prev()
{
    followShownPlane();
    const int count = planes_model.getPlaneCount();
    if (count <= 0) return;
    // Wraps at the start: with 5 planes, index 0 goes to 4, and so does -1.
    m_planeIndex = m_planeIndex - 1 < 0 ? count - 1 : m_planeIndex - 1;
    showIndex();
}

// Gives null when no plane has been chosen, so callers have to check the result.
PlaneModel* PlaneSelectElement::indexedPlane()
{
    followShownPlane();
    return m_planeIndex >= 0 ? planes_model.getPlane(m_planeIndex) : nullptr;
}

UIElement* PlaneSelectElement::openView(const std::string& name, PlaneModel* plane)
{
    BaseElement* root = getRoot();
    // A screen without a root carries the view itself.
    if (!root) root = this;
    auto* view = dynamic_cast<UIElement*>(root->createElement(name, "world"));
    // The view is returned even without a plane, but then it gets no model here. A failed creation
    // gives null, which callers have to expect.
    if (view && plane) {
        view->setModel(plane);
        view->updateUi();
    }
    return view;
}

UIElement* PlaneSelectElement::showPlaneGetDialog(BaseElement* parent, const std::string& planeName,
                                                  const std::string& note, const std::function<void()>& onClose)
{
    // An empty parent or name opens nothing; the parent is passed in so that a reply can use the
    // root of the screen it found again.
    if (!parent || planeName.empty()) return nullptr;
    auto* dialog = dynamic_cast<UIElement*>(parent->createElement("scenes/planeGetDialog", "world"));
    if (!dialog) return nullptr;
    LuaCaller::callLuaTableFunc(dialog, "showPlane", planeName, note);
    // The listener keeps its own copy of onClose, so the caller's function need not outlive this
    // call. An empty one is not registered, because calling it would throw.
    if (onClose)
        dialog->setOnRemoveListener([onClose](BaseElement*) { onClose(); }, reinterpret_cast<intptr_t>(parent));
    return dialog;
}
