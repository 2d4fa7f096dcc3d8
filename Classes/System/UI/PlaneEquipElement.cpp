/*
 * Binds a plane and the piece in its selected slot to the screen's widgets, and spends gold on
 * level-ups. The plane's fields are bound in setModel; the slot's fields form a group of their
 * own, which setEquipModel drops and binds again whenever changeEquip picks a slot. Plane, slot,
 * tab and item path are statics that initElement reads back into a new instance. A level-up is
 * tested first, then requested, and ends in a reply that can come after the screen has gone, so
 * the replies hold weak handles and look the plane up by name.
 */
#include "System/UI/PlaneEquipElement.h"

#include <algorithm>

#include "Base/App/SoundMgr.h"
#include "System/Model/PlaneEquipModel.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlanesVarData.h"
#include "System/UI/EquipIconElement.h"
#include "System/UI/ItemCompoundElement.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/UIField.h"
#include "engine/ui/Text.h"

namespace {

using engine::ui::Text;

// Separate groups let setEquipModel clear the slot's fields while the plane's stay bound.
const int kPlaneGroup = -1;
const int kSlotGroup = 1;
const int kSlots = 6;
const char* const kSlotIcons[kSlots] = {"equip1", "equip2", "equip3", "equip4", "equip5", "equip6"};

} // namespace

std::string PlaneEquipElement::m_plane;
// -1 stands for no slot: initElement then restores no selection, and getSlotIcon gives null for
// it.
int PlaneEquipElement::m_sel_equip_idx = -1;
bool PlaneEquipElement::m_is_lv_up_show = true;
std::vector<std::string> PlaneEquipElement::m_items_stack;

void PlaneEquipElement::resetPlaneEquip()
{
    m_plane.clear();
    m_sel_equip_idx = -1;
    m_is_lv_up_show = true;
    m_items_stack.clear();
}

void PlaneEquipElement::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    // An icon that is not found is stored as null, so the index in m_slotIcons stays equal to the
    // slot number. Users have to check for null.
    m_slotIcons.clear();
    for (const char* name : kSlotIcons)
        m_slotIcons.push_back(dynamic_cast<EquipIconElement*>(findElementByIName(name)));
    if (ItemCompoundElement* panel = getAdvancePanel()) {
        engine::WeakRef<BaseElement> handle(this);
        panel->setOnSourceShown([handle](bool shown) {
            auto* self = static_cast<PlaneEquipElement*>(handle.get());
            if (!self) return;
            // On the advance tab the info panel gives way while the source is shown. On the
            // level-up tab the state is just recorded, and showBreakUi applies it when the tab
            // changes.
            if (!m_is_lv_up_show) self->m_info.setVisible(!shown);
            self->m_sourceShown = shown;
        });
    }
    // Needs both a plane and a slot; after resetPlaneEquip neither is set, and the caller has to
    // choose them with setPlaneEquip.
    if (!m_plane.empty() && m_sel_equip_idx >= 0) setPlaneEquip(m_plane, m_sel_equip_idx);
    // The saved tab must be read before showUpUi at the end, which sets m_is_lv_up_show back to
    // true. The timer fires after that call and switches to the advance tab.
    if (!m_is_lv_up_show)
        schedule([this](float dt) { onChangeToAdvanceTab(dt); }, 0.01f, "PlaneEquipElement::advanceTab");
    if (!m_items_stack.empty())
        if (ItemCompoundElement* panel = getAdvancePanel()) {
            // Follows setPlaneEquip, which binds the panel to the slot's piece; the saved path is
            // then laid over that.
            panel->setPath(m_items_stack);
            panel->updateUiAsync();
        }
    showUpUi();
}

EquipIconElement* PlaneEquipElement::getSlotIcon(int slot) const
{
    // The range check covers -1 before the first selection and the empty vector before
    // initElement.
    return slot >= 0 && slot < static_cast<int>(m_slotIcons.size()) ? m_slotIcons[static_cast<size_t>(slot)] : nullptr;
}

ItemCompoundElement* PlaneEquipElement::getAdvancePanel()
{
    return dynamic_cast<ItemCompoundElement*>(findElementByIName("equpBreak"));
}

PlaneModel* PlaneEquipElement::plane() const
{
    return dynamic_cast<PlaneModel*>(getModel());
}

void PlaneEquipElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    auto* p = dynamic_cast<PlaneModel*>(model);
    if (!p) return;
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "plane_name", p->display_name), kPlaneGroup);
    addUIField(new UIField<Text, engine::Color3B, FieldPropColor>(this, "plane_name", p->display_name_color),
               kPlaneGroup);
    addUIField(new UIField<MaterialIcon, std::string, FieldPropData>(this, "plane_icon", p->name), kPlaneGroup);
    // Same order as kSlotIcons, so the model's equip0 appears in the icon "equip1" and equip5 in
    // "equip6".
    ModelValue<BaseModel*>* equips[kSlots] = {&p->equip0, &p->equip1, &p->equip2, &p->equip3, &p->equip4, &p->equip5};
    for (int i = 0; i < kSlots; ++i)
        addUIField(new UIField<EquipIconElement, BaseModel*, FieldPropData>(this, kSlotIcons[i], *equips[i]),
                   kPlaneGroup);
    addUIField(new UIField<Text, int, FieldPropData>(this, "all_up_gold", p->all_equip_up_cost), kPlaneGroup);
}

void PlaneEquipElement::setEquipModel(BaseModel* model)
{
    // Cleared before the cast is checked, so an empty slot does not stay bound to the piece shown
    // before it.
    clearUIFields(kSlotGroup);
    auto* e = dynamic_cast<PlaneEquipModel*>(model);
    if (!e) return;
    auto text = [this](const char* name, ModelValue<std::string>& value) {
        addUIField(new UIField<Text, std::string, FieldPropData>(this, name, value), kSlotGroup);
    };
    addUIField(new UIField<EquipIconElement, BaseModel*, FieldPropData>(this, "equip_curr_icon", e->self), kSlotGroup);
    addUIField(new UIField<ItemCompoundElement, BaseModel*, FieldPropData>(this, "equpBreak", e->self), kSlotGroup);
    addUIField(new UIField<ItemCompoundElement, bool, FieldPropVisible>(this, "equpBreak", e->has_next_break),
               kSlotGroup);
    // The label is the reverse of the panel: with has_next_break true the panel shows and
    // "Label_break_max" hides, with false the other way round.
    engine::WeakRef<BaseElement> handle(this);
    addUIField(new UIFieldModel<bool>(
                   this, e->has_next_break,
                   [handle, e] {
                       if (BaseElement* self = handle.get())
                           if (engine::ui::Widget* max = self->findWidgetByName("Label_break_max"))
                               max->setVisible(!e->has_next_break.get());
                   },
                   true),
               kSlotGroup);
    text("item_name", e->display_name);
    text("item_level", e->display_grade);
    text("item_level_next", e->display_next_grade);
    // Widget numbers start at 1 and value numbers at 0, so "prop1" takes prop_value0. Widgets
    // ending in "_break" take the breaked values.
    text("prop1", e->prop_value0);
    text("prop2", e->prop_value1);
    text("prop3", e->prop_value2);
    text("prop1_next", e->prop_value0_next);
    text("prop2_next", e->prop_value1_next);
    text("prop3_next", e->prop_value2_next);
    text("prop1_break", e->prop_value0_breaked);
    text("prop2_break", e->prop_value1_breaked);
    text("prop3_break", e->prop_value2_breaked);
    text("prop1_next_break", e->prop_value0_next_breaked);
    text("prop2_next_break", e->prop_value1_next_breaked);
    text("prop3_next_break", e->prop_value2_next_breaked);
    addUIField(new UIField<Text, int, FieldPropData>(this, "one_up_gold", e->up_cost), kSlotGroup);
    text("Label_up_desc", e->up_description);
}

void PlaneEquipElement::setPlaneEquip(const std::string& planeName, int slot)
{
    PlaneModel* p = planes_model.getPlane(planeName);
    // An unknown plane leaves both the screen and the saved statics untouched.
    if (!p) return;
    m_plane = planeName;
    // Must precede changeEquip, which takes the piece from the current model.
    setModel(p);
    changeEquip(slot);
}

void PlaneEquipElement::changeEquip(int slot)
{
    // The old icon has to be deselected before the index is overwritten, as the index is the sole
    // record of which one it was.
    if (EquipIconElement* old = getSlotIcon(m_sel_equip_idx)) old->setSelected(false);
    m_sel_equip_idx = slot;
    // The new piece starts without its source shown, so the info panel is not kept hidden on
    // account of the last piece.
    m_sourceShown = false;
    PlaneModel* p = plane();
    setEquipModel(p ? p->getEquip(slot) : nullptr);
    if (EquipIconElement* icon = getSlotIcon(slot)) icon->setSelected(true);
    updateUi();
}

void PlaneEquipElement::showUpUi()
{
    m_info.setVisible(true);
    m_is_lv_up_show = true;
    m_up.setVisible(true);
    m_break.setVisible(false);
}

void PlaneEquipElement::showBreakUi()
{
    // The source may have been opened or closed while the other tab was up, so the recorded state
    // decides and not the panel's present look.
    m_info.setVisible(!m_sourceShown);
    m_is_lv_up_show = false;
    m_up.setVisible(false);
    m_break.setVisible(true);
}

void PlaneEquipElement::onChangeToAdvanceTab(float)
{
    // The timer would repeat, so it is removed on its first tick.
    unschedule("PlaneEquipElement::advanceTab");
    sendEvent("Button_advance_clicked");
    showBreakUi();
}

void PlaneEquipElement::onExit()
{
    // Read before the base class leaves the scene, while the panel can still be found; initElement
    // hands the path to the next instance.
    if (ItemCompoundElement* panel = getAdvancePanel()) m_items_stack = panel->getPath();
    UIElement::onExit();
}

void PlaneEquipElement::onClicked(const std::string& widgetName)
{
    // "item_3" has six characters and '3' - '1' gives slot 2, whose icon is "equip3". "item_7"
    // fails the range, and a longer name such as "item_name" fails the length.
    if (widgetName.size() == 6 && widgetName.compare(0, 5, "item_") == 0 && widgetName[5] >= '1' &&
        widgetName[5] <= '6') {
        changeEquip(widgetName[5] - '1');
    } else if (widgetName == "Button_level_up_all") {
        levelUpAll();
    } else if (widgetName == "Button_level_up_one") {
        levelUpOne();
    } else if (widgetName == "Button_levelup") {
        showUpUi();
    } else if (widgetName == "Button_advance") {
        showBreakUi();
    }
}

void PlaneEquipElement::levelUpAll()
{
    if (!vipMetCheck("tip111")) return;
    PlaneModel* p = plane();
    if (!p) return;
    // An empty string means the level-up may go ahead. "Gold_Not_Enough" leads to the gold offer,
    // and other results are shown as a tip.
    const std::string test = p->testAllEquipUp();
    if (test.empty()) {
        // Saved before the request, so that the reply can work out from getChangedPropData what
        // the level-up changed.
        p->savePropData();
        engine::WeakRef<BaseElement> handle(this);
        const std::string name = p->name.get();
        PlanesVarData::getInstance()->upAllEquipGrade(name, [handle, name]() {
            // This tip needs no screen, so it precedes the check; what follows works on the
            // instance and stops if that is gone.
            sendTip("装备升级成功！");
            auto* self = static_cast<PlaneEquipElement*>(handle.get());
            if (!self) return;
            if (PlaneModel* changed = planes_model.getPlane(name)) self->sendUpTips(changed->getChangedPropData());
            for (EquipIconElement* icon : self->m_slotIcons)
                if (icon) icon->startWatch("frame_up_effect");
            SoundMgr::playFmodEffect("sfx/playerlevelup");
        });
    } else if (test == "Gold_Not_Enough") {
        // The gold offer is for the cheapest single level-up, not the sum.
        int cheapest = 0;
        if (PlaneModel* named = planes_model.getPlane(m_plane))
            for (int i = 0; i < kSlots; ++i)
                if (PlaneEquipModel* e = named->getEquip(i)) {
                    const int cost = e->getUpCost();
                    // A cost of 0 is skipped, and 0 in cheapest means none found yet: costs of 0,
                    // 300 and 120 give 300 first, then 120.
                    if (cost != 0 && (cheapest == 0 || cost < cheapest)) cheapest = cost;
                }
        goldCostCheck(cheapest);
    } else {
        sendTip(test);
    }
}

void PlaneEquipElement::levelUpOne()
{
    PlaneModel* p = plane();
    PlaneEquipModel* e = p ? p->getEquip(m_sel_equip_idx) : nullptr;
    if (!e) return;
    const std::string test = e->testUp();
    if (test.empty()) {
        p->savePropData();
        engine::WeakRef<BaseElement> handle(this);
        const std::string name = p->name.get();
        // Captured now because the player may select another slot before the reply; the effect
        // then still plays on the slot that was raised.
        const int slot = m_sel_equip_idx;
        PlanesVarData::getInstance()->upEquipGrade(name, slot, [handle, name, slot]() {
            sendTip("装备升级成功！");
            SoundMgr::playFmodEffect("sfx/playerlevelup");
            auto* self = static_cast<PlaneEquipElement*>(handle.get());
            if (!self) return;
            if (PlaneModel* changed = planes_model.getPlane(name)) self->sendUpTips(changed->getChangedPropData());
            if (EquipIconElement* icon = self->getSlotIcon(slot)) icon->startWatch("frame_up_effect");
        });
    } else if (test == "Gold_Not_Enough") {
        // One piece is concerned here, so the offer is for its own cost, with no search for the
        // cheapest.
        goldCostCheck(e->getUpCost());
    } else {
        sendTip(test);
    }
}
