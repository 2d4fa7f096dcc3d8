/*
 * Keeps a retained list of child elements and places them in table cells. initElement copies the
 * table's shape and spacing from the data; adding an item or clearing the list then ends in
 * updateUi, which measures all rows and columns before it positions anything.
 */
#include "Base/Element/Kinds/GridElement.h"

#include <algorithm>

GridElement* GridElement::create()
{
    auto* grid = new GridElement();
    grid->autorelease();
    return grid;
}

GridElement::~GridElement()
{
    for (BaseElement* item : m_items) item->release();
}

void GridElement::initElement(const ElementData* data)
{
    BaseElement::initElement(data);
    m_gridData = dynamic_cast<const GridElementData*>(data);
    // With data of another type m_gridData stays null, and updateUi then does nothing.
    if (!m_gridData) return;
    m_columns = m_gridData->cols;
    m_rows = m_gridData->rows;
    m_columnSpacing = m_gridData->col_spacing;
    m_rowSpacing = m_gridData->row_spacing;
}

BaseElement* GridElement::addItemElement(const std::string& name)
{
    BaseElement* item = createElement(name, "this");
    if (item) {
        // The list holds its own reference, given back in removeAllItems or the destructor.
        item->retain();
        m_items.push_back(item);
    }
    updateUi();
    return item;
}

BaseElement* GridElement::getItemElement(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_items.size())) return nullptr;
    return m_items[index];
}

void GridElement::removeAllItems()
{
    while (!m_items.empty()) {
        BaseElement* item = m_items.back();
        m_items.pop_back();
        // The list's reference keeps the item alive through its removal from the scene, so the
        // release must come last.
        item->removeFromParentAndCleanup(true);
        item->release();
    }
    updateUi();
}

void GridElement::updateUi()
{
    // Also guards the division by m_columns below.
    if (!m_gridData || m_columns < 1 || m_rows < 1) return;
    const size_t count = m_items.size();
    if (count > static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows)) return;

    std::vector<float> widths(m_columns, 0.0f), heights(m_rows, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        const BaseElement* item = m_items[i];
        const engine::Size& size = item->getContentSize();
        // With 3 columns, item 4 lands in row 1, column 1, both counted from 0.
        const int row = static_cast<int>(i) / m_columns, col = static_cast<int>(i) % m_columns;
        widths[col] = std::max(widths[col], size.width * item->getScaleX());
        heights[row] = std::max(heights[row], size.height * item->getScaleY());
    }
    // There is one gap fewer than there are columns or rows; empty ones still add their gap.
    float width = (m_columns - 1) * m_columnSpacing, height = (m_rows - 1) * m_rowSpacing;
    for (float w : widths) width += w;
    for (float h : heights) height += h;
    setContentSize(engine::Size(width, height));

    // y grows upwards, so the layout starts at the full height and moves down row by row.
    float y = height;
    size_t i = 0;
    for (int row = 0; row < m_rows && i < count; ++row) {
        float x = 0.0f;
        for (int col = 0; col < m_columns && i < count; ++col, ++i) {
            BaseElement* item = m_items[i];
            const engine::Vec2 anchor = item->getAnchorPointInPoints();
            // A position names the anchor point, so the scaled anchor offset is added to the
            // cell's corner. An item 40 wide with its anchor at 20 and scale 2 gets x + 40 and
            // spans x to x + 80.
            item->setPosition(
                engine::Vec2(x + anchor.x * item->getScaleX(), y - heights[row] + anchor.y * item->getScaleY()));
            x += widths[col] + m_columnSpacing;
        }
        y -= heights[row] + m_rowSpacing;
    }
}
