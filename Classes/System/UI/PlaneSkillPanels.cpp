/*
 * Binds skill models to the widgets of a panel, so that level, lock and proficiency redraw when
 * the model changes. Both panel kinds ignore a model of the wrong type and share one details tip,
 * which reads the bound skill at the moment of the touch. The passive row also handles its upgrade
 * button: it asks the model whether the upgrade is possible, then hands the request to
 * PlaneSelectElement or tells the player what stands in the way.
 */
#include "System/UI/PlaneSkillPanels.h"

#include "System/Model/PlaneSkillModels.h"
#include "System/UI/PlaneSelectElement.h"
#include "System/UI/SkillIconElement.h"
#include "System/UI/UIField.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace {

using engine::ui::LoadingBar;
using engine::ui::Text;
using engine::ui::Widget;

const int kGroup = -1;
const char* const kSkillTip = "uic/info_tip_skill";

} // namespace

namespace planeskill {

// The callback keeps a plain pointer to the panel it is registered on, so it relies on the trigger
// not outliving that panel. With no model bound, or when the tip is not a screen element, it
// returns null.
void setDetailsTip(UIElement* panel, const char* widget)
{
    // The tip shows the model bound when it is asked for, so a panel rebound
    // to another skill never shows the old one.
    panel->setInfoTipTrigerWidget(widget, [panel]() -> BaseElement* {
        BaseModel* skill = panel->getModel();
        if (!skill) return nullptr;
        auto* tip = dynamic_cast<UIElement*>(panel->createElement(kSkillTip, "world"));
        if (!tip) return nullptr;
        tip->setModel(skill);
        tip->updateUi();
        return tip;
    });
}

} // namespace planeskill

void PlaneActiveSkillElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    auto* skill = dynamic_cast<PlaneActiveSkillModel*>(model);
    if (!skill) return;
    addUIField(new UIField<SkillIconElement, std::string, FieldPropData>(this, "icon", skill->name), kGroup);
    // The grey icon and the lock image follow the same flag, so they change together.
    addUIField(new UIField<SkillIconElement, bool, FieldPropGray>(this, "icon", skill->isLocked), kGroup);
    addUIField(new UIField<Widget, bool, FieldPropVisible>(this, "Image_lock", skill->isLocked), kGroup);
    addUIField(new UIField<Widget, bool, FieldPropVisible>(this, "Image_exp", skill->showProficiency), kGroup);
    addUIField(new UIField<LoadingBar, int, FieldPropData>(this, "ProgressBar_exp", skill->proficiency_percent),
               kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_exp_status", skill->proficiency_status),
               kGroup);
    planeskill::setDetailsTip(this, "panel_icon");
}

void PlanePassiveSkillElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    auto* skill = dynamic_cast<PlanePassiveSkillModel*>(model);
    if (!skill) return;
    setIName(skill->getName());
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_pskill_name", skill->display_name), kGroup);
    addUIField(new UIField<SkillIconElement, std::string, FieldPropData>(this, "icon", skill->name), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_pskill_lv", skill->display_grade), kGroup);
    addUIField(new UIField<Text, int, FieldPropData>(this, "Label_pskill_cost", skill->cost), kGroup);
    // Only the lock turns the button's touch off. A lack of gold does not, so the click still
    // reaches onClicked, which can explain the refusal.
    addUIField(new UIField<Widget, bool, FieldPropTouchEnable, ValueConvNot>(this, "Button_pskill_up", skill->isLocked),
               kGroup);
    addUIField(new UIField<Widget, bool, FieldPropGray>(this, "Image_bg", skill->isLocked), kGroup);
    // The price's gold image and the lock message take turns in the row: the first shows while the
    // skill is unlocked, the second while it is locked.
    addUIField(new UIField<Widget, bool, FieldPropVisible, ValueConvNot>(this, "Image_gold", skill->isLocked), kGroup);
    addUIField(new UIField<Widget, bool, FieldPropVisible>(this, "Label_lock_msg", skill->isLocked), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_lock_msg", skill->lock_description), kGroup);
    addUIField(
        new UIField<Text, engine::Color3B, FieldPropColor>(this, "Label_lock_msg", skill->lock_description_color),
        kGroup);
    planeskill::setDetailsTip(this, "Image_bg");
}

void PlanePassiveSkillElement::onClicked(const std::string& widgetName)
{
    UIElement::onClicked(widgetName);
    if (widgetName != "Button_pskill_up") return;
    auto* skill = dynamic_cast<PlanePassiveSkillModel*>(getModel());
    if (!skill) return;
    // An empty result means the upgrade may go ahead. "Gold_Not_Enough" is a code and not a text
    // for the player, so it is caught and passed on as a gold check with the skill's cost; other
    // results are shown as they are.
    const std::string test = skill->testUp();
    // The index moves up by one because upSkill keeps 0 for the active skill: the passive skill at
    // index 2 is requested as 3.
    if (test.empty())
        PlaneSelectElement::upSkill(skill->getPlaneName(), skill->getIndex() + 1);
    else if (test == "Gold_Not_Enough")
        goldCostCheck(skill->getCost());
    else
        sendTip(test);
}
