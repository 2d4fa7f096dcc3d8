/*
 * Checks the polygon type that holds collision vertices, and the fixed pool that lends such
 * polygons out. The polygon tests use local objects, while the pool is shared by the whole
 * process, so its tests must return whatever they take. The fixture does that through m_taken and
 * checks the free count before and after. It also captures the log, because a refused request is
 * reported there.
 */
#include "Base/Element/PolygonPool.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PolygonT, VertexAtCountsNegativeIndicesFromTheEndAndWrapsPastTheEndToZero)
{
    // With four vertices, -1 means 4 - 1 = 3 and -4 means 0. -5 is still negative after the
    // addition, so it falls back to 0, as 4 and 100 do.
    struct Case {
        int index;
        int expected;
    };
    const Case cases[] = {{0, 0}, {3, 3}, {-1, 3}, {-4, 0}, {4, 0}, {100, 0}, {-5, 0}, {-1000, 0}};
    PolygonT p;
    p.setVertexCount(4);
    for (int i = 0; i < 4; ++i) p.vertices[i] = engine::Vec2(static_cast<float>(i), 10.0f * i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(p.vertexAt(c.index), p.vertices[c.expected]);
    }
    PolygonT empty;
    EXPECT_EQ(empty.vertexAt(0), engine::Vec2::ZERO);
    EXPECT_EQ(empty.vertexAt(-1), engine::Vec2::ZERO);
}

TEST(PolygonT, SetVertexCountKeepsTheArrayForTheSameCountAndZeroesANewOne)
{
    PolygonT p;
    p.setVertexCount(4);
    p.vertices[2] = engine::Vec2(1, 1);
    // Kept to show that asking for the same count neither reallocates nor clears.
    engine::Vec2* before = p.vertices;
    p.setVertexCount(4);
    EXPECT_EQ(p.vertices, before);
    EXPECT_EQ(p.vertices[2], engine::Vec2(1, 1));
    // Vertex 2 held (1, 1), so finding zeros throughout shows that old values are not carried
    // over.
    p.setVertexCount(6);
    ASSERT_EQ(p.vertexCount, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p.vertices[i], engine::Vec2::ZERO);
    // A negative count is treated as zero, and the array is released.
    p.setVertexCount(-3);
    EXPECT_EQ(p.vertexCount, 0);
    EXPECT_EQ(p.vertices, nullptr);
}

TEST(PolygonT, DefaultSquareIsSixteenPointsAroundTheOrigin)
{
    const PolygonT& s = defaultCollisionSquare();
    ASSERT_EQ(s.vertexCount, 4);
    EXPECT_EQ(s.vertices[0], engine::Vec2(-8, -8));
    EXPECT_EQ(s.vertices[1], engine::Vec2(-8, 8));
    EXPECT_EQ(s.vertices[2], engine::Vec2(8, 8));
    EXPECT_EQ(s.vertices[3], engine::Vec2(8, -8));
}

class PolygonPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A polygon still out from elsewhere would make the counts below wrong, so the test stops
        // here.
        ASSERT_EQ(PolygonPool::freeCount(), PolygonPool::kCapacity);
        m_previousSink =
            engine::setLogSink([this](engine::LogLevel, const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override
    {
        // m_taken must list each polygon still held exactly once. The old sink must come back too,
        // since the lambda refers to this fixture.
        for (PolygonT* p : m_taken) PolygonPool::giveBack(p);
        engine::setLogSink(m_previousSink);
        EXPECT_EQ(PolygonPool::freeCount(), PolygonPool::kCapacity);
    }

    std::vector<PolygonT*> m_taken;
    std::vector<std::string> m_log;
    engine::LogSink m_previousSink;
};

TEST_F(PolygonPoolTest, The513thRequestIsRefusedAndLoggedOnceUntilAPolygonComesBack)
{
    for (int i = 0; i < PolygonPool::kCapacity; ++i) {
        PolygonT* p = PolygonPool::take(4);
        ASSERT_NE(p, nullptr) << i;
        EXPECT_FALSE(p->free);
        m_taken.push_back(p);
    }
    EXPECT_EQ(PolygonPool::freeCount(), 0);
    // Two refusals in a row, but a single log line.
    EXPECT_EQ(PolygonPool::take(4), nullptr);
    EXPECT_EQ(PolygonPool::take(3), nullptr);
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("PolygonPool"), std::string::npos);

    PolygonT* back = m_taken.back();
    // Taken off the list first, so that TearDown does not return it a second time.
    m_taken.pop_back();
    PolygonPool::giveBack(back);
    // The only free polygon has four vertices, so a request for five must resize it.
    PolygonT* again = PolygonPool::take(5);
    EXPECT_EQ(again, back);
    EXPECT_EQ(again->vertexCount, 5);
    m_taken.push_back(again);

    EXPECT_EQ(PolygonPool::take(4), nullptr);
    EXPECT_EQ(m_log.size(), 2u); // a new exhaustion is logged again
}

TEST_F(PolygonPoolTest, TakesAFreePolygonOfTheSameCountBeforeResizingAnother)
{
    PolygonT* first = PolygonPool::take(4);
    PolygonT* second = PolygonPool::take(4);
    m_taken = {first, second};
    // The first goes back as a triangle: a 4-vertex request passes over it
    // for a later 4-vertex polygon, a 3-vertex request takes it.
    PolygonPool::giveBack(first);
    // Resized while it lies free in the pool, through the pointer the test kept.
    first->setVertexCount(3);
    // Only the second is still on loan at this point.
    m_taken = {second};
    PolygonT* four = PolygonPool::take(4);
    EXPECT_NE(four, first);
    EXPECT_EQ(four->vertexCount, 4);
    PolygonT* three = PolygonPool::take(3);
    EXPECT_EQ(three, first);
    m_taken.push_back(four);
    m_taken.push_back(three);
}

} // namespace
