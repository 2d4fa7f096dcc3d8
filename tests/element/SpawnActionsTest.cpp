// Spawn actions: what each pattern creates, where and facing which way, when
// (t = (i + 1) / total), with which random draws; the creation marker; refused
// and impossible creations.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "AttractSupport.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/App/Random.h"
#include "Base/Element/Actions/SequenceActions.h"
#include "Base/Element/Actions/SpawnActions.h"
#include "engine/platform/Log.h"

namespace {

using engine::Vec2;

// Random draws handed out in order (0 once they run out, which a test notices).
std::deque<long> g_draws;
int g_missingDraws = 0;
long scriptedDraw()
{
    if (g_draws.empty()) {
        ++g_missingDraws;
        return 0;
    }
    long v = g_draws.front();
    g_draws.pop_front();
    return v;
}

class SpawnTest : public AttractTest {
protected:
    void SetUp() override
    {
        AttractTest::SetUp();
        static bool loaded = false;
        if (!loaded) {
            loaded = true;
            rapidjson::Document doc;
            doc.Parse(R"j([{"c_name": "sp/a"}, {"c_name": "sp/b"}, {"c_name": "sp/c"}])j");
            GameData::getInstance()->addElementGroup("sp", "spawn_test", doc);
        }
        creator = make();
        creator->setPosition(100.0f, 200.0f);
        creator->setDirection(90.0f);
        frames(1);
        g_draws.clear();
        g_missingDraws = 0;
    }
    void TearDown() override
    {
        Random::setSource(nullptr);
        engine::setLogSink(nullptr);
        EXPECT_EQ(g_missingDraws, 0) << "more random draws than the test scripted";
        AttractTest::TearDown();
    }
    static void drawsAre(std::initializer_list<long> draws)
    {
        g_draws.assign(draws);
        Random::setSource(&scriptedDraw);
    }
    // The elements the creator has made so far, in creation order.
    std::vector<BaseElement*> created() const
    {
        const std::vector<BaseElement*>* owned = creator->getOwnedElements();
        return owned ? *owned : std::vector<BaseElement*>();
    }
    std::vector<float> directions() const
    {
        std::vector<float> out;
        for (BaseElement* e : created()) out.push_back(e->getDirection());
        return out;
    }
    std::vector<Vec2> offsets() const
    {
        std::vector<Vec2> out;
        for (BaseElement* e : created()) out.push_back(e->getPosition() - creator->getPosition());
        return out;
    }
    void clear()
    {
        for (BaseElement* e : created()) e->RemoveSelf();
        frames(1);
    }

    BaseElement* creator = nullptr;
};

TEST_F(SpawnTest, DivergentFansOfDirections)
{
    struct Case {
        const char* script;
        std::vector<float> directions; // the creator faces 90, the created elements take that over
    } cases[] = {
        {"createInWorld(0, sp/a, divergent, 5, -30, 30, 0)", {60, 75, 90, 105, 120}},
        {"createInWorld(0, sp/a, divergent, 4, 0, 10)", {90, 93, 96, 99}}, // step 10 / 3 = 3
        {"createInWorld(0, sp/a, divergent, 1, -5, 0)", {88}},             // (-5 + 0) / 2 = -2
        {"createInWorld(0, sp/a, divergent, 0, -30, 30)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        run(creator, c.script);
        frames(1);
        EXPECT_EQ(directions(), c.directions);
        for (const Vec2& at : offsets()) EXPECT_EQ(at, Vec2(0, 0));
        clear();
    }
}

TEST_F(SpawnTest, DivergentOnAnArcAndWithOffsets)
{
    // Radius 100: the centre lies 100 behind the middle direction; each
    // element sits on the circle at its own angle, the middle one at the
    // creation point.
    run(creator, "createInWorld(0, sp/a, divergent, 5, -30, 30, 100)");
    frames(1);
    const std::vector<Vec2> at = offsets();
    ASSERT_EQ(at.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        double a = (60.0 + 15.0 * i) * M_PI / 180.0;
        EXPECT_NEAR(at[i].x, 100.0 * std::cos(a), 1e-3);
        EXPECT_NEAR(at[i].y, -100.0 + 100.0 * std::sin(a), 1e-3);
    }
    clear();

    // One element on a radius: pushed back along the middle direction.
    run(creator, "createInWorld(0, sp/a, divergent, 1, 0, 0, 50, 3, 4)");
    frames(1);
    ASSERT_EQ(offsets().size(), 1u);
    EXPECT_NEAR(offsets()[0].x, 3.0f, 1e-4f);
    EXPECT_NEAR(offsets()[0].y, -46.0f, 1e-4f);
    clear();

    // Offset pairs, the last one cut short (its y is 0), taken in turn.
    run(creator, "createInWorld(0, sp/a, divergent, 3, 0, 20, 0, 10, 5, 20)");
    frames(1);
    EXPECT_EQ(offsets(), (std::vector<Vec2>{{10, 5}, {20, 0}, {10, 5}}));
}

TEST_F(SpawnTest, ElementIIsCreatedOnTheFirstStepThatReachesItsShare)
{
    // Steps of 1/8 s over 1 s: t = 0, 1/8, ..., 1.
    run(creator, "createInWorld(1, sp/a, divergent, 3, 0, 20)");
    std::vector<int> counts;
    for (int step = 0; step < 9; ++step) {
        director()->stepFrame(0.125f);
        counts.push_back(static_cast<int>(created().size()));
    }
    // Created when t reaches 1/3, 2/3 and 1.
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 3}));
    EXPECT_EQ(creator->getNumberOfRunningActions(), 0u);
    clear();

    // The plain create makes its one element on the first step and lasts its duration.
    run(creator, "createInWorld(2, sp/a)");
    director()->stepFrame(0.25f);
    EXPECT_EQ(created().size(), 1u);
    for (int step = 1; step < 8; ++step) director()->stepFrame(0.25f);
    EXPECT_EQ(creator->getNumberOfRunningActions(), 1u);
    director()->stepFrame(0.25f);
    EXPECT_EQ(creator->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(created().size(), 1u);
}

TEST_F(SpawnTest, ColumnsAndGrids)
{
    struct Case {
        const char* script;
        std::vector<float> xOffsets;
        std::vector<float> directions;
    } cases[] = {
        {"createInWorld(0, sp/a, multilineV, 3, 20)", {-20, 0, 20}, {90, 90, 90}},
        {"createInWorld(0, sp/a, multilineV, 4, 20)", {-30, -10, 10, 30}, {90, 90, 90, 90}},
        {"createInWorld(0, sp/a, multilineV, 1, 20)", {0}, {90}},
        {"createInWorld(0, sp/a, grid, 1, 0, 90)", {0}, {135}},
        {"createInWorld(0, sp/a, grid, 3, 0, 90)", {0, 0, 0}, {90, 135, 180}},
        {"createInWorld(0, sp/a, grid, 2, -10.5, 10.5)", {0, 0}, {79.5f, 100.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        run(creator, c.script);
        frames(1);
        std::vector<float> xs;
        for (const Vec2& at : offsets()) {
            xs.push_back(at.x);
            EXPECT_EQ(at.y, 0.0f);
        }
        EXPECT_EQ(xs, c.xOffsets);
        EXPECT_EQ(directions(), c.directions);
        clear();
    }
}

TEST_F(SpawnTest, OffsetGroupsStepAndReshuffleOnEveryStart)
{
    run(creator, "createInWorld(0, [sp/a:first;sp/b;sp/c], offsetGroup, 10, -5)");
    frames(1);
    std::vector<std::string> names;
    for (BaseElement* e : created()) names.push_back(e->getCName());
    EXPECT_EQ(names, (std::vector<std::string>{"sp/a", "sp/b", "sp/c"}));
    EXPECT_EQ(created()[0]->getIName(), "first");
    EXPECT_EQ(offsets(), (std::vector<Vec2>{{0, 0}, {10, -5}, {20, -10}}));
    clear();

    // Draws 1, 1: b (1 of a, b, c), then c (1 of a, c), then a. The next run
    // reorders that order: draws 2, 0 give a (2 of b, c, a), then b.
    drawsAre({1, 1, 2, 0});
    engine::Action* action = build(creator, "createInWorld(0, [sp/a;sp/b;sp/c], offsetGroup, 0, 0, 1)");
    action->retain();
    std::vector<std::vector<std::string>> orders;
    for (int run = 0; run < 2; ++run) {
        creator->runAction(action);
        frames(1);
        orders.emplace_back();
        for (BaseElement* e : created()) orders.back().push_back(e->getCName());
        clear();
    }
    action->release();
    EXPECT_EQ(orders[0], (std::vector<std::string>{"sp/b", "sp/c", "sp/a"}));
    EXPECT_EQ(orders[1], (std::vector<std::string>{"sp/a", "sp/b", "sp/c"}));

    // An empty list with shuffle on stays empty and draws nothing.
    Param shuffle;
    shuffle.valid = shuffle.parse("1");
    auto* empty = CCOffsetGroupCreateIn::create(0.0f, {}, {Param(), Param(), shuffle}, {}, "world");
    creator->runAction(empty);
    frames(1);
    EXPECT_TRUE(created().empty());
}

TEST_F(SpawnTest, RatioGroupsPickByTheirRates)
{
    struct Case {
        const char* script;
        long roll; // the start's draw; its value mod 100 is the roll
        std::vector<std::string> created;
    } cases[] = {
        {"createInWorld(0, [sp/a;sp/b], ratioGroup, [30;70])", 29, {"sp/a"}},
        {"createInWorld(0, [sp/a;sp/b], ratioGroup, [30;70])", 130, {"sp/b"}},
        {"createInWorld(0, [sp/a;sp/b], ratioGroup, [30;70])", 99, {"sp/b"}},
        {"createInWorld(0, [sp/a;sp/b], ratioGroup, [30;70], [3;2])", 40, {"sp/b", "sp/b"}},
        {"createInWorld(0, [sp/a;sp/b], ratioGroup, [30;70], [3])", 40, {"sp/b"}}, // no count: 1
        {"createInWorld(0, [sp/a;sp/b], ratioGroup, [30;20])", 49, {"sp/b"}},
        {"createInWorld(0, [sp/a;sp/b], ratioGroup, [30;20])", 50, {}}, // past the rates
        {"createInWorld(0, [sp/a], ratioGroup, [30;70])", 50, {}},      // no second reference
        // No rate at all: every reference, each its count.
        {"createInWorld(0, [sp/a;sp/b], ratioGroup, [], [2;1])", 0, {"sp/a", "sp/a", "sp/b"}},
        {"createInWorld(0, [sp/a;sp/b], ratioGroup, [], [1;1;4])", 0, {"sp/a", "sp/b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.script << " rolling " << c.roll);
        drawsAre({c.roll});
        run(creator, c.script);
        frames(1);
        std::vector<std::string> names;
        for (BaseElement* e : created()) names.push_back(e->getCName());
        EXPECT_EQ(names, c.created);
        EXPECT_TRUE(g_draws.empty());
        clear();
    }
}

TEST_F(SpawnTest, ExplodeStylesDrawJitterSpeedAndDirectionInThatOrder)
{
    struct Case {
        const char* style;
        std::initializer_list<long> draws; // after the ratio roll
        Vec2 jitter;
        float speed, direction;
    } cases[] = {
        {"explodeA", {130, 75, 7, 400}, {-20, 25}, 6, 40}, {"explodeB", {0, 99, 7, 359}, {-50, 49}, 4, 359},
        {"explodeC", {50, 50, 8, 13}, {0, 0}, 4, 350},     {"explodeD", {250, 10, 3}, {-50, -65}, 5, 90},
        {"explodeE", {12, 100}, {0, 0}, 4, 235},           {"none", {}, {0, 0}, 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        g_draws.assign({0});
        g_draws.insert(g_draws.end(), c.draws.begin(), c.draws.end());
        Random::setSource(&scriptedDraw);
        run(creator, std::string("createInWorld(0, [sp/a], ratioGroup, [100], [1], ") + c.style + ")");
        frames(1);
        ASSERT_EQ(created().size(), 1u);
        EXPECT_EQ(offsets()[0], c.jitter);
        EXPECT_EQ(created()[0]->getVelocity(), c.speed);
        EXPECT_EQ(created()[0]->getDirection(), c.direction);
        EXPECT_TRUE(g_draws.empty());
        clear();
    }
}

TEST_F(SpawnTest, TheCreationMarkerIsTheActionsTag)
{
    // The interpreter tags a script list's actions with the creator's user data.
    auto* marker = BaseElement::create();
    creator->setUserObject(marker);
    Script script;
    ASSERT_TRUE(script.parse("createInWorld(0, sp/a, multilineV, 2, 10)"));
    engine::Action* list = creator->createActionFromScripts({script}, 1, nullptr, 0);
    ASSERT_NE(list, nullptr);
    creator->runAction(list);
    frames(1);
    ASSERT_EQ(created().size(), 2u);
    for (BaseElement* e : created()) EXPECT_EQ(e->getUserObject(), marker);
    clear();

    // A tag that names nothing of the creator's is not handed on.
    engine::Action* stray = build(creator, "createInWorld(0, sp/a)");
    stray->setTag(12345);
    creator->runAction(stray);
    frames(1);
    ASSERT_EQ(created().size(), 1u);
    EXPECT_EQ(created()[0]->getUserObject(), nullptr);
    clear();
    creator->setUserObject(nullptr);
}

TEST_F(SpawnTest, RefusedAndImpossibleCreations)
{
    std::vector<std::string> errors;
    engine::setLogSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    // "target" without a target: the refused position is used up and the
    // step stops there; over a duration every position is tried in turn.
    auto* refused = run<CCCreateIn>(creator, "createInTarget(0, sp/a, divergent, 3, 0, 20)");
    refused->retain();
    frames(1);
    EXPECT_EQ(refused->getCreatedCount(), 1);
    EXPECT_EQ(creator->getNumberOfRunningActions(), 0u);
    refused->release();
    refused = run<CCCreateIn>(creator, "createInTarget(0.5, sp/a, divergent, 3, 0, 20)");
    refused->retain();
    frames(40);
    EXPECT_EQ(refused->getCreatedCount(), 3);
    EXPECT_TRUE(created().empty());
    refused->release();

    // No such data: logged once when built; no position is used up.
    auto* missing = run<CCCreateIn>(creator, "createInWorld(1, sp/missing, divergent, 3, 0, 20)");
    missing->retain();
    frames(70);
    EXPECT_EQ(missing->getCreatedCount(), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("sp/missing"), std::string::npos);
    missing->release();

    // On a node that is not an element there is no creator.
    engine::Node* plain = engine::Node::create();
    world->addChild(plain);
    engine::Action* orphan = build(creator, "createInWorld(0, sp/a)");
    plain->runAction(orphan);
    frames(1);
    EXPECT_TRUE(created().empty());
}

TEST_F(SpawnTest, ARepeatedSpawnMakesItsFullSetOnEveryRunWithItsInitParams)
{
    engine::Action* once = build(creator, "createInWorld(0, sp/a, multilineV, 2, 10, x+=7)");
    ASSERT_NE(once, nullptr);
    auto* spawn = dynamic_cast<engine::FiniteTimeAction*>(once);
    auto* delay = CCDelayTimeEx::create(0.05f);
    creator->runAction(CCRepeatEx::create(CCSequenceEx::createWithTwoActions(spawn, delay), 3));
    frames(20);
    std::vector<float> xs;
    for (const Vec2& at : offsets()) xs.push_back(at.x);
    EXPECT_EQ(xs, (std::vector<float>{2, 12, 2, 12, 2, 12}));
}

} // namespace
