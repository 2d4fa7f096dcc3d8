#pragma once
// Broad phase of the contact pass: a uniform grid over the arena. The members
// of one contact-group record are filed by their collision rectangle, in
// every cell it covers, with their position and minimum collision size (a
// flat array per record and pass). A query for an element visits the cells
// its own rectangle covers and answers, in list order, the members that
// pass the pass's broad test against it (both offsets at most the larger of
// the summed sizes) and whose rectangle meets its own, computed the same way
// from the values filed; the pass then runs its full test on each answer.
// Members answered are exactly those that can touch the element, so the
// pass asks nothing of the others. Two rectangles that meet share a cell: a
// member is tested once, in the cell of the lower left corner of the two
// rectangles' common part, so one long member (a laser) costs only the
// queries that reach its cells.
// Rectangles outside the arena fall in the border cells, and a member whose
// rectangle is not a number (or of negative size) is tested by every query,
// so the grid never hides a pair the plain test would keep.
//
// Storage is sized by configure() (once per stage) and by the largest record
// filed since; filling and querying then allocate nothing.

#include <cstdint>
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
    void insert(int index, const engine::Vec2& position, const engine::Size& minSize, const engine::Rect& rect);
    // Replaces `out` by the members within reach of an element at `center`
    // of minimum size `minSize` whose rectangles meet `rect`, in ascending
    // order. False, with `out` untouched, when the element's position or
    // size or a filed size is not finite: the caller then tries every member.
    bool query(const engine::Vec2& center, const engine::Size& minSize, const engine::Rect& rect,
               std::vector<int>& out);

    // The broad test itself: both offsets of p from s within the larger of
    // the summed sizes (a NaN offset does not separate).
    static bool withinReach(const engine::Vec2& s, const engine::Size& sSize, const engine::Vec2& p,
                            const engine::Size& pSize);

    int cols() const { return m_cols; }
    int rows() const { return m_rows; }
    // Times the member storage had to grow (a probe for tests: steady battle
    // frames must leave it unchanged).
    int growthCount() const { return m_growths; }

    static constexpr int kMaxCells = 4096;

private:
    int cellColumn(float x) const;
    int cellRow(float y) const;
    void consider(int index, const engine::Vec2& center, const engine::Size& minSize, const engine::Rect& rect);
    void file(int cell, int index);

    struct Filed {
        engine::Vec2 position;
        engine::Size size;
        engine::Rect rect;
        int col0, row0; // the first cell its rectangle covers
        int next;       // next unplaced member
    };
    struct Entry {
        int member;
        int next; // next entry of the same cell
    };

    engine::Vec2 m_origin;
    float m_cellSize = 0.0f;
    int m_cols = 0;
    int m_rows = 0;
    std::vector<int> m_heads; // first entry of each cell, -1 when empty
    std::vector<Filed> m_members;
    std::vector<Entry> m_entries; // a member in each cell its rectangle covers
    int m_entryCount = 0;
    std::vector<uint64_t> m_marks; // answers of the running query, one bit per member
    int m_unplaced = -1;           // members whose rectangle is not a number or negative
    bool m_sizesFinite = true;     // every filed size is finite
    int m_growths = 0;
};
