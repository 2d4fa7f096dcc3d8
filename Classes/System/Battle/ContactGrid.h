#pragma once
// Broad phase of the contact pass: a uniform grid over the arena. The members
// of one contact-group record are filed by position, one cell each; a query
// returns, in list order, every member whose cell lies within a square reach
// of a point, so every member passing the pass's broad test (both offsets at
// most the reach) is among the answers. Positions outside the arena fall in
// the border cells, and a member whose position is not a number is answered
// to every query, so the grid never hides a pair the plain test would keep.
//
// Storage is sized by configure() (once per stage) and by the largest record
// filed since; filling and querying then allocate nothing.

#include <vector>

#include "engine/math/Vec2.h"

class ContactGrid {
public:
    // Lays the grid over `arena` with square cells of `cellSize` points
    // (at most kMaxCells cells; larger cells are used when more would be
    // needed). Allocates; call once per stage.
    void configure(const engine::Rect& arena, float cellSize);
    bool isConfigured() const { return m_cols > 0; }

    // Empties the grid and makes room for members 0 to count - 1.
    void reset(int count);
    // Files member `index` (0 <= index < the count given to reset).
    void insert(int index, const engine::Vec2& position);
    // Replaces `out` by the members filed in the cells within `reach` of
    // `center`, plus those without a cell, in ascending order. False, with
    // `out` untouched, when the centre or the reach is not finite: the caller
    // then tries every member.
    bool query(const engine::Vec2& center, float reach, std::vector<int>& out) const;

    int cols() const { return m_cols; }
    int rows() const { return m_rows; }
    // Times the member storage had to grow (a probe for tests: steady battle
    // frames must leave it unchanged).
    int growthCount() const { return m_growths; }

    static constexpr int kMaxCells = 4096;

private:
    int cellColumn(float x) const;
    int cellRow(float y) const;

    engine::Vec2 m_origin;
    float m_cellSize = 0.0f;
    int m_cols = 0;
    int m_rows = 0;
    std::vector<int> m_heads;     // first member of each cell, -1 when empty
    std::vector<int> m_next;      // next member of the same cell
    int m_unplaced = -1;          // members whose position is not a number
    int m_growths = 0;
};
