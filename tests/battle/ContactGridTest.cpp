#include "System/Battle/ContactGrid.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <vector>

namespace {

float uniform(float lo, float hi)
{
    return lo + static_cast<float>(drand48()) * (hi - lo);
}

// A collision rectangle of about the size, placed a little off the position
// as an anchor would.
engine::Rect around(const engine::Vec2& p, const engine::Size& size)
{
    return engine::Rect(p.x - size.width * uniform(0.2f, 0.8f), p.y - size.height * uniform(0.2f, 0.8f), size.width,
                        size.height);
}

// The grid answers exactly the members the plain broad test keeps, in
// ascending order, on layouts that spill outside the arena.
TEST(ContactGrid, AnswersExactlyTheMembersWithinReachInListOrder)
{
    srand48(1602);
    ContactGrid grid;
    grid.configure(engine::Rect(0, 0, 480, 800), 64);
    std::vector<int> answers;
    for (int layout = 0; layout < 40; ++layout) {
        int count = 1 + static_cast<int>(lrand48() % 300);
        std::vector<engine::Vec2> members(count);
        std::vector<engine::Size> sizes(count);
        std::vector<engine::Rect> rects(count);
        for (int i = 0; i < count; ++i) {
            members[i] = engine::Vec2(uniform(-200, 680), uniform(-200, 1000));
            sizes[i] = engine::Size(uniform(0, 80), uniform(0, 80));
            rects[i] = around(members[i], sizes[i]);
        }
        grid.reset(count);
        for (int i = 0; i < count; ++i) grid.insert(i, members[i], sizes[i], rects[i]);
        for (int q = 0; q < 50; ++q) {
            engine::Vec2 s(uniform(-300, 780), uniform(-300, 1100));
            engine::Size size(uniform(0, 120), uniform(0, 120));
            engine::Rect rect = around(s, size);
            ASSERT_TRUE(grid.query(s, size, rect, answers));
            std::vector<int> expected;
            for (int i = 0; i < count; ++i) {
                if (ContactGrid::withinReach(s, size, members[i], sizes[i]) && rect.intersectsRect(rects[i]))
                    expected.push_back(i);
            }
            ASSERT_EQ(answers, expected) << "layout " << layout << " query " << q;
        }
    }
}

TEST(ContactGrid, NonFiniteValuesNeverHideAMember)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ContactGrid grid;
    grid.configure(engine::Rect(0, 0, 480, 800), 64);
    const engine::Size one(1, 1);
    const engine::Rect box(nan, nan, 1, 1); // meets every rectangle, as NaN compares
    grid.reset(3);
    grid.insert(0, engine::Vec2(nan, 100), one, box);
    grid.insert(1, engine::Vec2(inf, 100), one, box);
    grid.insert(2, engine::Vec2(100, 100), one, box);
    std::vector<int> answers;
    // A NaN offset does not separate, as in the plain test: the NaN member
    // is answered everywhere, the infinite one nowhere finite.
    ASSERT_TRUE(grid.query(engine::Vec2(100, 100), one, box, answers));
    EXPECT_EQ(answers, (std::vector<int>{0, 2}));
    ASSERT_TRUE(grid.query(engine::Vec2(1e30f, 100), one, box, answers));
    EXPECT_EQ(answers, (std::vector<int>{0}));
    answers = {7};
    EXPECT_FALSE(grid.query(engine::Vec2(nan, 0), one, box, answers));
    EXPECT_FALSE(grid.query(engine::Vec2(0, 0), engine::Size(inf, 1), box, answers));
    EXPECT_EQ(answers, (std::vector<int>{7}));
    // A filed size that is not finite turns the grid off for the record.
    grid.insert(2, engine::Vec2(100, 100), engine::Size(nan, 1), box);
    EXPECT_FALSE(grid.query(engine::Vec2(100, 100), one, box, answers));
}

TEST(ContactGrid, SizedOnceThenFillingAndQueryingDoNotGrow)
{
    ContactGrid grid;
    grid.configure(engine::Rect(0, 0, 480, 800), 64);
    EXPECT_EQ(grid.cols(), 8);
    EXPECT_EQ(grid.rows(), 13);
    grid.reset(200);
    int growths = grid.growthCount();
    for (int frame = 0; frame < 10; ++frame) {
        grid.reset(150 + frame * 5);
        for (int i = 0; i < 150; ++i)
            grid.insert(i, engine::Vec2(i * 3.0f, i * 5.0f), engine::Size(8, 8),
                        engine::Rect(i * 3.0f, i * 5.0f, 8, 8));
    }
    EXPECT_EQ(grid.growthCount(), growths);

    // A huge arena gets larger cells rather than a huge table.
    grid.configure(engine::Rect(0, 0, 1e6f, 1e6f), 1);
    EXPECT_LE(grid.cols() * grid.rows(), ContactGrid::kMaxCells);
}

} // namespace
