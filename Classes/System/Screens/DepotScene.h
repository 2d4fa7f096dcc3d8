#pragma once
// The depot (class "DepotScene"): a tab bar of item categories ("panel_tab":
// "全 部", then one tab per row of the item label table), a grid of the held
// items of the chosen tab ("list_depot", rows of "ui/depotListItem.ExportJson"
// with five cells of "ui/depotGridItem.ExportJson") and the selected item's
// details with its sell and use buttons.
//
// The grid is never built in one frame: four empty rows and the first 20
// icons one per 0.05 s, then four rows per 0.1 s; only the five rows in view
// are shown while the list scrolls. After a request the cells are patched in
// place from the reply's item changes; after a removal the icons that moved
// are refilled 20 per 0.3 s. The timers are the screen's and end with it.
// Item rows belong to GameData; rows and icons to the list. Game thread only.

#include <string>
#include <vector>

#include "Base/Element/UIElement.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/ScrollView.h"

class ItemData;
class MaterialIcon;
class TabListElement;

class DepotScene : public UIElement {
public:
    static constexpr int kFirstTab = 4;
    static constexpr int kCellsPerRow = 5;
    static constexpr int kFirstIcons = 20;
    static constexpr int kVisibleRows = 5;

    // The label id a tab shows: 0 (every label) for tab 0, else the "id" of
    // label row tab - 1; -1 past the label rows (a tab that shows nothing).
    static int getItemLabelId(int tab);

    void initElement(const ElementData* data) override;
    void updateUi() override;
    void onClicked(const std::string& widgetName) override;

    void showCurrentSheet();
    void initPropsList(int tab);
    void showPropsList();
    void showGridBG();
    void showOneProp(float dt);
    void showPropsList(float dt);
    void inflateItemToPanel(int index, engine::ui::Widget* cell, bool fill);
    void onScrollEvent(engine::Ref* sender, engine::ui::ScrollViewEventType type);
    void hideOutSideItem(float dt);
    void onTouchlEvent(engine::Ref* sender, engine::ui::TouchEventType type);
    void updateItem(int index);
    void showCurrentProps();
    void updatePropsList();
    void udpateChangedItem();
    void removeItem(int index);
    void updatePropsList(float dt);

    int getTab() const { return m_tab; }
    int getSelected() const { return m_selected; }
    const std::vector<const ItemData*>& getItems() const { return m_items; }
    const std::vector<engine::ui::Widget*>& getRows() const { return m_rows; }
    const std::vector<MaterialIcon*>& getIcons() const { return m_icons; }
    int getFillIndex() const { return m_fillIndex; }
    int getFirstVisibleRow() const { return m_firstVisibleRow; }
    TabListElement* getTabBar() const;

private:
    engine::ui::ListView* list() const;
    // The cell's icon shows item i with its held count, lit when selected.
    void showIcon(int index);
    void addRow(bool fill);
    bool belongsToTab(const ItemData& row) const;

    int m_tab = kFirstTab;
    int m_selected = 0;
    std::vector<const ItemData*> m_items;
    std::vector<engine::ui::Widget*> m_rows; // items of the list
    std::vector<MaterialIcon*> m_icons;      // one per cell, children of the cells
    int m_fillIndex = 0;
    int m_firstVisibleRow = 0;
    engine::WeakRef<BaseElement> m_tabBar;
    engine::WeakRef<BaseElement> m_detailIcon;
    engine::WeakRef<BaseElement> m_goldIcon;
};
