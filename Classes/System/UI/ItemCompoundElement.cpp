/*
 * Walks a recipe tree as a path of names whose last entry is the level on screen. Each move
 * (setItem, openMaterial, backTo, back, or the compound reply) changes the path and then calls
 * updateUi, which rebuilds the materials and the breadcrumbs from it. The path together with the
 * advance flag decides which table a level is read from, so both must be set before the redraw.
 * Compounding and advancing check the materials and gold first, then hand the work to the player's
 * data and finish in a callback.
 */
#include "System/UI/ItemCompoundElement.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/ItemTables.h"
#include "Base/Data/Tables/PlaneTables.h"
#include "Base/App/SoundMgr.h"
#include "Base/App/Util.h"
#include "Base/Element/Kinds/GridElement.h"
#include "System/Model/ItemModel.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/PlaneEquipModel.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlanesVarData.h"
#include "System/UI/EquipIconElement.h"
#include "System/UI/ItemSourceElement.h"
#include "System/UI/MaterialIcon.h"
#include "engine/platform/Log.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"

namespace {

using engine::ui::Widget;

const char* const kCrumbLayout = "ui/compoundItemIcon.ExportJson";
const char* const kCrumbArrowLayout = "ui/compoundItemArrow.ExportJson";

// Drops the unused slots of a table row, so an empty result means there is nothing to make the
// item from. With the slots ("a", 2), ("b", 1), ("", 0) and ("", 0), two pairs remain.
void addPair(ItemCompoundElement::Materials& out, const std::string& name, int count)
{
    if (!name.empty() && count != 0) out.emplace_back(name, count);
}

void setEnabled(Widget* widget, bool on)
{
    if (widget) widget->setEnabled(on);
}

// Touches of the icon reach its click handler, which the holder sets.
void makeTappable(UIElement* icon, const UIElement::TextFunc& onTap)
{
    // The handler and the touch flag go on the icon itself; its "panel_root" widget, where the
    // layout has one, must also take touches and report them to the icon.
    icon->setClickedListener(onTap);
    icon->setTouchEnable(true);
    if (Widget* root = icon->findWidgetByName("panel_root")) {
        root->setTouchEnabled(true);
        icon->registerWidgetTouchEvent(root);
    }
}

} // namespace

void ItemCompoundElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    // Without a model the path and the mode stay as they were, so nothing is redrawn.
    if (!model) return;
    if (auto* item = dynamic_cast<ItemModel*>(model)) {
        setItem(item->name.get());
    } else if (auto* equip = dynamic_cast<PlaneEquipModel*>(model)) {
        // The path starts at the equipment the break leads to, not at the one worn now, since the
        // panel lists what that next one needs.
        m_path.assign(1, equip->getNextBreakEquip());
        m_advanceMode = true;
        updateUi();
    }
}

void ItemCompoundElement::setItem(const std::string& name)
{
    m_path.assign(1, name);
    // The mode is cleared before the redraw, because atAdvanceLevel reads it to choose the table.
    m_advanceMode = false;
    updateUi();
}

ItemCompoundElement::Materials ItemCompoundElement::getCompoundItems(const std::string& name) const
{
    // The table follows the level on screen, not the name: a one-entry path in advance mode reads
    // the equipment row, and deeper levels read compound rows.
    return recipeOf(name, atAdvanceLevel());
}

// A name without a row gives the same empty list as a row whose slots are all unused, and callers
// treat both as having no recipe. It is static and takes the table choice as an argument, so
// onCompounded can ask about a level other than the one on screen.
ItemCompoundElement::Materials ItemCompoundElement::recipeOf(const std::string& name, bool equipment)
{
    Materials out;
    GameData* gd = GameData::getInstance();
    if (equipment) {
        if (const EquipData* row = gd->getEquipDataByName(name)) {
            addPair(out, row->material1.name, row->material1.count);
            addPair(out, row->material2.name, row->material2.count);
            addPair(out, row->material3.name, row->material3.count);
            addPair(out, row->material4.name, row->material4.count);
        }
        return out;
    }
    if (const CompoundData* row = gd->getCompoundDataByName(name)) {
        addPair(out, row->item1, row->num1);
        addPair(out, row->item2, row->num2);
        addPair(out, row->item3, row->num3);
        addPair(out, row->item4, row->num4);
    }
    return out;
}

int ItemCompoundElement::getCompoundCost(const std::string& name) const
{
    GameData* gd = GameData::getInstance();
    // Uses the same table choice as getCompoundItems, so the price and the materials come from the
    // same row.
    if (atAdvanceLevel()) {
        const EquipData* row = gd->getEquipDataByName(name);
        return row ? row->money : 0;
    }
    const CompoundData* row = gd->getCompoundDataByName(name);
    return row ? row->money : 0;
}

// Redraws the level at the end of the path. The materials decide which half of the panel is in
// use: with some, the compound part with price and icons; with none, the sources part. The
// breadcrumbs are rebuilt in both cases.
void ItemCompoundElement::updateUi()
{
    if (m_path.empty()) return;
    const std::string name = m_path.back();
    GameData* gd = GameData::getInstance();
    const ItemData* item = gd->getItemDataByName(name);
    const EquipData* equip = atAdvanceLevel() ? gd->getEquipDataByName(name) : nullptr;
    // Below the advance level an item row is required, as its name is read without a further
    // check. At the advance level the shown name is an equipment and may have no item row, so
    // later uses of item allow for null.
    if (!atAdvanceLevel() && !item) {
        engine::logError("invalid item %s", name.c_str());
        return;
    }
    const Materials materials = getCompoundItems(name);
    const bool none = materials.empty();
    setWidgetText(findWidgetByName("Label_name"),
                  atAdvanceLevel() ? (equip ? equip->display_name : std::string()) : item->item_name);
    if (Widget* button = findWidgetByName("btnCompound")) button->setVisible(!none);
    setEnabled(findWidgetByName("Panel_compound"), !none);
    setEnabled(findWidgetByName("Panel_source"), none);
    // Reported on every redraw, not only when the state changes, so the listener must accept the
    // same value twice.
    if (m_onSourceShown) m_onSourceShown(none);
    setEnabled(findWidgetByName("Button_back"), none);
    if (none) {
        if (auto* sources = dynamic_cast<ItemSourceElement*>(findElementByIName("itemSource"))) {
            sources->setItem(item);
            // The source list takes the size of the panel around it.
            if (Widget* panel = findWidgetByName("Panel_source")) sources->setSize(panel->getContentSize());
        }
    } else {
        setWidgetNumber(findWidgetByName("Label_gold"), getCompoundCost(name));
        if (item)
            if (auto* icon = dynamic_cast<MaterialIcon*>(findElementByIName("icon"))) icon->setItemData(item, 0);
        setWidgetText(findWidgetByName("Label_desc"), atAdvanceLevel() ? "进阶材料：" : "合成材料：");
        // Exactly one of the two buttons is enabled: advancing at the equipment level, compounding
        // at the item levels below it.
        setEnabled(findWidgetByName("Button_do_advance"), atAdvanceLevel());
        setEnabled(findWidgetByName("ButtonCompound"), !atAdvanceLevel());
        showMaterials(materials);
    }
    showBreadcrumbs();
}

void ItemCompoundElement::showMaterials(const Materials& materials)
{
    auto* grid = dynamic_cast<GridElement*>(findElementByIName("items"));
    if (grid) {
        // The icons of the level shown before go first, or the new ones would be added after them.
        grid->removeAllItems();
        const char* iconName = m_advanceMode ? "uic/materialIconForUpgrade2" : "uic/materialIconForUpgrade";
        for (const auto& material : materials) {
            auto* icon = dynamic_cast<MaterialIcon*>(grid->addItemElement(iconName));
            if (!icon) continue;
            icon->setItemName(material.first, material.second);
            icon->setCountEnabled(true);
            icon->setItemCountEnabled(true);
            icon->setBackgroundEnabled(true);
            // A tap here opens the material's own recipe, so the icon's details are turned off.
            icon->setDetailsEnabled(false);
            // The handler runs long after this loop and the caller's list are gone, so it captures
            // its own copy of the name.
            const std::string name = material.first;
            makeTappable(icon, [this, name](const std::string&) { openMaterial(name); });
        }
        // As many columns as materials puts them all in a single row.
        grid->setColumns(static_cast<int>(materials.size()));
        grid->updateUi();
        grid->setColumnSpacing(m_advanceMode ? 20.0f : 40.0f);
        grid->updateUi();
    }
    // The layout has one arrow picture per number of materials. All four are hidden first, then
    // the matching one is shown: three materials show Image_arrow_3, and no materials show none.
    for (int n = 1; n <= 4; ++n)
        if (Widget* arrow = findWidgetByName(Util::createString("Image_arrow_%d", n))) arrow->setVisible(false);
    const int count = static_cast<int>(materials.size());
    if (count >= 1 && count <= 4)
        if (Widget* arrow = findWidgetByName(Util::createString("Image_arrow_%d", count))) arrow->setVisible(true);
}

// Rebuilds the row from the whole path, with an arrow between neighbours. A path of three entries
// gives icon, arrow, icon, arrow, icon, and the last icon carries the selection mark.
void ItemCompoundElement::showBreadcrumbs()
{
    auto* list = dynamic_cast<engine::ui::ListView*>(findWidgetByName("ListView_icons"));
    if (!list) return;
    setListItemModel(list, kCrumbLayout);
    list->removeAllItems();
    const int count = static_cast<int>(m_path.size());
    for (int i = 0; i < count; ++i) {
        addListItem(list, [this, i, count](Widget* row, int) {
            Widget* panel = Widget::seekWidgetByName(row, "Panel_icon");
            UIElement* icon = nullptr;
            // In advance mode the first entry names an equipment and needs the equipment icon; the
            // entries after it are materials.
            if (i == 0 && m_advanceMode) {
                auto* equip = dynamic_cast<EquipIconElement*>(createElement("uic/equipIcon", panel));
                if (equip) {
                    equip->setEuipIcon(m_path[0]);
                    equip->setShowBreakIndi(false);
                    equip->setShowLevel(false);
                }
                icon = equip;
            } else {
                auto* material = dynamic_cast<MaterialIcon*>(createElement("uic/materialIcon80", panel));
                if (material) {
                    material->setItemName(m_path[static_cast<size_t>(i)], 0);
                    material->setCountEnabled(false);
                    material->setDetailsEnabled(false);
                }
                icon = material;
            }
            // The handler keeps the index, which stays right because each change of the path is
            // followed by a redraw that makes new crumbs.
            if (icon) makeTappable(icon, [this, i](const std::string&) { backTo(i); });
            if (Widget* sel = Widget::seekWidgetByName(row, "Image_sel")) sel->setVisible(i == count - 1);
        });
        if (i < count - 1)
            if (Widget* arrow = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(kCrumbArrowLayout))
                list->pushBackCustomItem(arrow);
    }
    list->refreshView();
    // Brings the end of the path, the level on screen, into view when the row is wider than the
    // list.
    list->jumpToRight();
}

void ItemCompoundElement::openMaterial(const std::string& name)
{
    m_path.push_back(name);
    updateUi();
}

void ItemCompoundElement::backTo(int index)
{
    if (index < 0 || index >= static_cast<int>(m_path.size())) return;
    // With four entries, index 1 leaves the first two. The last index leaves the path whole and
    // just redraws.
    m_path.resize(static_cast<size_t>(index) + 1);
    updateUi();
}

void ItemCompoundElement::back()
{
    if (m_path.empty()) return;
    m_path.pop_back();
    updateUi();
}

void ItemCompoundElement::onClicked(const std::string& widgetName)
{
    if (widgetName == "btnCompound" || widgetName == "ButtonCompound")
        compound();
    else if (widgetName == "Button_back")
        back();
    else if (widgetName == "Button_do_advance")
        advance();
}

void ItemCompoundElement::compound()
{
    if (m_path.empty()) return;
    const std::string name = m_path.back();
    ItemsVarData* items = ItemsVarData::getInstance();
    // The materials are checked before the gold, and the first one held in too small a number ends
    // the attempt with a tip.
    for (const auto& material : getCompoundItems(name)) {
        if (items->getItemCount(material.first) < material.second) {
            sendTip("材料不足！");
            return;
        }
    }
    const CompoundData* recipe = GameData::getInstance()->getCompoundDataByName(name);
    if (!recipe) return;
    if (!goldCostCheck(recipe->money)) return;
    // The reply may come after this panel is gone. The weak handle then gives null and the redraw
    // is skipped; the cast is sound because the handle was made from this object.
    engine::WeakRef<BaseElement> handle(this);
    items->compound(name, [handle]() {
        if (auto* self = static_cast<ItemCompoundElement*>(handle.get())) self->onCompounded();
    });
}

void ItemCompoundElement::onCompounded()
{
    // With the path A, B, C and C just made, the parent is B. If all of B's materials are now
    // held, C is dropped and B is shown; otherwise C stays, so more can be made. At most one level
    // is left per reply.
    if (m_path.size() >= 2) {
        // Back up to the item being made once it holds all its materials.
        const size_t parent = m_path.size() - 2;
        bool complete = true;
        ItemsVarData* held = ItemsVarData::getInstance();
        // The parent's own position decides the table. atAdvanceLevel would answer for the current
        // path, which has at least two entries here and so is never the equipment level.
        for (const auto& material : recipeOf(m_path[parent], m_advanceMode && parent == 0))
            if (held->getItemCount(material.first) < material.second) complete = false;
        if (complete) m_path.pop_back();
    }
    updateUi();
    sendTip("合成成功！");
}

void ItemCompoundElement::advance()
{
    auto* equip = dynamic_cast<PlaneEquipModel*>(getModel());
    if (!equip) return;
    // An empty text means the break may go on; otherwise the text is the reason and is shown as a
    // tip.
    const std::string test = equip->testCouldBreak(false);
    if (!test.empty()) {
        sendTip(test);
        return;
    }
    if (!goldCostCheck(equip->getBreakCost())) return;
    PlaneModel* plane = planes_model.getPlane(equip->getPlaneName());
    // The values must be saved before the request, since the reply shows what changed from them.
    if (plane) plane->savePropData();
    const std::string planeName = equip->getPlaneName();
    engine::WeakRef<BaseElement> handle(this);
    PlanesVarData::getInstance()->breakEquip(planeName, equip->getSlot(), [handle, planeName]() {
        UIElement::sendTip("装备进阶成功！");
        auto* self = static_cast<ItemCompoundElement*>(handle.get());
        // The plane is looked up again by name, so no plane pointer is held while waiting. The
        // success tip and the sound do not need the panel and come even when it is gone; the list
        // of changes does need it.
        PlaneModel* changed = planes_model.getPlane(planeName);
        if (self && changed) self->sendUpTips(changed->getChangedPropData());
        SoundMgr::playFmodEffect("sfx/playerlevelup");
    });
}
