// Position, hit-point and opacity syncs: the gap a factor covers per owner
// update, the partners' registrations, partners removed mid-action.
#include <gtest/gtest.h>

#include "AttractSupport.h"
#include "Base/Element/Actions/SyncActions.h"

namespace {

// Runs the sync scripts on a follower and compares it with the owner it copies from. SetUp puts
// the two 50 apart on x and links them with setOwner, which is where the WithOwner scripts find
// their partner. A position sync measures its offset when it starts, then moves the follower as
// the owner's "updated" event comes in. So the tests place the elements first, run the script,
// change the owner, and step frames before checking. Several also check that the "updated"
// registration is gone once an action stops, ends or loses its follower.
class SyncTest : public AttractTest {
protected:
    void SetUp() override
    {
        AttractTest::SetUp();
        owner = make();
        owner->setPosition(100.0f, 100.0f);
        follower = make();
        follower->setPosition(150.0f, 100.0f);
        follower->setOwner(owner);
        frames(1); // past the frame of their initialisation
    }
    BaseElement* owner = nullptr;
    BaseElement* follower = nullptr;
};

TEST_F(SyncTest, EachOwnerUpdateCoversTheFactorOfTheGap)
{
    struct Case {
        const char* script;
        // With an offset of 50 the goal is 190, a gap of 40. Factor 0.5 halves what is left each
        // frame: 20, 10, 5, 2.5. Factor 0.25 leaves three quarters: 30, 22.5, 16.875, 12.65625,
        // hence 177.34375 at the end.
        float x[4]; // the follower's x after each frame once the owner jumped 40 to the right
    } cases[] = {
        {"syncPosWithOwner()", {190.0f, 190.0f, 190.0f, 190.0f}},
        {"syncPosWithOwner(-1, 0.5)", {170.0f, 180.0f, 185.0f, 187.5f}},
        {"syncPosWithOwner(-1, 0.25)", {160.0f, 167.5f, 173.125f, 177.34375f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Both positions go back before each run, since the previous case moved them and the new
        // sync takes its offset from them.
        owner->setPosition(100.0f, 100.0f);
        follower->setPosition(150.0f, 100.0f);
        follower->setVelocity(3.0f);
        auto* sync = run<CCSyncPosWithOwner>(follower, c.script);
        ASSERT_NE(sync, nullptr);
        EXPECT_EQ(sync->getOffset(), engine::Vec2(50.0f, 0.0f));
        // Checked before any frame: starting the sync already stops the follower's own movement,
        // which would otherwise add to the synced position.
        EXPECT_EQ(follower->getVelocity(), 0.0f);
        owner->setPosition(140.0f, 100.0f);
        for (float x : c.x) {
            frames(1);
            EXPECT_FLOAT_EQ(follower->getPositionX(), x);
            EXPECT_FLOAT_EQ(follower->getPositionY(), 100.0f);
        }
        follower->stopAllActions();
        EXPECT_FALSE(owner->isEventRegistered("updated"));
    }
}

TEST_F(SyncTest, ConfiguredOffsetAndContactPartner)
{
    // The last two arguments replace the measured offset: (100, 100) + (10, -20) = (110, 80),
    // wherever the follower stood.
    run(follower, "syncOffsetPosWithOwner(-1, 1, 10, -20)");
    frames(1);
    EXPECT_EQ(follower->getPosition(), engine::Vec2(110.0f, 80.0f));
    follower->stopAllActions();

    BaseElement* partner = make();
    partner->setPosition(300.0f, 300.0f);
    frames(1);
    follower->setContactTarget(partner);
    auto* sync = run<SyncPosWithContactTarget>(follower, "syncPosWithContact()");
    EXPECT_EQ(sync->getFollowed(), partner);
    // The follower stands at (110, 80), so the offset to the partner is (-190, -220), and (310,
    // 290) takes it to (120, 70).
    partner->setPosition(310.0f, 290.0f);
    frames(1);
    EXPECT_EQ(follower->getPosition(), engine::Vec2(120.0f, 70.0f));

    // Without a partner the sync is done at once.
    follower->stopAllActions();
    follower->setContactTarget(nullptr);
    run(follower, "syncPosWithContact()");
    frames(1);
    EXPECT_EQ(follower->getNumberOfRunningActions(), 0u);
}

TEST_F(SyncTest, SeveralSyncsOnOneOwnerRemoveOnlyTheirOwnListeners)
{
    BaseElement* second = make();
    second->setPosition(100.0f, 50.0f);
    second->setOwner(owner);
    run(follower, "syncPosWithOwner()");
    run(second, "syncPosWithOwner()");
    // Both syncs listen to the same event on the same owner, so stopping one must leave the
    // other's listener in place. The second still keeps its offset of (0, -50), going to y 70,
    // while the first stays put.
    follower->stopAllActions();
    ASSERT_TRUE(owner->isEventRegistered("updated"));
    owner->setPosition(100.0f, 120.0f);
    frames(1);
    EXPECT_EQ(second->getPosition(), engine::Vec2(100.0f, 70.0f));
    EXPECT_EQ(follower->getPosition(), engine::Vec2(150.0f, 100.0f));
    second->stopAllActions();
    EXPECT_FALSE(owner->isEventRegistered("updated"));
}

TEST_F(SyncTest, AFollowedElementRemovedMidActionEndsTheSync)
{
    auto* sync = run<CCSyncPosWithOwner>(follower, "syncPosWithOwner()");
    // The action's address is its listener key on the follower. It is saved as a number because
    // the action may be gone by the time the key is looked up again.
    const intptr_t key = reinterpret_cast<intptr_t>(sync);
    ASSERT_TRUE(follower->hasOnRemoveListener(key));
    frames(2);
    owner->RemoveSelf();
    // Cleared so that nothing later in the fixture reaches the removed element.
    owner = nullptr;
    frames(3); // the followed element is gone; the follower steps on
    EXPECT_EQ(follower->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(follower->hasOnRemoveListener(key));
    EXPECT_EQ(follower->getPosition(), engine::Vec2(150.0f, 100.0f));
}

TEST_F(SyncTest, AFollowerRemovedMidActionLeavesNothingOnTheOwner)
{
    BaseElement* late = make();
    late->setOwner(owner);
    run(late, "syncPosWithOwner(-1, 0.5)");
    ASSERT_TRUE(owner->isEventRegistered("updated"));
    late->RemoveSelf();
    // No frame has passed since RemoveSelf, so the removal itself must unregister. The owner's
    // move and the frames after it then have no listener left to call.
    EXPECT_FALSE(owner->isEventRegistered("updated"));
    owner->setPosition(0.0f, 0.0f);
    frames(3);
}

TEST_F(SyncTest, AFiniteSyncEndsAndUnregisters)
{
    run(follower, "syncPosWithOwner(0.1)");
    frames(10);
    EXPECT_EQ(follower->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(owner->isEventRegistered("updated"));
}

TEST_F(SyncTest, HitPointsFollowTheOwner)
{
    owner->setMaxHp(200.0f);
    owner->setHp(150.0f);
    run(follower, "syncHpWithOwner()");
    // The maximum is taken over at the start, before any frame; the current hit points follow with
    // the frames.
    EXPECT_EQ(follower->getMaxHp(), 200.0f);
    frames(1);
    EXPECT_EQ(follower->getHp(), 150.0f);
    owner->setHp(80.0f);
    frames(1);
    EXPECT_EQ(follower->getHp(), 80.0f);
    follower->stopAllActions();

    // An owner without hit points: nothing is taken and the sync ends.
    BaseElement* empty = make();
    empty->setMaxHp(0.0f);
    BaseElement* child = make();
    child->setOwner(empty);
    child->setMaxHp(30.0f);
    run(child, "syncHpWithOwner()");
    frames(1);
    EXPECT_EQ(child->getMaxHp(), 30.0f);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);

    // A finite duration ends even when there was nothing to do.
    run(child, "syncHpWithOwner(0.05)");
    frames(6);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
}

TEST_F(SyncTest, OpacityFromHitPoints)
{
    struct Case {
        float hp, maxHp;
        int atZero, atFull;
        int opacity;
    } cases[] = {
        {50.0f, 100.0f, 0, 255, 127}, // half hp
        {100.0f, 100.0f, 0, 255, 255},  {0.0f, 100.0f, 0, 255, 0},
        {0.0f, 100.0f, 255, 0, 255},                                  // fading in as hp drops
        {50.0f, 100.0f, 100, 300, 200}, {100.0f, 100.0f, 0, 300, 44}, // 300 kept to its low 8 bits
        {-1.0f, 100.0f, 0, 255, 0},                                   // a negative value has no unsigned form
        {10.0f, 0.0f, 0, 255, 0},                                     // no maximum
        {-1.0f, -1.0f, 0, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hp << "/" << c.maxHp << " " << c.atZero << ".." << c.atFull);
        // The opacity runs linearly from atZero to atFull and drops its fraction: 0 + 255 * 50 /
        // 100 = 127.5 gives 127. In the last case the ratio -1 / -1 alone would be 1 and give 255,
        // yet 0 is expected.
        EXPECT_EQ(CCSyncOpacityWithHp::opacityFor(c.hp, c.maxHp, c.atZero, c.atFull), c.opacity);
    }

    follower->setMaxHp(100.0f);
    follower->setHp(50.0f);
    run(follower, "syncOpacityWithHp(-1)");
    frames(1);
    EXPECT_EQ(follower->getOpacity(), 127);
    // The maximum is read again while the action runs, so losing it midway turns the opacity to 0.
    follower->setMaxHp(0.0f);
    frames(1);
    EXPECT_EQ(follower->getOpacity(), 0);
}

TEST_F(SyncTest, OpacityFromTheOwner)
{
    owner->setOpacity(90);
    run(follower, "syncOpacityWithOwner()");
    frames(1);
    EXPECT_EQ(follower->getOpacity(), 90);
    // Without an owner the sync ends and the follower keeps the last opacity it took; the owner's
    // later 10 must not reach it.
    follower->setOwner(nullptr);
    owner->setOpacity(10);
    frames(1);
    EXPECT_EQ(follower->getOpacity(), 90);
    EXPECT_EQ(follower->getNumberOfRunningActions(), 0u);
}

} // namespace

namespace {

TEST_F(SyncTest, TheSpwoInitParamKeepsTheOffsetToTheOwner)
{
    follower->setPosition(130.0f, 250.0f);
    InitParam spwo;
    ASSERT_TRUE(spwo.parse("spwo=1"));
    // Applying the parameter starts one action that holds the offset of that moment, (30, 150), so
    // the position has to be set first. The owner at (200, 200) then gives (230, 350).
    follower->applyInitParams({spwo});
    ASSERT_EQ(follower->getNumberOfRunningActions(), 1u);
    owner->setPosition(200.0f, 200.0f);
    frames(1);
    EXPECT_EQ(follower->getPosition(), engine::Vec2(230.0f, 350.0f));
}

} // namespace
