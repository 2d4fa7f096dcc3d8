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
    m_sizesFinite = true;
    m_entryCount = 0;
    if (count > static_cast<int>(m_members.size())) {
        // Grow with room to spare, so a population that creeps up does not
        // reallocate every frame; most rectangles cover one to four cells.
        size_t room = static_cast<size_t>(count) + static_cast<size_t>(count) / 2 + 16;
        m_members.resize(room);
        m_entries.resize(std::max(m_entries.size(), room * 4));
        m_marks.assign((room + 63) / 64, 0u);
        ++m_growths;
    }
}

void ContactGrid::file(int cell, int index)
{
    if (m_entryCount == static_cast<int>(m_entries.size())) {
        m_entries.resize(m_entries.size() + m_entries.size() / 2 + 64);
        ++m_growths;
    }
    Entry& e = m_entries[static_cast<size_t>(m_entryCount)];
    e.member = index;
    e.next = m_heads[static_cast<size_t>(cell)];
    m_heads[static_cast<size_t>(cell)] = m_entryCount++;
}

void ContactGrid::insert(int index, const engine::Vec2& position, const engine::Size& minSize, const engine::Rect& rect)
{
    Filed& f = m_members[static_cast<size_t>(index)];
    f.position = position;
    f.size = minSize;
    f.rect = rect;
    if (!std::isfinite(minSize.width) || !std::isfinite(minSize.height)) m_sizesFinite = false;
    const float x0 = rect.getMinX(), x1 = rect.getMaxX(), y0 = rect.getMinY(), y1 = rect.getMaxY();
    // (A rectangle of negative size still meets others: tried by every query.)
    if (!(x0 <= x1) || !(y0 <= y1)) {
        f.next = m_unplaced;
        m_unplaced = index;
        f.col0 = f.row0 = -1;
        return;
    }
    f.col0 = cellColumn(x0);
    f.row0 = cellRow(y0);
    const int c1 = cellColumn(x1), r1 = cellRow(y1);
    for (int r = f.row0; r <= r1; ++r)
        for (int c = f.col0; c <= c1; ++c) file(r * m_cols + c, index);
}

bool ContactGrid::withinReach(const engine::Vec2& s, const engine::Size& sSize, const engine::Vec2& p,
                              const engine::Size& pSize)
{
    engine::Vec2 d = p - s;
    engine::Size sum = sSize + pSize;
    float reach = std::max(sum.width, sum.height);
    return !(std::fabs(d.x) > reach || std::fabs(d.y) > reach);
}

void ContactGrid::consider(int index, const engine::Vec2& center, const engine::Size& minSize, const engine::Rect& rect)
{
    const Filed& f = m_members[static_cast<size_t>(index)];
    if (withinReach(center, minSize, f.position, f.size) && rect.intersectsRect(f.rect))
        m_marks[index >> 6] |= uint64_t(1) << (index & 63);
}

bool ContactGrid::query(const engine::Vec2& center, const engine::Size& minSize, const engine::Rect& rect,
                        std::vector<int>& out)
{
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(minSize.width) ||
        !std::isfinite(minSize.height) || !m_sizesFinite)
        return false;
    out.clear();
    // A member whose rectangle meets this one is filed in a cell this one
    // covers; it is tested in the first cell both cover (the common part's
    // lower left corner), once. A rectangle of negative size meets those
    // that span it, and one that is not a number meets every rectangle.
    int c0 = 0, c1 = m_cols - 1, r0 = 0, r1 = m_rows - 1;
    const float x0 = rect.getMinX(), x1 = rect.getMaxX(), y0 = rect.getMinY(), y1 = rect.getMaxY();
    if (!std::isnan(x0) && !std::isnan(x1)) {
        c0 = cellColumn(std::min(x0, x1));
        c1 = cellColumn(std::max(x0, x1));
    }
    if (!std::isnan(y0) && !std::isnan(y1)) {
        r0 = cellRow(std::min(y0, y1));
        r1 = cellRow(std::max(y0, y1));
    }
    int lowest = INT32_MAX, highest = -1;
    auto note = [&](int i) {
        lowest = std::min(lowest, i);
        highest = std::max(highest, i);
        consider(i, center, minSize, rect);
    };
    for (int r = r0; r <= r1; ++r) {
        const int* row = &m_heads[static_cast<size_t>(r) * m_cols];
        for (int c = c0; c <= c1; ++c) {
            for (int e = row[c]; e >= 0;) {
                const Entry& entry = m_entries[static_cast<size_t>(e)];
                const Filed& f = m_members[static_cast<size_t>(entry.member)];
                if (std::max(f.col0, c0) == c && std::max(f.row0, r0) == r) note(entry.member);
                e = entry.next;
            }
        }
    }
    for (int i = m_unplaced; i >= 0; i = m_members[static_cast<size_t>(i)].next) note(i);
    // The marked members in list order; the words are cleared on the way.
    for (int w = lowest >> 6; highest >= 0 && w <= (highest >> 6); ++w) {
        uint64_t bits = m_marks[w];
        m_marks[w] = 0u;
        while (bits) {
            int bit = __builtin_ctzll(bits);
            out.push_back(w * 64 + bit);
            bits &= bits - 1;
        }
    }
    return true;
}
