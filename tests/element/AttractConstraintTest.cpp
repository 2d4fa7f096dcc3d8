// Attraction (radius, speed-up, re-aim), the axis pin, the bounce inside the
// parent and the stretch to the target.
#include <gtest/gtest.h>

#include <typeinfo>

#include "AttractSupport.h"
#include "Base/Element/Actions/AttractActions.h"
#include "Base/Element/Actions/ConstraintActions.h"
#include "Base/Element/Actions/SyncActions.h"

namespace {

using engine::Vec2;

TEST_F(AttractTest, HomingStartsWithinTheParentsHeightThenSpeedsUpAndReAims)
{
    // Without arguments the radius is the parent's content height, so the world needs a known
    // size.
    world->setContentSize(engine::Size(480.0f, 1280.0f));
    BaseElement* dest = make();
    BaseElement* e = make();
    e->setPosition(0.0f, 1300.0f);
    e->setTarget(dest);
    frames(1);
    auto* attract = run<CCAttractByTarget>(e, "attractByTarget()");
    frames(3);
    EXPECT_FALSE(attract->isAttracted()); // 1300 away, radius 1280
    // Exactly on the radius counts as within it.
    e->setPosition(0.0f, 1280.0f);
    frames(1);
    EXPECT_TRUE(attract->isAttracted());
    // The frame that attracts the element leaves its speed at 0; the speed-up begins one frame
    // later.
    EXPECT_EQ(e->getVelocity(), 0.0f);
    // The speed grows by 1.5 a frame, reaches 15 on the tenth and stays there.
    const float speeds[] = {1.5f, 3.0f, 4.5f, 6.0f, 7.5f, 9.0f, 10.5f, 12.0f, 13.5f, 15.0f, 15.0f, 15.0f};
    for (float speed : speeds) {
        frames(1);
        EXPECT_FLOAT_EQ(e->getVelocity(), speed);
        // The element starts far above the destination and covers only 112.5 in these twelve
        // frames, so the aim stays straight down.
        EXPECT_NEAR(e->getDirection(), 270.0f, 1e-3f);
    }
    EXPECT_TRUE(attract->getElement() == e);
}

TEST_F(AttractTest, TheDirectionPointsAtTheDestination)
{
    // The owner's offset from the element and the heading it should give. 0 points along +x and
    // angles grow counter-clockwise within one turn, so (-10, -10) gives 225, not -135. With no
    // offset the heading is 270.
    struct Case {
        float dx, dy, degrees;
    } cases[] = {
        {0, 10, 90},    {0, -10, 270},   {10, 0, 0},     {-10, 0, 180}, {10, 10, 45},
        {-10, 10, 135}, {-10, -10, 225}, {10, -10, 315}, {0, 0, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        BaseElement* owner = make();
        owner->setPosition(200.0f + c.dx, 200.0f + c.dy);
        BaseElement* e = make();
        e->setPosition(200.0f, 200.0f);
        e->setOwner(owner);
        frames(1);
        run(e, "attractByOwner(-1, 100)");
        frames(2); // attracted, then aimed
        EXPECT_NEAR(e->getDirection(), c.degrees, 1e-3f);
        // Each case uses a new pair; removing both keeps them out of the frames of later cases.
        e->RemoveSelf();
        owner->RemoveSelf();
    }
}

TEST_F(AttractTest, NoAttractionWithoutADestinationOrInStandbyAndNoneForADeadElement)
{
    BaseElement* dest = make();
    Probe* e = make<Probe>();
    frames(1);
    // Built while the element has no target. The same action is kept through the whole test, so
    // each later check shows that it is still waiting.
    auto* noDest = run<CCAttractByTarget>(e, "attractByTarget(-1, 1000)");
    frames(2);
    EXPECT_FALSE(noDest->isAttracted());
    e->setTarget(dest);
    dest->setStandbyTime(1.0f);
    // Two frames are far shorter than the one second of standby.
    frames(2);
    EXPECT_FALSE(noDest->isAttracted());
    // Lacking a usable destination does not end the action, it only postpones the attraction.
    EXPECT_EQ(e->getNumberOfRunningActions(), 1u);
    // Only the death flag is set, with no call to remove the element; one frame later the action
    // is gone.
    e->markDead();
    frames(1);
    EXPECT_EQ(e->getNumberOfRunningActions(), 0u);
}

TEST_F(AttractTest, TheAxisPinHoldsOneCoordinateAfterEveryUpdate)
{
    // Heading 0 at speed 5 would carry x onward each frame, so a constant 50 shows the pin at
    // work. y is free but stays at 100 because the motion is level.
    BaseElement* e = make();
    e->setPosition(0.0f, 100.0f);
    e->setDirection(0.0f);
    e->setVelocity(5.0f);
    frames(1);
    run(e, "constraitPosInAxis(-1, x, 50)");
    run(e, "constraitPosInAxis(-1, z, 70)"); // an unknown axis pins nothing
    for (int i = 0; i < 3; ++i) {
        frames(1);
        EXPECT_EQ(e->getPosition(), Vec2(50.0f, 100.0f));
    }
    // Stopping the actions must also drop the listener for "updated", or a pin could go on acting
    // with no action behind it.
    e->stopAllActions();
    EXPECT_FALSE(e->isEventRegistered("updated"));

    // Heading 90 moves the element along y, so the new pin is tried on the moving axis. x stays at
    // 50, where the first pin left it.
    e->setDirection(90.0f);
    run(e, "constraitPosInAxis(-1, y, 7)");
    frames(2);
    EXPECT_EQ(e->getPosition(), Vec2(50.0f, 7.0f));
}

TEST(BounceTest, ReflectionAndPushOffFromTheReverse)
{
    const engine::Size parent(100.0f, 200.0f);
    struct Case {
        Vec2 at;
        int direction;
        // The angle after the mirroring, then the one after the push-off. A side wall turns d into
        // 180 - d, so 135 gives 45; floor and ceiling turn it into 360 - d, so 225 gives 135. The
        // first value may be negative, as in the corner case, where -45 ends as 315.
        int reflected, final;
        // The position brought back to the nearest edge: y is held to 0 to 200, so 204 becomes
        // 200.
        Vec2 put;
    } cases[] = {
        // Straight into a side: reflected to the reverse (0 becomes 5, 180
        // becomes 185), then turned 45 degrees away from it.
        {{-3, 50}, 180, 5, 50, {0, 50}},
        {{103, 50}, 0, 185, 230, {100, 50}},
        // Oblique: the reflection is far from the reverse.
        {{-3, 50}, 135, 45, 45, {0, 50}},
        {{103, 50}, 30, 150, 150, {100, 50}},
        {{50, -2}, 225, 135, 135, {50, 0}},
        {{50, 204}, 45, 315, 315, {50, 200}},
        // Straight down into the floor: 90 becomes 95, then 140.
        {{50, -2}, 270, 95, 140, {50, 0}},
        {{50, 204}, 90, 275, 320, {50, 200}},
        // Already heading back in: only put back on the edge.
        {{-3, 50}, 0, 0, 0, {0, 50}},
        // A corner, both walls in turn.
        {{-3, -3}, 225, -45, 315, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " at " << c.direction);
        CCConstraitPosInParent::Bounce b;
        // Fatal, because the checks that follow read what the call wrote into b.
        ASSERT_TRUE(CCConstraitPosInParent::bounce(c.direction, c.at, parent, b));
        EXPECT_EQ(b.reflected, c.reflected);
        EXPECT_EQ(b.direction, c.final);
        EXPECT_EQ(b.position, c.put);
    }
    CCConstraitPosInParent::Bounce b;
    EXPECT_FALSE(CCConstraitPosInParent::bounce(180, Vec2(0, 0), parent, b)); // on the edge is inside
    // Well inside the parent there is no bounce, whatever the heading.
    EXPECT_FALSE(CCConstraitPosInParent::bounce(180, Vec2(50, 100), parent, b));
}

TEST_F(AttractTest, TheBounceKeepsAMovingElementInsideItsParent)
{
    BaseElement* box = make();
    box->setContentSize(engine::Size(100.0f, 100.0f));
    BaseElement* e = make("{}", box);
    e->setPosition(50.0f, 50.0f);
    // 7 is also the distance covered in a frame, which gives the limits of -7 and 107 below.
    e->setVelocity(7.0f);
    e->setDirection(33.0f);
    frames(1);
    run(e, "constraitPosInParent()");
    // 200 frames make a path of 1400 in a box 100 wide, enough to meet the walls many times.
    for (int i = 0; i < 200; ++i) {
        frames(1);
        // The bounce runs before the move of the frame, so one step may lie outside.
        ASSERT_GE(e->getPositionX(), -7.0f);
        ASSERT_LE(e->getPositionX(), 107.0f);
        ASSERT_GE(e->getPositionY(), -7.0f);
        ASSERT_LE(e->getPositionY(), 107.0f);
    }
    EXPECT_EQ(e->getNumberOfRunningActions(), 1u); // never ends
}

TEST_F(AttractTest, TheStretchReachesTheTarget)
{
    BaseElement* target = make();
    target->setPosition(0.0f, 100.0f);
    BaseElement* e = make();
    // Differs from the default scale, so a stretch that also touched x would show.
    e->setScaleX(2.0f);
    frames(1);

    // The end scale is distance / height * the second argument, which defaults to 1: 100 / 10 *
    // 0.5 = 5. With no height the ratio counts as 1, which leaves 0.5.
    struct Case {
        const char* script;
        float height;
        Vec2 targetAt;
        float scaleY;
    } cases[] = {
        {"stretchToTarget()", 10.0f, {0, 100}, 10.0f},
        {"stretchToTarget(0, 0.5)", 10.0f, {0, 100}, 5.0f},
        {"stretchToTarget(0, 0.5)", 0.0f, {0, 100}, 0.5f}, // no height: the distance stands in
        {"stretchToTarget(0, 0.5)", 0.0f, {0, 0}, 0.5f},   // the target on the element: no 0 / 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // All cases share one element, so the scale left by the case before is cleared.
        e->setScaleY(1.0f);
        e->setContentSize(engine::Size(4.0f, c.height));
        target->setPosition(c.targetAt);
        e->setTarget(target);
        run(e, c.script);
        frames(1);
        EXPECT_FLOAT_EQ(e->getScaleY(), c.scaleY);
        EXPECT_EQ(e->getScaleX(), 2.0f);
    }

    // Over a duration, and without a target the scales stay.
    e->setScaleY(1.0f);
    e->setContentSize(engine::Size(4.0f, 10.0f));
    target->setPosition(0.0f, 100.0f);
    auto* stretch = run<CCStretchToTarget>(e, "stretchToTarget(1)");
    // The end scale is known once the action is started, before any frame has passed.
    EXPECT_FLOAT_EQ(stretch->getEndScaleY(), 10.0f);
    // The first step is at time 0, so 31 frames cover 30 / 60 = 0.5 s, and the scale is 1 + (10 -
    // 1) * 0.5 = 5.5.
    frames(31);
    EXPECT_NEAR(e->getScaleY(), 5.5f, 0.01f);
    e->stopAllActions();
    // The stretch was stopped halfway, so 5.5 is the scale that a call without a target has to
    // leave alone.
    e->setTarget(nullptr);
    run(e, "stretchToTarget()");
    frames(1);
    EXPECT_NEAR(e->getScaleY(), 5.5f, 0.01f);
}

} // namespace

namespace {

// The actions are only built, not run, so the element needs no target, owner or contact here.
TEST_F(AttractTest, TheCommandsBuildTheirActionsWithTheirDefaults)
{
    BaseElement* e = make();
    struct Case {
        const char* script;
        // A reference, because type_info cannot be copied; the object behind typeid lasts as long
        // as the program.
        const std::type_info& type;
        float duration;
    } cases[] = {
        {"stretchToTarget()", typeid(CCStretchToTarget), 0.0f},
        {"attractByTarget()", typeid(CCAttractByTarget), -1.0f},
        {"attractByOwner(2)", typeid(CCAttractByOwner), 2.0f},
        {"syncPosWithOwner()", typeid(CCSyncPosWithOwner), -1.0f},
        {"syncPosWithContact()", typeid(SyncPosWithContactTarget), -1.0f},
        {"syncOffsetPosWithOwner()", typeid(CCSyncOffsetPosWithOwner), -1.0f},
        {"syncOpacityWithOwner()", typeid(CCSyncOpacityWithOwner), -1.0f},
        {"syncOpacityWithHp()", typeid(CCSyncOpacityWithHp), -1.0f},
        {"syncHpWithOwner()", typeid(CCSyncHpWithOwner), -1.0f},
        {"constraitPosInAxis()", typeid(CCConstraitPosInAxis), -1.0f},
        {"constraitPosInParent(3)", typeid(CCConstraitPosInParent), 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        engine::Action* action = build(e, c.script);
        ASSERT_NE(action, nullptr);
        // Compares the exact class. A dynamic_cast would also accept a derived one, such as the
        // contact sync where the owner sync is expected.
        EXPECT_EQ(typeid(*action), c.type);
        EXPECT_EQ(static_cast<engine::FiniteTimeAction*>(action)->getDuration(), c.duration);
    }
    // The cast works because the contact sync derives from the owner sync, and the factor is 1
    // when the call names none.
    EXPECT_EQ(dynamic_cast<CCSyncPosWithOwner*>(build(e, "syncPosWithContact()"))->getFactor(), 1.0f);
    EXPECT_EQ(dynamic_cast<CCSyncPosWithOwner*>(build(e, "syncPosWithOwner(-1, 0.3)"))->getFactor(), 0.3f);
}

} // namespace
