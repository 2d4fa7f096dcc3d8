#include "System/Battle/ContactGrid.h"

#include <algorithm>
#include <cmath>

void ContactGrid::configure(const engine::Rect& arena, float cellSize)
{
    float width = std::isfinite(arena.size.width) && arena.size.width > 0.0f ? arena.size.width : 1.0f;
    float height = std::isfinite(arena.size.height) && arena.size.height > 0.0f ? arena.size.height : 1.0f;
    if (!std::isfinite(cellSize) || cellSize <= 0.0f) cellSize = 64.0f;
    // Larger cells when the arena would need more than the cap.
    while (std::ceil(width / cellSize) * std::ceil(height / cellSize) > kMaxCells) cellSize *= 2.0f;
    m_origin = engine::Vec2(std::isfinite(arena.origin.x) ? arena.origin.x : 0.0f,
                            std::isfinite(arena.origin.y) ? arena.origin.y : 0.0f);
    m_cellSize = cellSize;
    m_cols = std::max(1, static_cast<int>(std::ceil(width / cellSize)));
    m_rows = std::max(1, static_cast<int>(std::ceil(height / cellSize)));
    m_heads.assign(static_cast<size_t>(m_cols) * m_rows, -1);
    m_unplaced = -1;
}

int ContactGrid::cellColumn(float x) const
{
    // Clamped as a float first, so infinities land in the border cells; the
    // clamp is monotone, so offsets within the reach stay within the range.
    float c = std::floor((x - m_origin.x) / m_cellSize);
    c = std::min(std::max(c, 0.0f), static_cast<float>(m_cols - 1));
    return static_cast<int>(c);
}

int ContactGrid::cellRow(float y) const
{
    float r = std::floor((y - m_origin.y) / m_cellSize);
    r = std::min(std::max(r, 0.0f), static_cast<float>(m_rows - 1));
    return static_cast<int>(r);
}

void ContactGrid::reset(int count)
{
    std::fill(m_heads.begin(), m_heads.end(), -1);
    m_unplaced = -1;
    if (count > static_cast<int>(m_next.size())) {
        // Grow with room to spare, so a population that creeps up does not
        // reallocate every frame.
        m_next.resize(static_cast<size_t>(count) + static_cast<size_t>(count) / 2 + 16);
        ++m_growths;
    }
}

void ContactGrid::insert(int index, const engine::Vec2& position)
{
    if (std::isnan(position.x) || std::isnan(position.y)) {
        m_next[index] = m_unplaced;
        m_unplaced = index;
        return;
    }
    int& head = m_heads[static_cast<size_t>(cellRow(position.y)) * m_cols + cellColumn(position.x)];
    m_next[index] = head;
    head = index;
}

bool ContactGrid::query(const engine::Vec2& center, float reach, std::vector<int>& out) const
{
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(reach)) return false;
    if (reach < 0.0f) reach = 0.0f;
    out.clear();
    // A margin beyond the reach covers the rounding of the caller's offsets;
    // extra answers cost a test, missing ones would lose a contact.
    float rx = reach + 1.0f + 1e-4f * (std::fabs(center.x) + reach);
    float ry = reach + 1.0f + 1e-4f * (std::fabs(center.y) + reach);
    int c0 = cellColumn(center.x - rx);
    int c1 = cellColumn(center.x + rx);
    int r0 = cellRow(center.y - ry);
    int r1 = cellRow(center.y + ry);
    for (int r = r0; r <= r1; ++r) {
        const int* row = &m_heads[static_cast<size_t>(r) * m_cols];
        for (int c = c0; c <= c1; ++c) {
            for (int i = row[c]; i >= 0; i = m_next[i]) out.push_back(i);
        }
    }
    for (int i = m_unplaced; i >= 0; i = m_next[i]) out.push_back(i);
    std::sort(out.begin(), out.end());
    return true;
}
