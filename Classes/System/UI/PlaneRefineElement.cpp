/*
 * Fills the refining screen from planes_model and sends its refine requests. Two sets of bindings
 * do the display: setModel adds those that depend on whether a refine plane is chosen, and
 * setPlaneModel replaces those that read that plane's own values. A tap goes through onClicked to
 * doRefine, which tests the plane, sends one request by plane name and shows the gains when the
 * reply comes. The icon counts are not bindings: updateRefineCount has to be called for them, as
 * initElement and the reply do.
 */
#include "System/UI/PlaneRefineElement.h"

#include "Base/App/SoundMgr.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlanesVarData.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/UIField.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace {

using engine::ui::LoadingBar;
using engine::ui::Text;
using engine::ui::Widget;

const int kScreenGroup = -1;
const int kPlaneGroup = 1;
const char* const kRefineItem = "refine";
const int kBatch = 10;

} // namespace

// Comparing with kBatch - 1 is the same as freePoints < kBatch: 9 free points give 9 steps, 10
// give 10 and 25 give 10. Zero comes back as zero.
int PlaneRefineElement::batchSteps(int freePoints)
{
    return freePoints <= kBatch - 1 ? freePoints : kBatch;
}

void PlaneRefineElement::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    setModel(nullptr);
    updateUi();
    updateRefineCount();
}

void PlaneRefineElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    PlanesModel& planes = planes_model;
    addUIField(new UIField<Widget, bool, FieldPropVisible>(this, "Panel_has_plane", planes.has_refine_plane),
               kScreenGroup);
    for (const char* button : {"btn_refine", "btn_refine1"}) {
        addUIField(new UIField<Widget, bool, FieldPropTouchEnable>(this, button, planes.has_refine_plane),
                   kScreenGroup);
        // ValueConvNot turns the flag round: with no refine plane the buttons are gray as well as
        // untouchable, and the hints below become visible.
        addUIField(new UIField<Widget, bool, FieldPropGray, ValueConvNot>(this, button, planes.has_refine_plane),
                   kScreenGroup);
    }
    for (const char* hint : {"btn_sel_plane", "plane_jianying"})
        addUIField(new UIField<Widget, bool, FieldPropVisible, ValueConvNot>(this, hint, planes.has_refine_plane),
                   kScreenGroup);
    // Reads the plane from planes_model again, rebinds group 1 to it and refreshes the widgets.
    addUIField(new UIFieldModel<BaseModel*>(
                   this, planes.refine_plane,
                   [this] {
                       setPlaneModel(planes_model.getRefinePlane());
                       updateUi();
                   },
                   false),
               kScreenGroup);
    setPlaneModel(planes.getRefinePlane());
}

void PlaneRefineElement::setPlaneModel(PlaneModel* model)
{
    // The old bindings go before the null check, so that with no plane none of them stays tied to
    // the former plane's values.
    clearUIFields(kPlaneGroup);
    if (!model) return;
    m_plane = model;
    PlaneModel* p = model;
    addUIField(new UIField<MaterialIcon, std::string, FieldPropData>(this, "planeIcon", p->name), kPlaneGroup);
    addUIField(new UIField<Text, int, FieldPropData>(this, "refine_points", p->refine_points), kPlaneGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "plane_name", p->display_name), kPlaneGroup);
    addUIField(new UIField<Text, engine::Color3B, FieldPropColor>(this, "plane_name", p->display_name_color),
               kPlaneGroup);
    const char* const stats[] = {"attack", "defence", "hp"};
    ModelValue<int>* values[] = {&p->attack, &p->defence, &p->hp};
    ModelValue<std::string>* could[] = {&p->attack_could_refined, &p->defence_could_refined, &p->hp_could_refined};
    ModelValue<std::string>* per[] = {&p->attack_per_refined, &p->defence_per_refined, &p->hp_per_refined};
    ModelValue<int>* percents[] = {&p->attack_refined_percent, &p->defence_refined_percent, &p->hp_refined_percent};
    // The arrays run in parallel, so their order must match. For i = 0 the widgets are "attack",
    // "attack_refine", "attack_per_refine" and "ProgressBar_attack", all fed by the attack values.
    for (int i = 0; i < 3; ++i) {
        const std::string stat = stats[i];
        addUIField(new UIField<Text, int, FieldPropData>(this, stats[i], *values[i]), kPlaneGroup);
        addUIField(new UIField<Text, std::string, FieldPropData>(this, (stat + "_refine").c_str(), *could[i]),
                   kPlaneGroup);
        addUIField(new UIField<Text, std::string, FieldPropData>(this, (stat + "_per_refine").c_str(), *per[i]),
                   kPlaneGroup);
        addUIField(new UIField<LoadingBar, int, FieldPropData>(this, ("ProgressBar_" + stat).c_str(), *percents[i]),
                   kPlaneGroup);
    }
    addUIField(new UIField<Text, int, FieldPropData>(this, "gold_cost", p->refine_cost), kPlaneGroup);
    addUIField(new UIField<Text, int, FieldPropData>(this, "gold_cost1", p->refine_cost1), kPlaneGroup);
    addUIField(new UIField<Text, int, FieldPropData>(this, "btn_refine_text2", p->refine_btn_num), kPlaneGroup);
}

void PlaneRefineElement::updateRefineCount()
{
    PlaneModel* plane = planes_model.getRefinePlane();
    if (!plane) return;
    const int owned = ItemsModel::getCount(kRefineItem);
    const char* const icons[] = {"itemIcon1", "itemIcon2"};
    // Same codes as doRefine's n: itemIcon1 shows the need of a single refine, itemIcon2 that of
    // the batch.
    const int steps[] = {1, -1};
    for (int i = 0; i < 2; ++i) {
        auto* icon = dynamic_cast<MaterialIcon*>(findElementByIName(icons[i]));
        if (!icon) continue;
        icon->setItemName(kRefineItem, 0);
        icon->setItemCountEnabled(true);
        icon->setCount(plane->getRefineItemCount(steps[i]), owned);
    }
}

void PlaneRefineElement::onClicked(const std::string& widgetName)
{
    if (widgetName == "btn_refine")
        doRefine(1);
    else if (widgetName == "btn_refine1")
        doRefine(-1);
}

void PlaneRefineElement::doRefine(int n)
{
    // The refine plane of the collection, never a model it has let go.
    PlaneModel* plane = planes_model.getRefinePlane();
    if (!plane) {
        sendTip("请选择战机");
        return;
    }
    // An empty answer means the refine may go ahead. Two codes lead to the gold check or to the
    // item's sources; other text is shown to the player as it is.
    const std::string test = plane->testRefine(n);
    if (test == "Gold_Not_Enough") {
        goldCostCheck(plane->getRefineCost(n));
        return;
    }
    if (test == "Prop_Not_Enough") {
        showItemSourceDlg(kRefineItem, plane->getRefineItemCount(n));
        return;
    }
    if (!test.empty()) {
        sendTip(test);
        return;
    }
    // The batch becomes a real step count only here, while the test and the costs above take n
    // itself. With 7 free points, -1 turns into 7 steps.
    const int steps = n == 1 ? 1 : batchSteps(plane->getRefinePoint());
    const std::string name = plane->getName();
    // Must come before the request, because the reply reads getChangedPropData to show what the
    // refine changed.
    plane->savePropData();
    engine::WeakRef<BaseElement> self(this);
    PlanesVarData::getInstance()->refine(name, steps, [self, name, n] {
        auto* screen = static_cast<PlaneRefineElement*>(self.get());
        PlaneModel* refined = planes_model.getPlane(name);
        // The screen is held weakly and the plane is looked up again by name, so either can be
        // missing by now.
        if (!screen || !refined) return;
        if (n == 1) {
            sendTip("精炼成功！");
            screen->startWatch("frame_effect_1");
            SoundMgr::playFmodEffect("sfx/playerlevelup");
        } else {
            screen->startWatch("frame_effect_10");
            SoundMgr::playFmodEffect("sfx/playerlevelup");
            sendTip("精炼成功！");
        }
        screen->sendUpTips(refined->getChangedPropData());
        screen->updateRefineCount();
    });
}
