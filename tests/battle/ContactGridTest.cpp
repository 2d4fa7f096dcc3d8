#include "System/Battle/ContactGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

float uniform(float lo, float hi) { return lo + static_cast<float>(drand48()) * (hi - lo); }

bool withinReach(const engine::Vec2& s, const engine::Vec2& p, float reach)
{
    engine::Vec2 d = p - s;
    return !(std::fabs(d.x) > reach || std::fabs(d.y) > reach);
}

// Every member the plain broad test keeps is answered by the grid, in
// ascending order, on layouts that spill outside the arena.
TEST(ContactGrid, AnswersEveryMemberWithinReachInListOrder)
{
    srand48(1602);
    ContactGrid grid;
    grid.configure(engine::Rect(0, 0, 480, 800), 64);
    std::vector<int> answers;
    for (int layout = 0; layout < 40; ++layout) {
        int count = 1 + static_cast<int>(lrand48() % 300);
        std::vector<engine::Vec2> members(count);
        for (engine::Vec2& m : members) m = engine::Vec2(uniform(-200, 680), uniform(-200, 1000));
        grid.reset(count);
        for (int i = 0; i < count; ++i) grid.insert(i, members[i]);
        for (int q = 0; q < 50; ++q) {
            engine::Vec2 s(uniform(-300, 780), uniform(-300, 1100));
            float reach = uniform(0, 150);
            ASSERT_TRUE(grid.query(s, reach, answers));
            for (size_t k = 1; k < answers.size(); ++k) ASSERT_LT(answers[k - 1], answers[k]);
            std::vector<int> kept;
            for (int i : answers) {
                if (withinReach(s, members[i], reach)) kept.push_back(i);
            }
            std::vector<int> expected;
            for (int i = 0; i < count; ++i) {
                if (withinReach(s, members[i], reach)) expected.push_back(i);
            }
            ASSERT_EQ(kept, expected) << "layout " << layout << " query " << q;
        }
    }
}

TEST(ContactGrid, NonFiniteValuesNeverHideAMember)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ContactGrid grid;
    grid.configure(engine::Rect(0, 0, 480, 800), 64);
    grid.reset(3);
    grid.insert(0, engine::Vec2(nan, 10));
    grid.insert(1, engine::Vec2(inf, 10));
    grid.insert(2, engine::Vec2(100, 100));
    std::vector<int> answers;
    ASSERT_TRUE(grid.query(engine::Vec2(100, 100), 1, answers));
    EXPECT_EQ(answers, (std::vector<int>{0, 2}));   // the NaN member is answered everywhere
    ASSERT_TRUE(grid.query(engine::Vec2(1e30f, 10), 1, answers));
    EXPECT_EQ(answers, (std::vector<int>{0, 1}));
    answers = {7};
    EXPECT_FALSE(grid.query(engine::Vec2(nan, 0), 1, answers));
    EXPECT_FALSE(grid.query(engine::Vec2(0, 0), inf, answers));
    EXPECT_EQ(answers, (std::vector<int>{7}));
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
        for (int i = 0; i < 150; ++i) grid.insert(i, engine::Vec2(i * 3.0f, i * 5.0f));
    }
    EXPECT_EQ(grid.growthCount(), growths);

    // A huge arena gets larger cells rather than a huge table.
    grid.configure(engine::Rect(0, 0, 1e6f, 1e6f), 1);
    EXPECT_LE(grid.cols() * grid.rows(), ContactGrid::kMaxCells);
}

} // namespace
