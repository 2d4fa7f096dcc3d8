/*
 * Checks what an element does in each frame and what it hands on to its children, watchers,
 * private scheduler and armature. The fixture puts elements into a running world and frames(n)
 * steps the director. The first step after an element is made does not update it, so positions and
 * counters lag one step behind the number of frames. Small subclasses reach protected members or
 * record calls, and a shared world token ties elements to the world they are measured against.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Base/Element/WatcherInterface.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Scheduler.h"
#include "support/ElementFixture.h"

namespace {

// A watcher that records what its element passes on to it.
class ProbeWatcher : public WatcherInterface {
public:
    void setTimeScale(float scale) override
    {
        // The base call keeps getTimeScale() right. The list grows on each call, even for an equal
        // value, so its size shows how often a scale was passed on.
        WatcherInterface::setTimeScale(scale);
        scales.push_back(scale);
    }
    void runActions() override { ++runs; }
    // Watched values are told apart by address, not by content.
    bool isWatching(const void* value) const override { return value == watched; }
    std::vector<float> scales;
    int runs = 0;
    const void* watched = nullptr;
};

using UpdateTest = ElementTest;

TEST_F(UpdateTest, NoUpdateInTheFrameOfInitialisation)
{
    BaseElement* e = make(R"({"v": 2, "direction": 0})");
    EXPECT_EQ(e->getInitFrame(), director()->getTotalFrames());
    // This step belongs to the frame of initialisation: the counter stays 0 and nothing moves
    // until the next one.
    frames(1);
    EXPECT_EQ(e->getFrames(), 0);
    EXPECT_EQ(e->getPositionX(), 0.0f);
    frames(1);
    EXPECT_EQ(e->getFrames(), 1);
    EXPECT_EQ(e->getPositionX(), 2.0f);

    // An element made inside a frame's update first updates in the next frame.
    BaseElement* late = nullptr;
    e->setEventListener(
        "updated",
        [&](BaseElement*, const std::string&) {
            // The event comes with each update, so the check keeps this to one new element.
            if (!late) late = make(R"({"v": 1, "direction": 0})");
        },
        1);
    // The new element is made in the middle of this frame and must not be updated in it, whatever
    // its place in the update order.
    frames(1);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->getFrames(), 0);
    frames(1);
    EXPECT_EQ(late->getFrames(), 1);
    EXPECT_EQ(late->getPositionX(), 1.0f);
}

TEST_F(UpdateTest, StandbyCountsDownBeforeTheUpdateRuns)
{
    // A standby of 0.1 seconds is 6 frames, so the first movement comes in step 8: one for
    // initialisation, six for the countdown, then the update.
    BaseElement* e = make(R"({"v": 1, "direction": 0, "standby_time": 0.1})");
    int updated = 0;
    e->setEventListener(
        "updated", [&updated](BaseElement*, const std::string&) { ++updated; }, 1);
    frames(1); // initialisation frame
    for (int i = 1; i <= 6; ++i) {
        frames(1);
        EXPECT_EQ(updated, 0) << "update " << i;
        EXPECT_EQ(e->getPositionX(), 0.0f);
    }
    // The sixth countdown step already ends the standby, but the update itself waits for the
    // following frame.
    EXPECT_FALSE(e->isStandby());
    frames(1);
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(e->getPositionX(), 1.0f);
}

TEST_F(UpdateTest, MovementIsPerFrameWhateverTheFrameTime)
{
    BaseElement* e = make(R"({"v": 3, "direction": 0})");
    frames(1);
    // Frame times of 0.5 and 0.001 seconds each move the element by the same 3 points, 6 in total.
    director()->stepFrame(0.5f);
    director()->stepFrame(0.001f);
    EXPECT_EQ(e->getPositionX(), 6.0f);
}

TEST_F(UpdateTest, DirectionIsKeptInZeroTo360)
{
    BaseElement* e = make(R"({"v": 2})");
    struct Case {
        float in;
        float out;
    };
    // Whole turns are added or removed: 725.5 - 720 = 5.5 and -0.5 + 360 = 359.5. The upper end is
    // excluded, so 360 becomes 0. These values are exact in single precision, which permits an
    // exact comparison.
    const Case cases[] = {
        {-90.0f, 270.0f}, {725.5f, 5.5f},   {360.0f, 0.0f},  {0.0f, 0.0f},
        {-720.0f, 0.0f},  {359.5f, 359.5f}, {-0.5f, 359.5f}, {1080.25f, 0.25f},
    };
    for (const Case& c : cases) {
        e->setDirection(c.in);
        EXPECT_EQ(e->getDirection(), c.out) << c.in;
    }
    // The velocity of 270 degrees is (0, -v).
    e->setDirection(-90.0f);
    EXPECT_NEAR(e->getVelocityX(), 0.0f, 1e-6f);
    // Repeats the conversion to radians with the same float constant, so the result can match
    // exactly; the ideal values 0 and -2 are only approached.
    EXPECT_EQ(e->getVelocityY(), 2.0f * sinf(270.0f * 0.017453292f));
    EXPECT_NEAR(e->getVelocityY(), -2.0f, 1e-6f);

    // Not a number or infinite: unchanged. Huge or tiny negative angles end in range.
    e->setDirection(30.0f);
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        e->setDirection(bad);
        EXPECT_EQ(e->getDirection(), 30.0f);
    }
    // Rounding is the trap here: -1e-9 + 360 is 360 in single precision, and 359.99999f is already
    // stored as 360, so both must still end below 360. 1e30 is far too large for an int.
    for (float edge : {-1e30f, -1e-9f, 359.99999f, 1e30f}) {
        e->setDirection(edge);
        EXPECT_GE(e->getDirection(), 0.0f) << edge;
        EXPECT_LT(e->getDirection(), 360.0f) << edge;
    }
}

TEST_F(UpdateTest, AVisualDrawnFacingItsDirectionTurnsWithTheMovement)
{
    // The rotation is the drawn direction minus the current one: 90 - 90 = 0 and 90 - 0 = 90.
    BaseElement* e = make(R"({"am_rotate": true, "am_direction": 90})");
    e->setDirection(90.0f);
    EXPECT_EQ(e->getRotation(), 0.0f);
    e->setDirection(0.0f);
    EXPECT_EQ(e->getRotation(), 90.0f);
    BaseElement* fixed = make(R"({"am_rotate": false})");
    fixed->setDirection(45.0f);
    EXPECT_EQ(fixed->getRotation(), 0.0f);
}

TEST_F(UpdateTest, TimeScaleReachesMovementChildrenWatchersAndThePrivateScheduler)
{
    ElementData* ownTime = data(R"({"v": 4, "direction": 0})");
    // Set before make() hands the data to the element, which then has a private scheduler of its
    // own.
    ownTime->hasTimeScaleScript = true; // scripts that ask for the element's own time
    BaseElement* e = make(ownTime);
    BaseElement* child = make(R"({"v": 1, "direction": 0})", e);
    BaseElement* grandchild = make(R"({})", child);
    auto* watcher = new ProbeWatcher();
    e->addWatcher(watcher);
    // The element keeps the watcher alive from here on, so the pointer stays usable below.
    watcher->release();
    ASSERT_NE(e->getPrivateScheduler(), nullptr);
    EXPECT_EQ(e->getScheduler(), e->getPrivateScheduler());

    frames(1);
    frames(1);
    EXPECT_EQ(e->getPositionX(), 4.0f);
    // The next step moves half as far: 4 + 4 x 0.5 = 6.
    e->setTimeScale(0.5f);
    EXPECT_EQ(e->getVelocityX(), 2.0f);
    frames(1);
    EXPECT_EQ(e->getPositionX(), 6.0f);
    EXPECT_EQ(child->getTimeScale(), 0.5f);
    EXPECT_EQ(grandchild->getTimeScale(), 0.5f);
    // The child's own velocity of 1 is halved by the scale it was handed.
    EXPECT_EQ(child->getVelocityX(), 0.5f);
    EXPECT_EQ(watcher->getTimeScale(), 0.5f);
    EXPECT_EQ(e->getPrivateScheduler()->getTimeScale(), 0.5f);
    e->setTimeScale(0.5f); // unchanged: nothing passed on again
    EXPECT_EQ(watcher->scales.size(), 1u);

    // The world's scale multiplies in; the private scheduler keeps the own scale.
    e->setWorldTimeScale(3.0f);
    // Own scale times world scale is 0.5 x 3 = 1.5, and the velocity becomes 4 x 1.5 = 6. Watchers
    // receive this product too.
    EXPECT_EQ(e->getElementTimeScale(), 1.5f);
    EXPECT_EQ(e->getVelocityX(), 6.0f);
    EXPECT_EQ(grandchild->getWorldTimeScale(), 3.0f);
    EXPECT_EQ(watcher->getTimeScale(), 1.5f);
    EXPECT_EQ(e->getPrivateScheduler()->getTimeScale(), 0.5f);
}

// An element that watches its frame counter the way a frames watcher asks.
class FramesElement : public BaseElement {
public:
    // The flag makes the update report the frame counter to the watchers; the update clears it
    // again when no watcher acts on the counter.
    void watchFrames() { m_framesWatched = true; }
    const void* frames() const { return &m_frames; }
};

TEST_F(UpdateTest, FramesWatchersAreFedEachUpdateWhileOneActs)
{
    auto* e = make<FramesElement>();
    auto* watcher = new ProbeWatcher();
    // The counter's address is what isWatching() compares, so without this the probe would never
    // be run.
    watcher->watched = e->frames();
    e->addWatcher(watcher);
    watcher->start(e);
    watcher->release();
    e->watchFrames();
    frames(4); // the initialisation frame, then three updates
    EXPECT_EQ(watcher->runs, 3);
    // A stopped watcher is not run; with none acting the element stops asking.
    watcher->stop(false);
    // This update finds no acting watcher and drops the flag.
    frames(1);
    EXPECT_EQ(watcher->runs, 3);
    // Starting the watcher again does not bring the flag back, so two more frames pass without a
    // run until watchFrames() is called.
    watcher->start(e);
    frames(2);
    EXPECT_EQ(watcher->runs, 3);
    e->watchFrames();
    frames(1);
    EXPECT_EQ(watcher->runs, 4);
}

TEST_F(UpdateTest, PauseStopsTheUpdateAndPausesWatchersOfTheTree)
{
    BaseElement* e = make(R"({"v": 1, "direction": 0})");
    BaseElement* child = make(R"({})", e);
    auto* watcher = new ProbeWatcher();
    // The watcher hangs on the child, so its pause shows that pausing the parent goes down the
    // tree.
    child->addWatcher(watcher);
    watcher->release();
    frames(2);
    EXPECT_EQ(e->getFrames(), 1);
    e->pause();
    EXPECT_TRUE(e->isPaused());
    EXPECT_TRUE(watcher->isPaused());
    frames(3);
    EXPECT_EQ(e->getFrames(), 1);
    EXPECT_EQ(child->getFrames(), 1);
    e->resume();
    EXPECT_FALSE(watcher->isPaused());
    // Paused frames are not made up for: one step after resuming gives one update, to frame 2 and
    // x 2.
    frames(1);
    EXPECT_EQ(e->getFrames(), 2);
    EXPECT_EQ(e->getPositionX(), 2.0f);
}

TEST_F(UpdateTest, PositionAndVisibilityInTheWorld)
{
    BaseElement* holder = make(R"({"x": 100, "y": 200, "ap_x": 0.5, "ap_y": 0.5})");
    holder->setContentSize(engine::Size(40, 20)); // anchor in points (20, 10)
    BaseElement* inner = make(R"({"x": 5, "y": 6})", holder);
    inner->setContentSize(engine::Size(10, 10));
    BaseElement* deepest = make(R"({"x": 1, "y": 1})", inner);
    // Each ancestor adds its position less its anchor in points: x is 1 + (5 - 5) + (100 - 20) =
    // 81 and y is 1 + (6 - 5) + (200 - 10) = 192.
    EXPECT_EQ(deepest->getPositionInWorld(), engine::Vec2(1 + 5 - 5 + 100 - 20, 1 + 6 - 5 + 200 - 10));
    inner->setIgnoreAnchorPointForPosition(true);
    // The inner element's anchor offset of 5 drops out, giving (86, 197); the holder's offset
    // still counts.
    EXPECT_EQ(deepest->getPositionInWorld(), engine::Vec2(1 + 5 + 100 - 20, 1 + 6 + 200 - 10));
    EXPECT_TRUE(deepest->isInWorld());
    EXPECT_TRUE(deepest->isVisibleInWorld());
    // The world is not inside itself, yet it counts as visible while its own flag is set.
    EXPECT_FALSE(world->isInWorld());
    EXPECT_TRUE(world->isVisibleInWorld());
    // A hidden element hides what is below it and leaves its parent alone.
    inner->setVisible(false);
    EXPECT_FALSE(deepest->isVisibleInWorld());
    EXPECT_TRUE(holder->isVisibleInWorld());
    world->setVisible(false);
    EXPECT_FALSE(holder->isVisibleInWorld());
    EXPECT_FALSE(world->isVisibleInWorld());
    world->setVisible(true);

    // Outside the world: not in it, not visible in it.
    auto* outside = new BaseElement();
    outside->setWorld(worldToken());
    outside->init(nullptr);
    // Added beside the world, not below it: being in the running scene is not enough.
    scene->addChild(outside);
    outside->release();
    EXPECT_FALSE(outside->isInWorld());
    EXPECT_FALSE(outside->isVisibleInWorld());
    // Without world hooks an element is in no world.
    BaseElement* plain = make();
    // The element is still a child of the world node; without the hooks that no longer counts.
    plain->setWorld(nullptr);
    EXPECT_FALSE(plain->isInWorld());
}

} // namespace

namespace {

// An element given an armature by hand (the visual is built elsewhere).
class ArmatureElement : public BaseElement {
public:
    // Stores the pointer without retaining it. An armature that is not batched is kept by being a
    // child; a batched one has to be kept alive by the caller.
    void giveArmature(engine::Armature* armature, bool batched)
    {
        m_armature = armature;
        m_amBatched = batched;
        if (!batched) addChild(armature);
    }
};

TEST_F(UpdateTest, TheArmatureFollowsTheTimeScaleAndABatchedOneTheNodeSetters)
{
    auto data = std::make_shared<engine::ArmatureData>();
    data->name = "probe";
    // The manager is shared by the whole process, so the entry is removed again at the end of the
    // test.
    engine::ArmatureDataManager::getInstance()->addArmatureData("probe", data);

    auto* e = make<ArmatureElement>(R"({"v": 4, "direction": 0})");
    engine::Armature* armature = engine::Armature::create("probe");
    ASSERT_NE(armature, nullptr);
    e->giveArmature(armature, false);
    e->setTimeScale(0.5f);
    EXPECT_EQ(armature->getAnimation()->getSpeedScale(), 0.5f);
    e->setPosition(engine::Vec2(7, 8));
    EXPECT_EQ(armature->getPosition(), engine::Vec2()); // a child: not moved with the element

    // A batched armature lives in a batch node and copies the node setters;
    // rotations add the data's "am_rotation".
    auto* b = make<ArmatureElement>(R"({"am_rotation": 30, "am_rotate": false})");
    engine::Armature* batched = engine::Armature::create("probe");
    // No parent holds this armature, so the test needs a reference of its own.
    batched->retain();
    b->giveArmature(batched, true);
    b->setPosition(engine::Vec2(7, 8));
    b->setScaleX(2.0f);
    b->setScaleY(3.0f);
    b->setSkewX(4.0f);
    b->setLocalZOrder(5);
    b->setRotation(10.0f);
    // Overrides the vertical part of the rotation set just before, so the two axes differ: 10 + 30
    // = 40 for X and 20 + 30 = 50 for Y.
    b->setRotationY(20.0f);
    b->setVisible(false);
    EXPECT_EQ(batched->getPosition(), engine::Vec2(7, 8));
    EXPECT_EQ(batched->getScaleX(), 2.0f);
    EXPECT_EQ(batched->getScaleY(), 3.0f);
    EXPECT_EQ(batched->getSkewX(), 4.0f);
    EXPECT_EQ(batched->getLocalZOrder(), 5);
    EXPECT_EQ(batched->getRotationX(), 40.0f);
    EXPECT_EQ(batched->getRotationY(), 50.0f);
    EXPECT_FALSE(batched->isVisible());
    // Clears the element's pointer before the release, so that it does not keep one to a freed
    // armature.
    b->giveArmature(nullptr, false);
    batched->release();
    engine::ArmatureDataManager::getInstance()->removeArmatureData("probe");
}

} // namespace
