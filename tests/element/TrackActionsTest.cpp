// Direction and tracking actions, step by step (one frame, one step at 1/60).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Base/Element/Actions/TrackActions.h"
#include "support/ElementFixture.h"

namespace {

// Steps one element's direction action frame by frame and keeps the readings, so a case can state
// its whole expected course as a list. The cases that track curves use the plain fixture and read
// the action's points instead.
class TrackTest : public ElementTest {
protected:
    // The element's direction after each of `steps` frames.
    static std::vector<float> directions(BaseElement* e, engine::Action* a, int steps)
    {
        // The action starts before the first frame, so the first reading is the one after its
        // first step. That step counts as time 0: a turn over 0.05 s needs four readings to reach
        // its end.
        e->runAction(a);
        std::vector<float> out;
        for (int i = 0; i < steps; ++i) {
            frames(1);
            out.push_back(e->getDirection());
        }
        return out;
    }
    // What setDirection keeps for an angle.
    float kept(float degrees)
    {
        // The angle goes through a real setDirection, so an expected value gets the same
        // conversion as the direction the action sets, and the cases need not repeat that rule.
        BaseElement* probe = BaseElement::create();
        probe->setDirection(degrees);
        return probe->getDirection();
    }
};

// In the first case 45.7 is cut to 45 before 30 is added, giving 75, and the second reading shows
// that the turn is not added twice. In the second case 10 - 20 comes out as 350, not -10.
TEST_F(TrackTest, DirectionCommands)
{
    struct Case {
        const char* label;
        float start;
        const char* command;
        std::vector<std::string> args;
        // The length of this list also sets how many frames the case runs.
        std::vector<float> expected; // after each step
    } cases[] = {
        {"directionBy 0: at once, from the truncated start", 45.7f, "directionBy", {"0", "30"}, {75, 75}},
        {"directionBy over 2 steps", 10, "directionBy", {"0.016666668", "-20"}, {10, 350, 350}},
        // The long way round: 350 to 10 turns by -340.
        {"directionTo(1, 10) from 350",
         350,
         "directionTo",
         {"0.05", "10"},
         {350, kept(350.0f - 340.0f / 3.0f), kept(350.0f - 340.0f * 2.0f / 3.0f), 10}},
        {"directionTo without arguments: to 0", 200, "directionTo", {}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BaseElement* e = make();
        e->setDirection(c.start);
        engine::Action* a = command(e, c.command, c.args);
        ASSERT_NE(a, nullptr);
        std::vector<float> seen = directions(e, a, static_cast<int>(c.expected.size()));
        // The tolerance covers the thirds of a turn, such as 350 - 340 / 3, which have no exact
        // float value.
        for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.expected[i], 1e-3f) << i;
    }
    BaseElement* e = make();
    e->setDirection(350.0f);
    auto* to = static_cast<CCDirectionTo*>(command(e, "directionTo", {"1", "10"}));
    e->runAction(to);
    // Read with no frame run, so the turn must be settled when the action starts. It is the plain
    // difference 10 - 350, not the shorter +20.
    EXPECT_EQ(to->getTurn(), -340);
}

// Every command here has duration 0, so one frame must give the final angle. In the first case
// atan2f gives about -179.4 degrees, cut to -179, and adding 360 makes 181. A target on the left
// at 180 turns the element by -5 to 355, while from 350 toward 10 it goes up by 5, over 0, also to
// 355.
TEST_F(TrackTest, DirectionTowardTheTargetAndTheOwner)
{
    struct Case {
        const char* label;
        float start;
        // The zero offset is taken as the mark for no target, so a case cannot place a target
        // exactly on the element.
        engine::Vec2 target; // from the element at (100, 100); (0, 0): no target
        const char* command;
        std::vector<std::string> args;
        float expected;
    } cases[] = {
        {"toTarget, below-left: made non-negative",
         0,
         {-100, -1},
         "directionToTarget",
         {"0"},
         static_cast<float>(static_cast<int>(atan2f(-1.0f, -100.0f) * 57.29578f) + 360)},
        {"toTarget without one: keeps its own", 123.5f, {0, 0}, "directionToTarget", {"0"}, 123},
        {"byTarget 5 toward 90 on the left", 0, {0, 100}, "directionByTarget", {"0", "5"}, 5},
        {"byTarget at 180: against the raw difference", 0, {-100, 0}, "directionByTarget", {"0", "5"}, 355},
        {"byTarget the shorter way over 0", 350, {100, 17.6327f}, "directionByTarget", {"0", "5"}, 355},
        {"byTarget within reach", 80, {0, 100}, "directionByTarget", {"0", "30"}, 90},
        {"byTarget default largest turn 1", 80, {0, 100}, "directionByTarget", {"0"}, 81},
        {"byTarget without one", 33.9f, {0, 0}, "directionByTarget", {"0", "5"}, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new element for each case keeps a target set by one case out of the next. The position
        // must match the (100, 100) that the target's offset is added to below.
        BaseElement* e = make(R"j({"x": 100, "y": 100})j");
        e->setDirection(c.start);
        if (c.target != engine::Vec2::ZERO) {
            BaseElement* t = make();
            t->setPosition(engine::Vec2(100, 100) + c.target);
            e->setTarget(t);
        }
        std::vector<float> seen = directions(e, command(e, c.command, c.args), 1);
        EXPECT_FLOAT_EQ(seen[0], c.expected);
    }

    BaseElement* owner = make(R"j({"direction": 270})j");
    BaseElement* e = owner->createElement(data(R"j({"direction": 10})j"), "world", "", nullptr);
    e->setDirection(10.0f); // it took its owner's direction when created
    EXPECT_FLOAT_EQ(directions(e, command(e, "directionAsOwner", {"0"}), 1)[0], 270.0f);
    // With no owner to copy from, the command leaves the element's own 10 degrees in place.
    BaseElement* alone = make(R"j({"direction": 10})j");
    EXPECT_FLOAT_EQ(directions(alone, command(alone, "directionAsOwner", {"0"}), 1)[0], 10.0f);
}

TEST_F(TrackTest, TrackToTargetHandsOverAt98PercentAtLeastAtSpeed10)
{
    // The starting speed of 4 is neither 0 nor 10, so the checks below can tell a stopped element
    // and the least speed from one that kept its own.
    BaseElement* e = make(R"j({"x": 0, "y": 0, "direction": 90, "v": 4})j");
    BaseElement* t = make(R"j({"x": 3, "y": 5})j");
    e->setTarget(t);
    // 1 s: t passes 0.98 on step 60 (59/60), one step before the duration.
    auto* a = static_cast<CCTrackToTarget*>(command(e, "trackToTarget", {"1", "0", "0", "0"}));
    // Paired with the release at the end of the test. The element lets go of a finished action,
    // and the points are still read after that.
    a->retain(); // read after it has finished
    e->runAction(a);
    frames(1);
    EXPECT_FLOAT_EQ(e->getVelocity(), 0.0f); // the curve flies it, not its speed
    EXPECT_EQ(a->getTracked(), t);
    // Automatic control: P1 leaves along the direction (90 degrees).
    EXPECT_EQ(a->getPoint(0), engine::Vec2::ZERO);
    EXPECT_EQ(a->getPoint(3), engine::Vec2(3, 5));
    // Half the way from the start to the midpoint (1.5, 2.5), which is a quarter of the distance
    // to the target: about 1.46.
    const float h = 0.5f * engine::Vec2(1.5f, 2.5f).length();
    const float r = e->getDirectionRad();
    // The sine and cosine are worked out here instead of writing (0, h), because cosf of 90
    // degrees as a float is not exactly zero.
    EXPECT_EQ(a->getPoint(1), engine::Vec2(cosf(r) * h, sinf(r) * h));
    t->setPosition(30, 50); // the end follows the target
    // This makes 59 frames. The first one counted as time 0, so t is 58/60, about 0.967, still
    // under 0.98, and the action must be running.
    frames(58);
    EXPECT_EQ(e->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(a->getPoint(3), engine::Vec2(30, 50));
    frames(1);
    EXPECT_EQ(e->getNumberOfRunningActions(), 0u);
    // The last two curve positions: t after 58 and 59 fixed steps.
    float elapsed = 0.0f;
    // Added up step by step, not multiplied, so that the sum carries the same float rounding as an
    // action that adds each frame's time.
    for (int i = 0; i < 58; ++i) elapsed += 0.016666668f;
    // Reads the four points through one pointer, which relies on them lying next to each other in
    // the action.
    const engine::Vec2* p = &a->getPoint(0);
    const engine::Vec2 before = motion::bezierAt(p[0], p[1], p[2], p[3], elapsed);
    elapsed += 0.016666668f;
    const engine::Vec2 last = motion::bezierAt(p[0], p[1], p[2], p[3], elapsed);
    // The distance covered in the last step, turned into a rate per second and back into one per
    // frame. The two factors of 60 cancel on paper but are kept for their rounding.
    const float v = ((last - before) * 60.0f).length() / 60.0f;
    EXPECT_FLOAT_EQ(e->getVelocity(), v < 10.0f ? 10.0f : v);
    EXPECT_GE(e->getVelocity(), 10.0f);
    a->release();
}

TEST_F(TrackTest, TrackToTargetControlPointsAndNoTarget)
{
    BaseElement* e = make(R"j({"x": 10, "y": 20, "direction": 0})j");
    // Five or more arguments: B and C are the control offsets; no target: the
    // end is 800 past P2 along the direction.
    auto* given = static_cast<CCTrackToTarget*>(command(e, "trackToTarget", {"1", "0", "0", "1", "5", "6", "7", "8"}));
    e->runAction(given);
    frames(1);
    // The offsets count from the element's position: (10, 20) + (5, 6) here and (10, 20) + (7, 8)
    // for the next point. The end is then 17 + 800 = 817.
    EXPECT_EQ(given->getPoint(1), engine::Vec2(15, 26));
    EXPECT_EQ(given->getPoint(2), engine::Vec2(17, 28));
    EXPECT_EQ(given->getPoint(3), engine::Vec2(817, 28));
    // The first track would otherwise go on moving the element along with the second.
    e->stopAllActions();

    e->setPosition(10, 20);
    auto* automatic = static_cast<CCTrackToTarget*>(command(e, "trackToTarget", {"1", "0", "0", "1"}));
    e->runAction(automatic);
    frames(1);
    // Automatic points without a target lie 100 and 300 ahead of the start at x = 10. The end is
    // again 800 past the second one: 310 + 800 = 1110.
    EXPECT_EQ(automatic->getPoint(1), engine::Vec2(110, 20));
    EXPECT_EQ(automatic->getPoint(2), engine::Vec2(310, 20));
    EXPECT_EQ(automatic->getPoint(3), engine::Vec2(1110, 20));
}

// Three tracks are in flight when what they follow goes away: two share the target t, the third
// follows the owner. Each must drop its element without a stale pointer and still run to its end.
TEST_F(TrackTest, ATrackedElementRemovedMidTrackIsNoLongerFollowed)
{
    BaseElement* e = make(R"j({"direction": 0})j");
    BaseElement* owner = make(R"j({"x": 40, "y": 0})j");
    BaseElement* child = owner->createElement(data("{}"), "world", "", nullptr);
    child->setPosition(0, 0);
    BaseElement* t = make(R"j({"x": 100, "y": 100})j");
    e->setTarget(t);
    child->setTarget(t);
    auto* toTarget = static_cast<CCTrackToTarget*>(CCTrackToTarget::create(1.0f, {0, 0}, true, {}, {}));
    // The action comes from create and not from a script command, so the test calls this itself,
    // before the action starts.
    toTarget->calcControlPoint();
    e->runAction(toTarget);
    auto* back = CCTrackToTargetAndBack::create(1.0f, true);
    child->runAction(back);
    auto* home = CCTrackToOwner::create(1.0f, {0, 0}, false, {}, {});
    home->calcControlPoint();
    BaseElement* follower = owner->createElement(data("{}"), "world", "", nullptr);
    follower->runAction(home);
    // Five of about sixty steps, so all three tracks are under way when the elements are removed.
    frames(5);

    // Weak references show when the elements are really gone without keeping them alive, which a
    // retain would do.
    engine::WeakRef<BaseElement> gone(t), ownerGone(owner);
    t->RemoveSelf();
    owner->RemoveSelf();
    frames(1);
    ASSERT_EQ(gone.get(), nullptr);
    ASSERT_EQ(ownerGone.get(), nullptr);
    EXPECT_EQ(toTarget->getTracked(), nullptr);
    const engine::Vec2 end = toTarget->getPoint(3);
    frames(10); // steps go on without the target, the end stays
    EXPECT_EQ(toTarget->getPoint(3), end);
    // The owner's orphans went to the world, which the owner track looks up anew.
    EXPECT_EQ(home->getTracked(), world);
    // With the frames above this makes 76, more than a track of 1 s needs, so losing the target
    // must not keep an action from finishing.
    frames(60);
    EXPECT_EQ(e->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
}

TEST_F(TrackTest, OutAndBack)
{
    // Without a target the curve turns on the point 200 ahead and comes back
    // to the start; without an owner the owner variant ends at (0, 0).
    BaseElement* e = make(R"j({"x": 50, "y": 60, "direction": 0})j");
    auto* back = static_cast<CCTrackToTargetAndBack*>(command(e, "trackToTargetAndBack", {"0.05"}));
    e->runAction(back);
    frames(1);
    EXPECT_EQ(back->getPoint(3), engine::Vec2(50, 60));
    // The curve passes through M = (250, 60) at t = 0.5.
    const engine::Vec2* p = &back->getPoint(0);
    // Start and end are both (50, 60), so at t = 0.5 they weigh 0.25 together and the control
    // points 0.75. To reach x = 250 the control points must average about 316.7, well beyond the
    // turning point.
    const engine::Vec2 mid = motion::bezierAt(p[0], p[1], p[2], p[3], 0.5f);
    EXPECT_NEAR(mid.x, 250.0f, 1e-3f);
    EXPECT_NEAR(mid.y, 60.0f, 1e-3f);
    // Four frames in all: one at time 0 and three for the 0.05 s.
    frames(3);
    EXPECT_EQ(e->getPosition(), engine::Vec2(50, 60));
    EXPECT_EQ(e->getNumberOfRunningActions(), 0u);

    BaseElement* lone = make(R"j({"x": 50, "y": 60})j");
    lone->runAction(command(lone, "trackToTargetAndBackToOwner", {"0.05"}));
    frames(4);
    EXPECT_EQ(lone->getPosition(), engine::Vec2::ZERO);

    BaseElement* owner = make(R"j({"x": 7, "y": 8})j");
    BaseElement* kid = owner->createElement(data(R"j({"direction": 90})j"), "world", "", nullptr);
    kid->setPosition(20, 30);
    BaseElement* t = make(R"j({"x": 20, "y": 130})j");
    kid->setTarget(t);
    kid->runAction(command(kid, "trackToTargetAndBackToOwner", {"0.05", "0"}));
    frames(4);
    // The end is the owner's place, not the kid's start at (20, 30), which sets this variant apart
    // from the plain one above.
    EXPECT_EQ(kid->getPosition(), engine::Vec2(7, 8));
    EXPECT_FLOAT_EQ(kid->getDirection(), 90.0f); // orient 0: no turn
}

} // namespace
