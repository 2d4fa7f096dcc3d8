// Movement actions, step by step: one director frame is one action step at
// dt = 1/60 (the action manager runs first in the frame).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Base/Element/Actions/MoveActions.h"
#include "Base/Element/Actions/SequenceActions.h"
#include "engine/actions/ActionInterval.h"
#include "support/ElementFixture.h"

namespace {

class MoveTest : public ElementTest {
protected:
    // Runs the action and records the element's x after each of `steps` frames
    // and whether the action was still running then.
    static void run(BaseElement* e, engine::Action* a, int steps, std::vector<float>& xs, std::vector<bool>& running)
    {
        e->runAction(a);
        for (int i = 0; i < steps; ++i) {
            frames(1);
            xs.push_back(e->getPositionX());
            running.push_back(e->getNumberOfRunningActions() > 0);
        }
    }
};

TEST_F(MoveTest, MoveStepsStartFrameAndFrameCount)
{
    struct Case {
        const char* label;
        std::vector<std::string> args; // duration, speed, acceleration, angle, start frame, frame count
        std::vector<float> xs;         // after each step
        int steps;                     // steps until done
    } cases[] = {
        {"duration 0: one displacement", {"0", "2"}, {2, 2, 2}, 1},
        {"start 3, count 10: grows after steps 0..3",
         {"0.1", "1", "1", "0", "3", "10"},
         {1, 3, 6, 10, 15, 20, 25, 25},
         7},
        {"start 0, count 0: grows once", {"0.1", "1", "2", "0", "0", "0"}, {1, 4, 7, 10, 13, 16, 19, 19}, 7},
        {"start 2, count -5: never grows", {"0.05", "1", "1", "0", "2", "-5"}, {1, 2, 3, 4, 4}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BaseElement* e = make();
        std::vector<float> xs;
        std::vector<bool> running;
        run(e, command(e, "move", c.args), static_cast<int>(c.xs.size()), xs, running);
        EXPECT_EQ(xs, c.xs);
        for (size_t i = 0; i < running.size(); ++i) EXPECT_EQ(running[i], static_cast<int>(i) + 1 < c.steps) << i;
    }

    // An angle moves along (cos, sin) in single precision.
    BaseElement* e = make();
    e->runAction(CCMove::create(0.0f, 10.0f, 0.0f, 90, 0, 0, false));
    frames(1);
    const float r = 90.0f * 0.017453292f;
    EXPECT_EQ(e->getPosition(), engine::Vec2(cosf(r) * 10.0f, sinf(r) * 10.0f));
}

TEST_F(MoveTest, MoveTowardTheTargetAimsAtIt)
{
    BaseElement* e = make(R"j({"x": 0, "y": 0})j");
    BaseElement* t = make(R"j({"x": 30, "y": 40})j");
    e->setTarget(t);
    e->runAction(CCMove::create(0.0f, 5.0f, 0.0f, 180, 0, 0, true));
    frames(1);
    const float a = atan2f(40.0f, 30.0f);
    EXPECT_EQ(e->getPosition(), engine::Vec2(cosf(a) * 5.0f, sinf(a) * 5.0f));
}

TEST_F(MoveTest, MoveByKindsChooseTheirDeltaAtStartAndAddUp)
{
    BaseElement* e = make(R"j({"x": 10, "y": 20, "direction": 0})j");
    std::vector<float> xs;
    std::vector<bool> running;
    // 4 steps of t = 0, 1/3, 2/3, 1 toward x = 40, while a second move adds 3 per step.
    e->runAction(engine::MoveBy::create(3.0f / 60.0f, engine::Vec2(9, 0)));
    run(e, command(e, "moveToX", {"0.05", "40"}), 4, xs, running);
    EXPECT_FLOAT_EQ(xs.back(), 40.0f + 9.0f);
    EXPECT_FLOAT_EQ(e->getPositionY(), 20.0f);

    e->runAction(command(e, "moveToY", {"0", "-5"}));
    frames(1);
    EXPECT_FLOAT_EQ(e->getPositionY(), -5.0f);

    // Along the element's direction.
    e->setPosition(0, 0);
    e->setDirection(90.0f);
    e->runAction(command(e, "moveDist", {"0", "10"}));
    frames(1);
    const float d = e->getDirectionRad();
    EXPECT_EQ(e->getPosition(), engine::Vec2(10.0f * cosf(d), 10.0f * sinf(d)));

    // To the target's world position; without a target it only lasts.
    BaseElement* holder = make(R"j({"x": 100, "y": 100})j");
    BaseElement* t = make(R"j({"x": 5, "y": 6})j", holder);
    e->setPosition(1, 1);
    e->setTarget(t);
    e->runAction(command(e, "moveToTarget", {"0"}));
    frames(1);
    EXPECT_EQ(e->getPosition(), t->getPositionInWorld());
    e->setTarget(nullptr);
    xs.clear();
    running.clear();
    run(e, command(e, "moveToTarget", {"0.05"}), 4, xs, running);
    EXPECT_EQ(e->getPosition(), t->getPositionInWorld());
    EXPECT_EQ(running, (std::vector<bool>{true, true, true, false}));
}

TEST_F(MoveTest, RandomMovesPickWithTheSeededRandomAndCheckTheirLists)
{
    BaseElement* e = make(R"j({"x": 1, "y": 2})j");
    // moveByRnd: the duration first, then the offset. A picked 0 lasts
    // FLT_EPSILON: update(1) on the first step, done on the second.
    srand48(11);
    const long durationDraw = lrand48();
    const long offsetDraw = lrand48();
    (void)durationDraw;
    const float offX[] = {5, 7, 9};
    const float offY[] = {1, 2, 3};
    srand48(11);
    std::vector<float> xs;
    std::vector<bool> running;
    run(e, command(e, "moveByRnd", {"[0]", "[5;7;9]", "[1;2;3]"}), 3, xs, running);
    const int j = static_cast<int>(static_cast<unsigned long>(offsetDraw) % 3);
    EXPECT_EQ(xs, (std::vector<float>{1 + offX[j], 1 + offX[j], 1 + offX[j]}));
    EXPECT_FLOAT_EQ(e->getPositionY(), 2 + offY[j]);
    EXPECT_EQ(running, (std::vector<bool>{true, false, false}));

    // moveToRnd: the duration at build time, the point at start.
    srand48(5);
    const long buildDraw = lrand48();
    const long pointDraw = lrand48();
    srand48(5);
    engine::Action* to = command(e, "moveToRnd", {"[0;0.5]", "[100;200]", "[300;400]"});
    ASSERT_NE(to, nullptr);
    EXPECT_FLOAT_EQ(static_cast<engine::FiniteTimeAction*>(to)->getDuration(),
                    static_cast<unsigned long>(buildDraw) % 2 == 0 ? 0.0f : 0.5f);
    e->runAction(to);
    frames(31);
    const size_t i = static_cast<unsigned long>(pointDraw) % 2;
    EXPECT_EQ(e->getPosition(), engine::Vec2(i == 0 ? 100.0f : 200.0f, i == 0 ? 300.0f : 400.0f));

    // Lists that cannot make a move build nothing.
    const std::vector<std::vector<std::string>> bad = {
        {}, {"[]", "[1]", "[1]"}, {"[1]", "[]", "[]"}, {"[1]", "[1;2]", "[1]"}, {"[1]", "[1]"},
    };
    for (const char* name : {"moveByRnd", "moveToRnd"})
        for (const auto& args : bad) EXPECT_EQ(command(e, name, args), nullptr) << name << " " << args.size();
}

TEST_F(MoveTest, AccelerateToStepsTheSpeed)
{
    struct Case {
        float acceleration, target, start;
        std::vector<float> speeds; // after each step
        int steps;
    } cases[] = {
        {1, 5, 3, {4, 5, 5}, 2},
        {-1, 1, 3, {1, 1}, 1}, // passing below the target from above ends at once
        {2, 3, 3, {3}, 1},
        {0.5f, 4, 3, {3.5f, 4, 4}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acceleration);
        BaseElement* e = make();
        e->setVelocity(c.start);
        e->runAction(CCAccelerateTo::create(c.acceleration, c.target));
        for (size_t i = 0; i < c.speeds.size(); ++i) {
            frames(1);
            EXPECT_FLOAT_EQ(e->getVelocity(), c.speeds[i]) << i;
            EXPECT_EQ(e->getNumberOfRunningActions() > 0, static_cast<int>(i) + 1 < c.steps) << i;
        }
    }
    // On a plain node it ends at once.
    engine::Node* node = engine::Node::create();
    world->addChild(node);
    node->runAction(CCAccelerateTo::create(1, 5));
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(MoveTest, TrackByFollowsTheCurveFromWhereTheElementStands)
{
    BaseElement* e = make(R"j({"x": 10, "y": 20, "direction": 90})j");
    const engine::Vec2 p[4] = {{0, 0}, {0, 60}, {60, 60}, {60, 0}};
    e->runAction(command(e, "trackBy", {"0.05", "0", "0", "0", "60", "60", "60", "60", "0", "1"}));
    std::vector<engine::Vec2> seen;
    std::vector<float> dirs;
    for (int i = 0; i < 4; ++i) {
        frames(1);
        seen.push_back(e->getPosition());
        dirs.push_back(e->getDirection());
    }
    // t = elapsed / duration after each step: 0, then 1/60, 2/60, 3/60 over 3/60.
    float elapsed = 0.0f;
    engine::Vec2 last(10, 20);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) elapsed += 0.016666668f;
        float t = elapsed / 0.05f;
        t = t > 1.0f ? 1.0f : t;
        const float u = 1.0f - t;
        const float bx =
            u * u * u * p[0].x + 3.0f * t * u * u * p[1].x + 3.0f * t * t * u * p[2].x + t * t * t * p[3].x;
        const float by =
            u * u * u * p[0].y + 3.0f * t * u * u * p[1].y + 3.0f * t * t * u * p[2].y + t * t * t * p[3].y;
        const engine::Vec2 expected(bx + 10.0f, by + 20.0f);
        EXPECT_EQ(seen[i], expected) << i;
        if (i == 0) {
            EXPECT_FLOAT_EQ(dirs[0], 90.0f); // t = 0: no turn
        } else {
            float a = atan2f(expected.y - last.y, expected.x - last.x) * 57.29578f;
            e->setDirection(a); // the element's own normalisation
            EXPECT_FLOAT_EQ(dirs[i], e->getDirection()) << i;
        }
        last = expected;
    }
    EXPECT_EQ(seen.back(), engine::Vec2(70, 20));

    // A step in which the element does not move turns it to 0 degrees.
    e->setDirection(90.0f);
    e->runAction(CCTrackBy::create(0.05f, {5, 5}, {5, 5}, {5, 5}, {5, 5}, true));
    frames(2);
    EXPECT_EQ(e->getPosition(), engine::Vec2(70, 20));
    EXPECT_FLOAT_EQ(e->getDirection(), 0.0f);
}

} // namespace
