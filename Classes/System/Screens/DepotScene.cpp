/*
 * Shows the held items of the chosen tab in a scrolling grid and the details of the selected one,
 * with buttons to sell or use it. Three lists run side by side: m_items[i] is the item drawn by
 * m_icons[i], and each entry of m_rows covers the next kCellsPerRow icons. A tab change rebuilds
 * all three through showCurrentSheet, and timers spread the filling over many frames. After a sale
 * or use, updatePropsList patches just the changed items instead. A null icon is a cell that could
 * not be built and keeps its place.
 */
#include "System/Screens/DepotScene.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/ItemTables.h"
#include "Base/App/Util.h"
#include "Base/Element/Kinds/RichTextElement.h"
#include "System/Model/DepotModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Screens/DepotSellDialog.h"
#include "System/Screens/GoldExchangeConfirm.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/TabListElement.h"
#include "engine/platform/Log.h"
#include "engine/ui/LayoutReader.h"

namespace {

const char* const kRowLayout = "ui/depotListItem.ExportJson";
const char* const kCellLayout = "ui/depotGridItem.ExportJson";
const char* const kOneKey = "depot_one_prop";
const char* const kRowsKey = "depot_rows";
const char* const kRefillKey = "depot_refill";
const char* const kCullKey = "depot_cull";
constexpr float kOneInterval = 0.05f;
constexpr float kRowsInterval = 0.1f;
constexpr float kRefillInterval = 0.3f;
constexpr int kRowsPerRun = 4;
constexpr int kFirstRows = 4;

enum ItemType { kEngineOil = 6, kBox = 9, kStaminaCard = 11 };

void setActive(engine::ui::Widget* button, bool on)
{
    if (!button) return;
    button->setTouchEnabled(on);
    button->setBright(on);
}

} // namespace

// Tab 0 stands for all items and gives 0; tab n gives the id of table row n - 1, because updateUi
// adds the tabs in table order after the first. A tab without a row gives -1, for which
// belongsToTab accepts nothing.
int DepotScene::getItemLabelId(int tab)
{
    if (tab == 0) return 0;
    const Item_LabelData* row = GameData::getInstance()->getItem_LabelTable().at(tab - 1);
    return row ? row->id : -1;
}

void DepotScene::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    updateUi();
    showCurrentSheet();
}

TabListElement* DepotScene::getTabBar() const
{
    return dynamic_cast<TabListElement*>(m_tabBar.get());
}

engine::ui::ListView* DepotScene::list() const
{
    return dynamic_cast<engine::ui::ListView*>(findWidgetByName("list_depot"));
}

void DepotScene::updateUi()
{
    if (getTabBar()) return;
    TabListElement* bar = TabListElement::create(this, findWidgetByName("panel_tab"));
    if (!bar) return;
    m_tabBar = bar;
    bar->addItem("全 部");
    for (const Item_LabelData& row : GameData::getInstance()->getItem_LabelTable()) bar->addItem(row.description);
    // Selected before the event is added, so this preselection does not reach the handler;
    // initElement draws the first sheet itself.
    bar->setSelectedItem(m_tab);
    engine::WeakRef<BaseElement> self(this);
    bar->addSelectedEvent([self](int index) {
        auto* screen = dynamic_cast<DepotScene*>(self.get());
        if (!screen) return false;
        screen->m_tab = index;
        screen->m_selected = 0;
        screen->showCurrentSheet();
        return true;
    });
}

// The order matters: m_items must be ready before the fill starts, and showPropsList disables the
// detail panel that showCurrentProps turns on again.
void DepotScene::showCurrentSheet()
{
    initPropsList(m_tab);
    showPropsList();
    showCurrentProps();
}

bool DepotScene::belongsToTab(const ItemData& row) const
{
    const int label = getItemLabelId(m_tab);
    // An item with label 0 appears on no tab, not even on the one for all items.
    return row.label != 0 && label >= 0 && (label == 0 || row.label == label);
}

void DepotScene::initPropsList(int tab)
{
    m_tab = tab;
    m_items.clear();
    for (const ItemData& row : GameData::getInstance()->getItemTable())
        if (belongsToTab(row) && ItemsModel::getCount(row.name) > 0) m_items.push_back(&row);
}

// Starts a fill from nothing; the overload taking a float is a later step of it. Four empty rows
// appear at once, then showOneProp puts in the first icons one by one, and further rows follow in
// groups.
void DepotScene::showPropsList()
{
    if (engine::ui::Widget* detail = findWidgetByName("panel_props_detail")) detail->setEnabled(false);
    // A previous tab's fill must not run on into this one.
    unschedule(kOneKey);
    unschedule(kRowsKey);
    unschedule(kRefillKey);
    // Cleared together with the grid's rows, because the pointers refer to widgets that
    // removeAllItems drops.
    m_rows.clear();
    m_icons.clear();
    m_firstVisibleRow = 0;
    engine::ui::ListView* grid = list();
    if (grid) {
        setListItemModel(grid, kRowLayout);
        grid->removeAllItems();
        grid->jumpToTop();
        grid->addEventListenerScrollView(
            [this](engine::Ref* sender, engine::ui::ScrollViewEventType type) { onScrollEvent(sender, type); });
    }
    showGridBG();
    m_fillIndex = 0;
    schedule([this](float dt) { showOneProp(dt); }, kOneInterval, kOneKey);
}

void DepotScene::showGridBG()
{
    for (int i = 0; i < kFirstRows; ++i) addRow(false);
}

void DepotScene::addRow(bool fill)
{
    engine::ui::ListView* grid = list();
    if (!grid) return;
    addListItem(grid, [this, fill](engine::ui::Widget* row, int) {
        // Taken before the row is pushed, so it is the index of the row's first cell: with five
        // cells a row, the third row would start at 10.
        const int first = static_cast<int>(m_rows.size()) * kCellsPerRow;
        m_rows.push_back(row);
        for (int c = 0; c < kCellsPerRow; ++c) {
            const std::string name = Util::createString("panel_grid_%d", c + 1);
            engine::ui::Widget* cell = engine::ui::Widget::seekWidgetByName(row, name);
            if (!cell) {
                engine::logError("DepotScene: %s has no %s", kRowLayout, name.c_str());
                // A missing cell still takes a place, or the icons after it would no longer match
                // m_items.
                m_icons.push_back(nullptr);
                continue;
            }
            inflateItemToPanel(first + c, cell, fill);
        }
    });
}

void DepotScene::showIcon(int index)
{
    if (index < 0 || index >= static_cast<int>(m_icons.size())) return;
    MaterialIcon* icon = m_icons[index];
    if (!icon) return;
    if (index >= static_cast<int>(m_items.size())) {
        icon->setVisible(false);
        return;
    }
    icon->setDetailsEnabled(false);
    icon->setHightlight(index == m_selected);
    icon->setItemData(m_items[index], ItemsModel::getCount(m_items[index]->name));
    icon->setVisible(true);
}

// Draws one icon per tick until kFirstIcons are in, then the row timer takes over. That stage just
// appends rows and does not return to the cells of the first ones. A shorter list ends the timer
// on the tick after its last item.
void DepotScene::showOneProp(float)
{
    if (m_fillIndex >= static_cast<int>(m_items.size())) {
        unschedule(kOneKey);
        return;
    }
    if (m_fillIndex < kFirstIcons) {
        showIcon(m_fillIndex);
        ++m_fillIndex;
    }
    if (m_fillIndex >= kFirstIcons) {
        unschedule(kOneKey);
        schedule([this](float dt) { showPropsList(dt); }, kRowsInterval, kRowsKey);
    }
}

void DepotScene::showPropsList(float)
{
    for (int n = 0; n < kRowsPerRun; ++n) {
        const int rows = static_cast<int>(m_rows.size());
        // Done when the first rows stand and the cells cover every item. With five cells a row and
        // 23 items, four rows would give 20, so a fifth is added and 25 ends the loop.
        if (rows >= kFirstRows && rows * kCellsPerRow >= static_cast<int>(m_items.size())) {
            unschedule(kRowsKey);
            return;
        }
        addRow(true);
        const int added = static_cast<int>(m_rows.size()) - 1;
        if (added < m_firstVisibleRow - 1 || added > m_firstVisibleRow + kVisibleRows) m_rows.back()->setVisible(false);
    }
}

void DepotScene::inflateItemToPanel(int index, engine::ui::Widget* cell, bool fill)
{
    cell->removeAllChildren();
    cell->setTag(index);
    cell->setTouchEnabled(true);
    cell->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::TouchEventType type) { onTouchlEvent(sender, type); });
    MaterialIcon* icon = nullptr;
    if (engine::ui::Widget* content = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(kCellLayout)) {
        cell->addChild(content);
        icon = MaterialIcon::create(this, engine::ui::Widget::seekWidgetByName(content, "panel_props_icon"));
    }
    // Pushed even when null, and before showIcon, which looks the icon up under this index.
    m_icons.push_back(icon);
    if (!icon) return;
    if (fill)
        showIcon(index);
    else
        icon->setVisible(false);
}

void DepotScene::onScrollEvent(engine::Ref*, engine::ui::ScrollViewEventType type)
{
    if (type != engine::ui::ScrollViewEventType::Scrolling || m_rows.size() < static_cast<size_t>(kVisibleRows)) return;
    scheduleOnce([this](float dt) { hideOutSideItem(dt); }, 0.0f, kCullKey);
}

void DepotScene::hideOutSideItem(float)
{
    engine::ui::ListView* grid = list();
    if (!grid || m_rows.empty()) return;
    const int rowHeight = static_cast<int>(m_rows.front()->getSize().height);
    const float step = rowHeight + grid->getItemsMargin();
    if (step <= 0) return; // rows without height cannot be placed
    const float innerHeight = grid->getInnerContainerSize().height;
    const float innerY = grid->getInnerContainer()->getPosition().y;
    // Counts the rows scrolled off above the view. With a step of 100, a content height of 1000
    // and a view of 400, a y of -600 gives 0, the top; -350 gives 250 / 100, cut to 2.
    const int first = static_cast<int>((innerHeight - grid->getSize().height + innerY) / step);
    if (first == m_firstVisibleRow) return;
    const int old = m_firstVisibleRow;
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        // Just the rows around the old and the new position are touched. The range reaches one row
        // further on both sides because a fill leaves those rows visible.
        const bool near = (i >= first - 1 && i <= first + kVisibleRows) || (i >= old - 1 && i <= old + kVisibleRows);
        if (near) m_rows[i]->setVisible(i >= first && i < first + kVisibleRows);
    }
    m_firstVisibleRow = first;
}

void DepotScene::onTouchlEvent(engine::Ref* sender, engine::ui::TouchEventType type)
{
    if (type != engine::ui::TouchEventType::Ended) return;
    auto* cell = dynamic_cast<engine::ui::Widget*>(sender);
    if (!cell) return;
    const int index = static_cast<int>(cell->getTag());
    if (index == m_selected || index < 0 || index >= static_cast<int>(m_items.size())) return;
    // An item whose icon is not drawn yet cannot be selected.
    if (index >= static_cast<int>(m_icons.size()) || !m_icons[index] || !m_icons[index]->isVisible()) return;
    const int old = m_selected;
    // Set before the two updateItem calls, which compare with m_selected: the old icon loses its
    // highlight and the new one gains it.
    m_selected = index;
    showCurrentProps();
    updateItem(old);
    updateItem(index);
}

void DepotScene::updateItem(int index)
{
    if (index < 0 || index >= static_cast<int>(m_icons.size()) || index >= static_cast<int>(m_items.size())) return;
    MaterialIcon* icon = m_icons[index];
    if (!icon) return;
    icon->setItemData(m_items[index], ItemsModel::getCount(m_items[index]->name));
    icon->setHightlight(index == m_selected);
}

void DepotScene::showCurrentProps()
{
    engine::ui::Widget* detail = findWidgetByName("panel_props_detail");
    // m_selected is -1 after the last item is removed and 0 on a newly opened empty tab; both end
    // here.
    if (m_selected < 0 || m_selected >= static_cast<int>(m_items.size())) {
        if (detail) detail->setEnabled(false);
        return;
    }
    const ItemData* item = m_items[m_selected];
    const int held = ItemsModel::getCount(item->name);
    if (detail) detail->setEnabled(true);
    setWidgetText(findWidgetByName("text_props_name"), item->item_name);
    if (auto* message = dynamic_cast<RichTextElement*>(findElementByIName("text_message")))
        message->parse(item->description);
    setWidgetNumber(findWidgetByName("text_props_price"), item->offering_price);

    if (!m_detailIcon.get()) {
        if (MaterialIcon* icon = MaterialIcon::create(this, findWidgetByName("panel_item_icon"))) {
            icon->setCountEnabled(false);
            icon->setBackgroundEnabled(true);
            icon->setDetailsEnabled(false);
            m_detailIcon = icon;
        }
    }
    if (auto* icon = dynamic_cast<MaterialIcon*>(m_detailIcon.get())) icon->setItemData(item, 0);

    setActive(findWidgetByName("btn_sell_props"), item->offering_price != 0);
    const bool usable = (item->type == kEngineOil || item->type == kBox || item->type == kStaminaCard) && held > 0;
    setActive(findWidgetByName("btn_use_props"), usable);
    setWidgetText(findWidgetByName("text_use_props"), item->type == kBox ? "开宝箱" : "使 用");

    if (!m_goldIcon.get()) m_goldIcon = GoldExchangeConfirm::createPicture(this, "panel_gold_icon", "gold");
}

void DepotScene::onClicked(const std::string& widgetName)
{
    UIElement::onClicked(widgetName);
    if (m_selected < 0 || m_selected >= static_cast<int>(m_items.size())) return;
    const ItemData* item = m_items[m_selected];
    engine::WeakRef<BaseElement> self(this);
    // Shared by the replies below: it refreshes the changed items while the screen is alive, and
    // its null result keeps tips and rewards from appearing once the screen is gone.
    auto patch = [self]() -> DepotScene* {
        auto* screen = dynamic_cast<DepotScene*>(self.get());
        if (screen) screen->updatePropsList();
        return screen;
    };
    if (widgetName == "btn_sell_props") {
        DepotSellDialog::showDialog(DepotSellDialog::kSell, item, [patch] {
            if (patch()) sendTip("出售成功");
        });
        return;
    }
    if (widgetName != "btn_use_props") return;
    switch (item->type) {
    case kBox:
        DepotModel::getInstance()->openBox(item->name, [patch] {
            if (patch()) rewardEx("宝  箱", "宝箱开启，恭喜您获得以下物品", Func());
        });
        break;
    case kEngineOil: DepotSellDialog::showDialog(DepotSellDialog::kUseOil, item, [patch] { patch(); }); break;
    case kStaminaCard:
        DepotModel::getInstance()->usePowerCard(item->name, [patch] {
            if (!patch()) return;
            ModelList::Models* changed = items_model.getAllItemsChanged();
            // The conditional yields a copy, so a null list becomes an empty one and the loop does
            // not walk the model's own list.
            for (BaseModel* model : changed ? *changed : ModelList::Models()) {
                auto* changedItem = dynamic_cast<ItemModel*>(model);
                if (!changedItem || changedItem->getName() != "tili") continue;
                sendTip(Util::createString("体力+%d", items_model.getItemChangeCount("tili")));
                break;
            }
        });
        break;
    default: break;
    }
}

void DepotScene::updatePropsList()
{
    udpateChangedItem();
}

// Listed items are removed or redrawn. Newly gained ones that fit the tab go to the end, not to
// their table position, until the sheet is rebuilt.
void DepotScene::udpateChangedItem()
{
    ModelList::Models* changed = items_model.getAllItemsChanged();
    if (!changed) return;
    // Names first: removing and appending below may run code that reads the
    // change lists again.
    std::vector<std::string> names;
    for (BaseModel* model : *changed)
        if (auto* item = dynamic_cast<ItemModel*>(model)) names.push_back(item->getName());
    for (const std::string& name : names) {
        bool listed = false;
        // Runs backwards because removeItem erases at i and moves the later entries down.
        for (int i = static_cast<int>(m_items.size()) - 1; i >= 0; --i) {
            if (m_items[i]->name != name) continue;
            listed = true;
            if (ItemsModel::getCount(name) <= 0)
                removeItem(i);
            else
                updateItem(i);
        }
        if (listed) continue;
        const ItemData* row = GameData::getInstance()->getItemDataByName(name);
        if (!row || ItemsModel::getCount(name) <= 0 || !belongsToTab(*row)) continue;
        m_items.push_back(row);
        const int position = static_cast<int>(m_items.size()) - 1;
        // A cell that already exists takes the item. Otherwise a row step is run directly: with
        // five cells a row and four full rows, position 20 has no icon, so a row is added.
        if (position < static_cast<int>(m_icons.size()))
            showIcon(position);
        else
            showPropsList(0.0f);
    }
}

void DepotScene::removeItem(int index)
{
    if (index < 0 || index >= static_cast<int>(m_items.size())) return;
    m_items.erase(m_items.begin() + index);
    // Everything behind the gap moves down one place, so those icons are hidden and the refill
    // timer redraws them from m_fillIndex. Removing index 2 of five items leaves 0 to 3, and 2 and
    // 3 are redrawn.
    for (size_t i = index; i < m_icons.size(); ++i)
        if (m_icons[i]) m_icons[i]->setVisible(false);
    m_fillIndex = index;
    const int count = static_cast<int>(m_items.size());
    // Reached when the last item was selected; the selection moves to the new last one, or to -1
    // when nothing is left. Its icon may lie before the gap, where the refill does not redraw it,
    // so it is highlighted here.
    if (m_selected >= count) {
        m_selected = count - 1;
        if (count > 0 && m_selected < static_cast<int>(m_icons.size()) && m_icons[m_selected])
            m_icons[m_selected]->setHightlight(true);
    }
    showCurrentProps();
    schedule([this](float dt) { updatePropsList(dt); }, kRefillInterval, kRefillKey);
}

// One step of the refill begun by removeItem, up to kFirstIcons icons at a time. It ends at the
// last item or the last cell, whichever comes first, and leaves the surplus icons hidden.
void DepotScene::updatePropsList(float)
{
    for (int n = 0; n < kFirstIcons; ++n) {
        if (m_fillIndex >= static_cast<int>(m_items.size()) || m_fillIndex >= static_cast<int>(m_icons.size())) {
            unschedule(kRefillKey);
            return;
        }
        showIcon(m_fillIndex);
        ++m_fillIndex;
    }
}
