/*
 * Fills three views of a plane from its models: the level-up dialog, the before-and-after
 * comparison of a break, and the source stone's description. Each setModel binds its widgets to
 * model values and leaves them unbound when the model has another type. The level-up view alone
 * sends a request, after the model's own test has passed, and refreshes itself on the reply. The
 * break view also adjusts its old icon after each refresh, since both of its icons are bound to
 * the same plane.
 */
#include "System/UI/PlaneViews.h"

#include "Base/App/SoundMgr.h"
#include "Base/Element/Kinds/RichTextElement.h"
#include "System/Model/ItemModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlaneSkillModels.h"
#include "System/Model/PlanesVarData.h"
#include "System/Model/SourceStoneModel.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/SkillIconElement.h"
#include "System/UI/UIField.h"
#include "engine/ui/Text.h"

namespace {

using engine::ui::Text;
using engine::ui::Widget;

const int kGroup = -1;
const char* const kExpPool = "exp";

} // namespace

// ---- level-up ---------------------------------------------------------------------

void PlaneLevelUp::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    auto* p = dynamic_cast<PlaneModel*>(model);
    if (!p) return;
    addUIField(new UIField<Text, int, FieldPropData>(this, "Label_grade", p->grade), kGroup);
    addUIField(new UIField<Text, int, FieldPropData>(this, "Label_grade_next", p->next_grade), kGroup);
    addUIField(new UIField<Text, int, FieldPropData>(this, "Label_exp_need", p->exp_need), kGroup);
    // The experience to spend is the count of the item named "exp", not a value of the plane. If
    // items_model has no such item, the label is simply not bound.
    if (ItemModel* pool = items_model.getItem(kExpPool))
        addUIField(new UIField<Text, int, FieldPropData>(this, "Label_total_exp", pool->count), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_up_more_txt", p->grade_could_up_txt), kGroup);
    addUIField(new UIField<MaterialIcon, std::string, FieldPropData>(this, "planeIcon", p->name), kGroup);
}

void PlaneLevelUp::onClicked(const std::string& widgetName)
{
    const bool more = widgetName == "Button_up_more";
    // Both upgrade buttons share the path below and differ only in the number of levels; clicks on
    // other widgets end here.
    if (!more && widgetName != "Button_up") return;
    auto* p = dynamic_cast<PlaneModel*>(getModel());
    if (!p) return;
    // An empty result allows the upgrade; otherwise the text is the reason and is shown as the
    // tip, with no request sent.
    const std::string test = p->testUpGrade();
    if (!test.empty()) {
        sendTip(test);
        return;
    }
    engine::WeakRef<BaseElement> self(this);
    // The plain button asks for one level, the other for as many as the model reports at the
    // moment of the click, so a value of 5 is sent as 5 levels in one request. The tip and the
    // sound belong to the success itself and come even when the view has closed; only the refresh
    // needs it alive.
    PlanesVarData::getInstance()->upGrade(p->getName(), more ? p->getGradeCouldUp() : 1, [self] {
        sendTip("战机升级成功");
        SoundMgr::playFmodEffect("sfx/playerlevelup");
        if (auto* view = static_cast<PlaneLevelUp*>(self.get())) view->updateUiAsync();
    });
}

// ---- break-up -----------------------------------------------------------------------

void PlaneBreakUp::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    auto* p = dynamic_cast<PlaneModel*>(model);
    if (!p) return;
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_growth_rate", p->grow_rate), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_growth_rate_old", p->grow_rate_before_break),
               kGroup);
    // The four arrays run in parallel: index 0 is attack, 1 defence and 2 hit points, in the
    // labels as well as in the values. A new row must be added at the same place in each, and the
    // loop's count raised with it.
    const char* const now[] = {"Label_attack", "Label_defence", "Label_hp"};
    const char* const old[] = {"Label_attack_old", "Label_defence_old", "Label_hp_old"};
    ModelValue<int>* values[] = {&p->attack, &p->defence, &p->hp};
    ModelValue<int>* before[] = {&p->attack_before_break, &p->defence_before_break, &p->hp_before_break};
    for (int i = 0; i < 3; ++i) {
        addUIField(new UIField<Text, int, FieldPropData>(this, now[i], *values[i]), kGroup);
        addUIField(new UIField<Text, int, FieldPropData>(this, old[i], *before[i]), kGroup);
    }
    addUIField(new UIField<MaterialIcon, std::string, FieldPropData>(this, "planeIcon", p->name), kGroup);
    addUIField(new UIField<MaterialIcon, std::string, FieldPropData>(this, "planeIcon_old", p->name), kGroup);
    // A break without a skill leaves the skill widgets unbound, while the values above are bound
    // already.
    PlanePassiveSkillModel* skill = p->getBreakSkill();
    if (!skill) return;
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_skill_name", skill->display_name), kGroup);
    addUIField(new UIField<RichTextElement, std::string, FieldPropData>(this, "skill_description", skill->description),
               kGroup);
    addUIField(new UIField<SkillIconElement, std::string, FieldPropData>(this, "skill_icon", skill->name), kGroup);
}

// Both icons are bound to the plane's name, so the old one is set back here by one break: a plane
// with 3 breaks shows 2 on the old icon. This follows the base refresh, so the refresh does not
// come after the adjustment. The subtraction counts on the plane having at least one break.
void PlaneBreakUp::updateUi()
{
    UIElement::updateUi();
    auto* p = dynamic_cast<PlaneModel*>(getModel());
    if (!p) return;
    if (auto* old = dynamic_cast<MaterialIcon*>(findElementByIName("planeIcon_old")))
        old->setPlaneBreak(p->getBreaks() - 1);
}

// ---- source stone ---------------------------------------------------------------------

void SourceStoneElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    auto* stone = dynamic_cast<SourceStoneModel*>(model);
    if (!stone) return;
    // The stone's picture is bound to the panel by its icon name, so it follows the model, unlike
    // the sortie row, which creates the stone element itself at bind time.
    addUIField(new UIField<Widget, std::string, FieldPropData>(this, "Panel_stone", stone->icon), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_stone_name", stone->display_name), kGroup);
    addUIField(new UIField<Text, engine::Color3B, FieldPropColor>(this, "Label_stone_name", stone->display_name_color),
               kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_stone_desc", stone->description), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_restrain", stone->restrain_desc), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_restrained", stone->restrained_desc), kGroup);
}
