#pragma once
// Child elements in a table of "cols" x "rows" cells. Items fill the table
// row by row from the top left; each row is as high as its highest item and
// each column as wide as its widest; every item sits with its scaled
// bottom-left corner on its cell's bottom-left corner. The grid's content size
// follows the table. A table given more items than it has cells is not laid
// out at all.

#include <vector>

#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementKindsData.h"

class GridElement : public BaseElement {
public:
    static GridElement* create();
    GridElement() = default;
    ~GridElement() override;

    void initElement(const ElementData* data) override;

    // The element of that data name, made a child of the grid and appended
    // (retained); none when it cannot be made. Lays the grid out either way.
    BaseElement* addItemElement(const std::string& name);
    // None for an index outside the list.
    BaseElement* getItemElement(int index) const;
    int getItemCount() const { return static_cast<int>(m_items.size()); }
    // Last to first: out of the list, out of the scene, released; then a layout.
    void removeAllItems();
    void updateUi();

    int getColumns() const { return m_columns; }
    int getRows() const { return m_rows; }
    // Set before updateUi, which lays the items out with them.
    void setColumns(int columns) { m_columns = columns; }
    void setColumnSpacing(float spacing) { m_columnSpacing = spacing; }
    float getColumnSpacing() const { return m_columnSpacing; }

protected:
    const GridElementData* m_gridData = nullptr; // not owned
    std::vector<BaseElement*> m_items;           // retained
    int m_columns = 1;
    int m_rows = 1;
    float m_columnSpacing = 0.0f;
    float m_rowSpacing = 0.0f;
};
