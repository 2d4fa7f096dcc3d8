/*
 * Turns a choice of planes into a started battle, with the current stage mode deciding both which
 * widgets are bound and which request precedes the battle. Opening the screen first drops dead
 * planes from the ghost slots, then binds planes_model, so the icons start from the cleaned
 * selection. A click on a row writes the selection through its plane's model, and the bindings
 * carry it back to the icons and the row's own button. The start buttons check that selection,
 * send the mode's request where it has one, and end in start(), which prepares endless modifiers
 * and pushes the battle scene. Replies and confirmations reach the screen through weak references,
 * because it may be gone by then.
 */
#include "System/UI/PlaneSelectForAttackElement.h"

#include <vector>

#include "Base/App/Util.h"
#include "Base/Element/LuaCallerElement.h"
#include "System/Model/ItemModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/SourceStoneModel.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"
#include "System/UI/HostedElement.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/UIField.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

using engine::ui::ListView;
using engine::ui::Text;
using engine::ui::Widget;

const int kGroup = -1;
const char* const kNoPlane = "请选择出战战机";
const char* const kLowForce = "您当前选择的战机战斗力过低，是否出战？";
const char* const kBossKilled = "BOSS已被击杀";
const char* const kDeadTip = "uic/info_tip_plane_dead_skill";
const char* const kGhostModule = "ghost.ghostModel";
const char* const kIsPlaneDead = "is_plane_dead";

// Ghost mode counts as endless here because it fills the same three slots. Code that concerns only
// the endless run, such as its start request or its modifiers, tests STAGE_MODE_ENDLESS instead.
bool endlessType()
{
    const int mode = stages_model.getCurrStageMode();
    return mode == StagesModel::STAGE_MODE_ENDLESS || mode == StagesModel::STAGE_MODE_GHOST;
}
bool inMode(int mode)
{
    return stages_model.getIsCurrStageMode(mode);
}
// The answer comes from the Lua ghost module on each call and is not kept here; a row stores it in
// m_dead when it binds.
bool ghostDead(const std::string& plane)
{
    return LuaCaller::callLuaModuleFunc<bool>(kGhostModule, kIsPlaneDead, plane);
}

// The endless slot bindings of one slot (0 to 2).
struct EndlessSlot {
    // References to planes_model's own values, so the bindings made from a slot follow the model
    // and may outlive the local array that lists the slots.
    ModelValue<bool>& has;
    ModelValue<std::string>& plane;
    ModelValue<std::string>& deadSkill;
    const char* icon;
    const char* marker;    // none for slot 3
    const char* deadPanel; // none for slot 3
};

} // namespace

const char* const PlaneSelectForAttackElement::kRowElement = "uic/plane_list_item_forAttack";
const char* const PlaneSelectForAttackElement::kBattleScene = "scenes2/stage";
const char* const PlaneSelectForAttackElement::kTransition = "uic2/loading";

void PlaneSelectForAttackElement::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    // This runs before setModel, so the slot icons are never bound to a dead plane left over from
    // an earlier choice. Empty slots are skipped, which spares the script a question about a plane
    // with no name.
    if (inMode(StagesModel::STAGE_MODE_GHOST)) {
        for (int slot = 0; slot < 3; ++slot) {
            const std::string plane = planes_model.getSelectedPlanesForEndless(slot);
            if (!plane.empty() && ghostDead(plane)) planes_model.unSelectPlaneForEndLess(slot);
        }
    }
    setModel(&planes_model);
    updateUi();
    // Two panels only, since the third slot has no dead-skill panel. The callback captures the
    // slot number and not the plane, so a touch shows the plane that fills the slot at that
    // moment, even if the choice changed after the screen opened.
    if (inMode(StagesModel::STAGE_MODE_ENDLESS)) {
        const char* panels[] = {"Panel_plane1_dead_skill", "Panel_plane2_dead_skill"};
        for (int slot = 0; slot < 2; ++slot) {
            setInfoTipTrigerWidget(panels[slot], [this, slot]() -> BaseElement* {
                BaseElement* tip = createElement(kDeadTip, "world");
                if (auto* screen = dynamic_cast<UIElement*>(tip)) {
                    screen->setModel(planes_model.getPlane(planes_model.getSelectedPlanesForEndless(slot)));
                    screen->updateUi();
                }
                return tip;
            });
        }
    } else if (!endlessType()) {
        // Sets the first colour for the plane already chosen; later choices recolour the label
        // through the callback setModel puts on select_plane_for_stages.
        updateStageForceColor();
    }
}

void PlaneSelectForAttackElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    // Any model other than planes_model's type is kept by the base class but binds nothing here.
    auto* planes = dynamic_cast<PlanesModel*>(model);
    if (!planes) return;
    setListItemElement("plane_list", kRowElement);
    addUIField(new UIField<ListView, ModelList::Models*, FieldPropData>(this, "plane_list", planes->planes_owned),
               kGroup);
    ModelValue<bool>& endless = stages_model.is_curr_endless;
    // Panel_2 is left out on purpose of this pair: its click clears the middle slot in endless
    // modes and the single chosen plane in the others, so it has a use in both.
    for (const char* panel : {"Panel_1", "Panel_3"})
        addUIField(new UIField<Widget, bool, FieldPropEnable>(this, panel, endless), kGroup);
    addUIField(new UIField<Widget, bool, FieldPropEnable, ValueConvNot>(this, "Panel_level", endless), kGroup);
    addUIField(new UIField<Widget, bool, FieldPropVisible, ValueConvNot>(this, "Panel_level", endless), kGroup);
    addUIField(new UIField<Widget, bool, FieldPropEnable>(this, "Panel_endless", endless), kGroup);
    addUIField(new UIField<Widget, bool, FieldPropVisible>(this, "Panel_endless", endless), kGroup);
    addUIField(new UIField<Widget, bool, FieldPropVisible>(this, "Label_txt_2", endless), kGroup);

    // The single chosen plane borrows the middle icon, icon_2. The branch returns before the slot
    // bindings below, which would otherwise tie the same icon to a second source.
    if (!endlessType()) {
        if (StageModel* stage = stages_model.getCurrStageModel())
            addUIField(new UIField<Text, int, FieldPropData>(this, "Label_stage_force", stage->total_power), kGroup);
        addUIField(
            new UIField<MaterialIcon, bool, FieldPropVisible>(this, "icon_2", planes->has_select_plane_for_stages),
            kGroup);
        addUIField(
            new UIField<MaterialIcon, std::string, FieldPropData>(this, "icon_2", planes->select_plane_for_stages),
            kGroup);
        // The colour depends on the difference between two forces and not on one model value, so a
        // callback on the chosen plane's name recomputes it instead of a plain property binding.
        addUIField(new UIFieldModel<std::string>(
                       this, planes->select_plane_for_stages, [this]() { updateStageForceColor(); }, false),
                   kGroup);
        return;
    }

    const bool endlessOnly = inMode(StagesModel::STAGE_MODE_ENDLESS);
    // The order matters: entry 0 is slot 0 with icon_1, up to entry 2 with icon_3, matching the
    // slot numbers that the panel clicks pass to unSelectPlaneForEndLess.
    EndlessSlot slots[] = {
        {planes->has_select_plane1_for_endless, planes->select_plane1_for_endless,
         planes->select_plane1_dead_skill_for_endless, "icon_1", "zhanji_jiantou_01", "Panel_plane1_dead_skill"},
        {planes->has_select_plane2_for_endless, planes->select_plane2_for_endless,
         planes->select_plane2_dead_skill_for_endless, "icon_2", "zhanji_jiantou_02", "Panel_plane2_dead_skill"},
        {planes->has_select_plane3_for_endless, planes->select_plane3_for_endless,
         planes->select_plane3_dead_skill_for_endless, "icon_3", nullptr, nullptr},
    };
    for (EndlessSlot& slot : slots) {
        addUIField(new UIField<MaterialIcon, bool, FieldPropVisible>(this, slot.icon, slot.has), kGroup);
        addUIField(new UIField<MaterialIcon, std::string, FieldPropData>(this, slot.icon, slot.plane), kGroup);
        // The third slot and the whole of ghost mode stop after the icon. Only the first two slots
        // of an endless run get the arrow, the dead-skill panel and the hosted element that shows
        // the dead skill.
        if (!slot.marker || !endlessOnly) continue;
        addUIField(new UIField<Widget, bool, FieldPropVisible>(this, slot.marker, slot.has), kGroup);
        addUIField(new UIField<Widget, bool, FieldPropEnable>(this, slot.deadPanel, slot.has), kGroup);
        bindHostedElement(this, slot.deadPanel, slot.deadSkill, kGroup);
    }
    // No binding drives these widgets in ghost mode, so they are put out of use once by hand;
    // otherwise they would keep the state the layout gives them.
    if (inMode(StagesModel::STAGE_MODE_GHOST)) {
        for (const char* marker : {"zhanji_jiantou_01", "zhanji_jiantou_02"})
            if (Widget* w = findWidgetByName(marker)) w->setVisible(false);
        for (const char* panel : {"Panel_plane1_dead_skill", "Panel_plane2_dead_skill"})
            if (Widget* w = findWidgetByName(panel)) w->setEnabled(false);
    }
}

// The visibility is worked out again on each refresh from the stage's type. Without a current
// stage the label keeps whatever state it had.
void PlaneSelectForAttackElement::updateUi()
{
    UIElement::updateUi();
    StageModel* stage = stages_model.getCurrStageModel();
    if (!stage) return;
    if (Widget* force = findWidgetByName("Label_stage_force")) force->setVisible(stage->getType() != 7);
}

// A missing plane counts as force 0. With a recommended power of 1500, a plane of force 1200 gives
// -300, one of 1500 gives 0, and no plane gives -1500.
int PlaneSelectForAttackElement::getPlaneForceDif() const
{
    StageModel* stage = stages_model.getCurrStageModel();
    if (!stage) return 0;
    PlaneModel* plane = planes_model.getPlane(planes_model.getCurrPlane());
    const int force = plane ? plane->getTotalForce() : 0;
    return force - stage->getTotalPower();
}

void PlaneSelectForAttackElement::updateStageForceColor()
{
    Widget* label = findWidgetByName("Label_stage_force");
    if (!label) return;
    // The limit matches the one in Btn_attack: red is exactly the case in which the low-force
    // confirmation is asked, and an equal force is green and starts at once.
    label->setColor(getPlaneForceDif() >= 0 ? engine::Color3B(0, 255, 0) : engine::Color3B(255, 0, 0));
}

void PlaneSelectForAttackElement::onClicked(const std::string& widgetName)
{
    if (widgetName == "Btn_attack") {
        // The empty choice is refused before the force is compared; otherwise it would count as
        // force 0 and lead to the low-force question instead of the tip that asks for a plane.
        if (planes_model.getCurrPlane().empty()) {
            sendTip(kNoPlane);
            return;
        }
        // The player may answer after the screen has gone, so the callback holds a weak reference
        // and does nothing when it no longer resolves. The static_cast is valid because the
        // reference was made from this very object.
        engine::WeakRef<BaseElement> self(this);
        if (getPlaneForceDif() < 0) {
            confirmAuto(
                kLowForce,
                [self]() {
                    if (auto* screen = static_cast<PlaneSelectForAttackElement*>(self.get())) screen->attackStage();
                },
                Func());
        } else {
            attackStage();
        }
    } else if (widgetName == "btn_next") {
        if (!planes_model.getHasSelectPlaneForEndless()) {
            sendTip(kNoPlane);
            return;
        }
        // Ghost mode goes straight to the battle, while an endless run must first have its start
        // request answered.
        if (!inMode(StagesModel::STAGE_MODE_ENDLESS)) {
            start();
            return;
        }
        // Empty slots are left out, so positions in this list are not slot numbers: slots "A", "",
        // "C" are sent as "A", "C".
        std::vector<std::string> chosen;
        for (const std::string& plane : planes_model.getSelectedPlanesForEndless())
            if (!plane.empty()) chosen.push_back(plane);
        engine::WeakRef<BaseElement> self(this);
        // start() waits for the reply because it reads endlessProps, which belong to the run being
        // started.
        StagesVarData::getInstance()->startEndlessStage(chosen, [self]() {
            if (auto* screen = static_cast<PlaneSelectForAttackElement*>(self.get())) screen->start();
        });
    } else if (widgetName == "Panel_1") {
        planes_model.unSelectPlaneForEndLess(0);
    } else if (widgetName == "Panel_2") {
        // The same panel serves both layouts. Outside the endless modes there is no slot to clear,
        // so an empty plane name is selected instead.
        if (endlessType())
            planes_model.unSelectPlaneForEndLess(1);
        else
            planes_model.selectPlaneForStages("");
    } else if (widgetName == "Panel_3") {
        planes_model.unSelectPlaneForEndLess(2);
    }
}

// Sends the request that fits the mode and leaves the scene change to start(). The names are
// copied first, so the reply handlers depend on neither the stage pointer nor a selection that
// changes while the request is under way.
void PlaneSelectForAttackElement::attackStage()
{
    StageModel* stage = stages_model.getCurrStageModel();
    if (!stage) return;
    const std::string name = stage->getName();
    const std::string plane = planes_model.getCurrPlane();
    engine::WeakRef<BaseElement> self(this);
    // Shared by the guild-boss and ordinary replies; a screen closed while waiting starts no
    // battle.
    auto startIfShown = [self]() {
        if (auto* screen = static_cast<PlaneSelectForAttackElement*>(self.get())) screen->start();
    };
    if (inMode(StagesModel::STAGE_MODE_GILD)) {
        // The stage is looked up again by name once the reply is in, so the boss's hit points are
        // the current ones. A boss at 0 or less, or a stage that can no longer be found, ends in
        // the tip and no battle.
        StagesVarData::getInstance()->startGildStage(name, plane, [name, startIfShown]() {
            StageModel* started = stages_model.getStage(name);
            if (!started || started->getBossHp() <= 0) {
                sendTip(kBossKilled);
                return;
            }
            startIfShown();
        });
    } else if (inMode(StagesModel::STAGE_MODE_GHOST)) {
        start();
    } else {
        StagesVarData::getInstance()->startStage(name, plane, stage->extra, startIfShown);
    }
}

bool PlaneSelectForAttackElement::applyPrewarProp(const std::string& itemName, int p)
{
    // The variant suffix is two characters; a shorter name names no prop.
    if (itemName.size() <= 2) return false;
    // The suffix is cut by length and not inspected, so all variants of a prop set the same
    // modifier: "prewar_score_1" and "prewar_score_2" both become "prewar_score", and only their
    // parameters differ.
    const std::string prop = itemName.substr(0, itemName.size() - 2);
    EndlessStageModel& run = stages_model.endlessStage;
    // Sprint and death props take the parameter as it is; the other three treat it as a
    // percentage. A parameter of 150 gives a rate of 1.5, and dividing by 100.0f keeps the
    // fraction that integer division would drop.
    if (prop == "prewar_sprint")
        run.sprintParam = p;
    else if (prop == "prewar_death")
        run.deathSprints = p;
    else if (prop == "prewar_blessing")
        run.blessingRate = p / 100.0f;
    else if (prop == "prewar_score")
        run.scoreRate = p / 100.0f;
    else if (prop == "prewar_money")
        run.moneyRate = p / 100.0f;
    else
        return false;
    return true;
}

void PlaneSelectForAttackElement::start()
{
    if (inMode(StagesModel::STAGE_MODE_ENDLESS)) {
        // The reset comes before the props, so modifiers of the previous run do not carry over;
        // done after the loop it would wipe the ones just set. A prop that items_model does not
        // know is applied with parameter 0.
        stages_model.endlessStage.reset();
        for (const std::string& item : StagesVarData::getInstance()->endlessProps) {
            ItemModel* model = items_model.getItem(item);
            applyPrewarProp(item, model ? model->getTypeParameter() : 0);
        }
    }
    // The transition travels as a scene parameter in text form, here "transition=uic2/loading".
    InitParam transition;
    transition.parse(std::string("transition=") + kTransition);
    pushScene(kBattleScene, {transition});
}

// ---- the rows -----------------------------------------------------------

PlaneModel* PlaneListItemForAttack::plane() const
{
    // Null when the row has no model or one of another type; the row's methods test for that
    // before they use it.
    return dynamic_cast<PlaneModel*>(getModel());
}

void PlaneListItemForAttack::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    PlaneModel* p = plane();
    if (!p) return;
    const std::string name = p->getName();
    setIName(name);
    addUIField(new UIField<MaterialIcon, std::string, FieldPropData>(this, "icon", p->name), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "plane_name", p->display_name), kGroup);
    addUIField(new UIField<Text, engine::Color3B, FieldPropColor>(this, "plane_name", p->display_name_color), kGroup);
    addUIField(new UIField<engine::ui::ImageView, std::string, FieldPropData>(this, "Image_country", p->country_icon),
               kGroup);
    // The stone is an element created by its icon name, not a bound property. A rebind removes the
    // earlier one first so that two do not stack, and the name "stone" is how both this step and
    // blinkWhenPreferred find it.
    if (SourceStoneModel* stone = p->getSourceStone()) {
        Widget* panel = findWidgetByName("Panel_stone");
        const std::string icon = stone->icon.get();
        if (panel && !icon.empty()) {
            if (BaseElement* old = findElementByIName("stone")) old->RemoveSelf();
            if (BaseElement* created = createElement(icon, panel)) created->setIName("stone");
        }
    }
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_lv", p->display_grade), kGroup);
    addUIField(new UIField<Text, int, FieldPropData>(this, "Label_battle_number", p->total_force), kGroup);
    addUIField(new UIField<Widget, bool, FieldPropVisible>(this, "Label_endless_txt", stages_model.is_curr_endless),
               kGroup);
    // The row's address is the key of its refresh callback. Removing it first keeps a rebind from
    // running the blink twice per refresh, and also drops it when the mode is no longer normal.
    removeUpdateUiFunc(reinterpret_cast<intptr_t>(this));
    if (inMode(StagesModel::STAGE_MODE_NORMAL))
        addUpdateUiFuncs([this]() { blinkWhenPreferred(); }, reinterpret_cast<intptr_t>(this));
    // One flag drives both widgets in opposite ways, so a row shows either an enabled attack
    // button or the selected mark. The mode decides which of the plane's two selections that flag
    // is.
    ModelValue<bool>& selected = endlessType() ? p->isSelectedForEndless : p->isSelectedForStages;
    addUIField(new UIField<Widget, bool, FieldPropEnable, ValueConvNot>(this, "Button_attack", selected), kGroup);
    addUIField(new UIField<Widget, bool, FieldPropEnable>(this, "Image_selected", selected), kGroup);

    // Cleared on each bind, as the row may have shown a dead plane before. Guild-boss mode counts
    // the planes already used as dead, ghost mode asks the script, and in the other modes the flag
    // stays false.
    m_dead = false;
    if (inMode(StagesModel::STAGE_MODE_GILD)) {
        for (const std::string& used : StagesVarData::getInstance()->gildUsedPlanes)
            if (used == name) m_dead = true;
    } else if (inMode(StagesModel::STAGE_MODE_GHOST)) {
        m_dead = ghostDead(name);
    }
    // The zero delay puts the greying off until after this bind instead of doing it in the middle
    // of it.
    if (m_dead) scheduleOnce([this](float) { greyWhenDead(); }, 0.0f, "PlaneListItemForAttack::grey");
}

// Needs the stone element that setModel created; a row without one cannot blink. Preferred entries
// are item models matched by plane name, and the search stops at the first match, so one refresh
// starts the animation once at most.
void PlaneListItemForAttack::blinkWhenPreferred()
{
    PlaneModel* p = plane();
    StageModel* stage = stages_model.getCurrStageModel();
    if (!p || !stage) return;
    BaseElement* stone = findElementByIName("stone");
    if (!stone) return;
    const std::string name = p->getName();
    for (BaseModel* preferred : *stage->getPreferedPlanes()) {
        auto* item = dynamic_cast<ItemModel*>(preferred);
        if (item && item->name.get() == name) {
            stone->startWatch("frame_start_am_blink");
            return;
        }
    }
}

void PlaneListItemForAttack::greyWhenDead()
{
    // The row may have been bound to a living plane between the scheduling and this call, so the
    // flag is tested again.
    if (!m_dead) return;
    Util::setGray(this, true);
    // The button's pressed look is a renderer of its own.
    if (Widget* button = findWidgetByName("Button_attack")) Util::setGray(button, true);
}

void PlaneListItemForAttack::onClicked(const std::string& widgetName)
{
    if (widgetName != "Button_attack") return;
    PlaneModel* p = plane();
    if (!p) return;
    // A dead plane is refused here, before either kind of selection, so greying the row is only
    // its look and this test is the rule.
    if (m_dead) {
        sendTip("战机已阵亡");
        return;
    }
    // One plane is kept for stages, so no limit is checked; the endless slots are limited, so
    // planes_model is asked for room first. The row changes no widget itself, as its bindings
    // follow the selection.
    if (!endlessType()) {
        p->selectForStages(true);
    } else if (planes_model.couldSelectPlaneForEndless()) {
        p->selectForEndless(true);
    } else {
        sendTip("只允许选择3架战机出战");
    }
}
