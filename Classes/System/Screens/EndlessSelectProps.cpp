/*
 * Fills the two lists of the pre-battle prop screen and handles buying. A refresh goes from the
 * item table and the held counts to m_props and m_selected, and from these to the rows and slots,
 * so initData has to run before the two show methods. A buy button finds its prop again through
 * its tag, an index into m_props. Once the gates are passed, the request goes to ItemsVarData,
 * whose callback redraws the screen. The callbacks hold the screen weakly because it can be gone
 * when they run.
 */
#include "System/Screens/EndlessSelectProps.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/App/Util.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/StagesModel.h"
#include "System/UI/MaterialIcon.h"
#include "engine/base/WeakRef.h"

namespace {

const char* const kRowLayout = "ui/endlessSelectPropsItem.ExportJson";
const char* const kSlotLayout = "ui/endlessSelectPropsSelectedItem.ExportJson";
const char* const kSortie = "scenes/planeSelectForAttack";
const int kEndlessMode = 1;
const int kShopSource = 1;

engine::ui::Widget* find(engine::ui::Widget* root, const char* name)
{
    return engine::ui::Widget::seekWidgetByName(root, name);
}

// The VIP function a prop needs before it can be bought; "" for none.
const char* vipFunctionOf(const std::string& prop)
{
    if (prop == "prewar_sprint_2") return "tip116";
    if (prop == "prewar_death_2") return "tip117";
    return "";
}

} // namespace

const std::vector<std::string>& EndlessSelectProps::getFamilies()
{
    static const std::vector<std::string> families = {"prewar_sprint", "prewar_death", "prewar_blessing",
                                                      "prewar_score", "prewar_money"};
    return families;
}

std::string EndlessSelectProps::getPropIdPrix(const std::string& itemName)
{
    // A substring test is enough to drop the variant number: "prewar_sprint_2" contains
    // "prewar_sprint", so that family is returned.
    for (const std::string& family : getFamilies())
        if (itemName.find(family) != std::string::npos) return family;
    return std::string();
}

void EndlessSelectProps::initElement(const ElementData* data)
{
    UIElement::initElement(data);
}

void EndlessSelectProps::updateUi()
{
    // initData only adds entries, so the map is emptied first; otherwise a family whose last prop
    // was used up would keep its old slot.
    m_selected.clear();
    initData();
    showPropsList();
    showSelectedProps();
}

void EndlessSelectProps::initData()
{
    m_props = items_model.getItemDatasByType(kPropType);
    // A family with no held variant gets no entry, so the size of m_selected is the number of
    // slots to fill.
    for (const std::string& family : getFamilies())
        if (const ItemData* prop = getSelectedProps(family)) m_selected[family] = prop;
}

const ItemData* EndlessSelectProps::getSelectedProps(const std::string& family) const
{
    const ItemData* best = nullptr;
    for (int n = 1; n <= kVariants; ++n) {
        const ItemData* row =
            GameData::getInstance()->getItemDataByName(Util::createString("%s_%d", family.c_str(), n));
        // Variants run upwards from _1 to _3 and a later held one replaces an earlier one: with _1
        // and _3 held, _3 is returned. A missing table row is skipped.
        if (row && ItemsModel::getCount(row->name) > 0) best = row;
    }
    return best;
}

void EndlessSelectProps::showPropsList()
{
    engine::ui::ListView* list = m_list.get();
    if (!list) return;
    setListItemModel(list, kRowLayout);
    engine::WeakRef<BaseElement> self(this);
    updateList(list, static_cast<int>(m_props.size()), [this, self](engine::ui::Widget* row, int i) {
        const ItemData* prop = m_props[static_cast<size_t>(i)];
        if (!row || !prop) return;
        const int held = ItemsModel::getCount(prop->name);
        if (MaterialIcon* icon = MaterialIcon::create(this, find(row, "panel_prop_icon"))) {
            icon->setItemName(prop->name, held);
            icon->setCountEnabled(false);
            icon->setBackgroundEnabled(true);
            icon->setDetailsEnabled(true);
        }
        setWidgetText(find(row, "text_prop_name"), prop->item_name);
        setWidgetText(find(row, "text_prop_desc"), prop->description);
        if (!prop->buy_money.empty()) {
            // Only the first price entry is shown, the same one buyCallBack checks.
            const Item_Buy_MoneyItem& price = prop->buy_money[0];
            setWidgetNumber(find(row, "text_prop_price"), price.count);
            if (MaterialIcon* money = MaterialIcon::create(this, find(row, "panel_money_icon"))) {
                money->setItemName(price.name, 0);
                money->setCountEnabled(false);
                money->setBackgroundEnabled(false);
                money->setGradeFrame(false);
                money->setDetailsEnabled(false);
            }
        }
        if (engine::ui::Widget* button = find(row, "btn_buy")) {
            // The tag carries the row number to buyCallBack, so m_props must keep its order as
            // long as these rows are on screen.
            button->setTag(i);
            button->addTouchEventListener([self](engine::Ref* sender, engine::ui::TouchEventType event) {
                if (auto* screen = static_cast<EndlessSelectProps*>(self.get())) screen->buyCallBack(sender, event);
            });
        }
        if (engine::ui::Widget* band = find(row, "panel_text_bg")) band->setVisible(held > 0);
        if (engine::ui::Widget* count = find(row, "text_prop_num")) {
            setWidgetNumber(count, held);
            count->setVisible(held != 0);
        }
    });
}

void EndlessSelectProps::showSelectedProps()
{
    engine::ui::ListView* list = m_selectedList.get();
    if (!list) return;
    setListItemModel(list, kSlotLayout);
    std::vector<const ItemData*> slots;
    // The map sorts by family name, so slots follow the alphabet and not getFamilies. With only
    // sprint and money held, "prewar_money" takes slot 0, "prewar_sprint" slot 1, and slots 2 to 4
    // stay empty.
    for (const auto& entry : m_selected) slots.push_back(entry.second);
    // The row function uses slots by reference, so it must not be kept beyond this call.
    updateList(list, kSlots, [this, &slots](engine::ui::Widget* row, int i) {
        MaterialIcon* icon = row ? MaterialIcon::create(this, find(row, "panel_root")) : nullptr;
        if (!icon) return;
        const bool filled = static_cast<size_t>(i) < slots.size() && slots[static_cast<size_t>(i)];
        if (filled) {
            const ItemData* prop = slots[static_cast<size_t>(i)];
            icon->setItemName(prop->name, ItemsModel::getCount(prop->name));
        } else {
            icon->setItemName(std::string(), 0);
        }
        icon->setCountEnabled(false);
        icon->setBackgroundEnabled(true);
        icon->setDetailsEnabled(filled);
    });
}

void EndlessSelectProps::buyCallBack(engine::Ref* sender, engine::ui::TouchEventType event)
{
    if (event != engine::ui::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::ui::Widget*>(sender);
    if (!button) return;
    const auto tag = button->getTag();
    // The tag is checked against the current m_props, which may have been rebuilt since the row
    // was drawn.
    if (tag < 0 || static_cast<size_t>(tag) >= m_props.size() || !m_props[static_cast<size_t>(tag)]) return;
    const ItemData* prop = m_props[static_cast<size_t>(tag)];

    const char* vipFunction = vipFunctionOf(prop->name);
    // An empty function name means the prop has no VIP gate. A gate or cost check that fails ends
    // the purchase before a request is sent.
    if (*vipFunction && !vipMetCheck(vipFunction)) return;
    if (!prop->buy_money.empty()) {
        const Item_Buy_MoneyItem& price = prop->buy_money[0];
        if (price.name == "gold" && !goldCostCheck(price.count)) return;
        if (price.name == "diamond" && !diamondCostCheck(price.count)) return;
    }
    engine::WeakRef<BaseElement> self(this);
    // The row pointer is captured as it is, which relies on GameData keeping its rows until the
    // reply.
    ItemsVarData::getInstance()->buy(kShopSource, prop->name, [self, prop] {
        auto* screen = static_cast<EndlessSelectProps*>(self.get());
        if (!screen) return;
        screen->updateSelectedProps(prop);
        screen->updateUi();
    });
}

void EndlessSelectProps::updateSelectedProps(const ItemData* prop)
{
    if (!prop) return;
    const std::string family = getPropIdPrix(prop->name);
    if (family.empty()) return;
    auto it = m_selected.find(family);
    // The stored variant gives way only to one with a higher type_parameter; an equal or lower one
    // leaves the slot as it is.
    if (it == m_selected.end() || !it->second)
        m_selected[family] = prop;
    else if (it->second->type_parameter < prop->type_parameter)
        it->second = prop;
}

void EndlessSelectProps::onClicked(const std::string& widgetName)
{
    if (widgetName == "btn_next") startBattle();
}

void EndlessSelectProps::startBattle()
{
    stages_model.setCurrStageMode(kEndlessMode);
    pushScene(kSortie);
}
