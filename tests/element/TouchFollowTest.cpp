// The finger follow: placing under the finger with the 30-point inset and the
// world pan, the relative follow, the guide's refusal, the ignored touches and
// the delegate's registration.
#include <gtest/gtest.h>

#include <vector>

#include "AttractSupport.h"
#include "Base/App/VisibleRect.h"
#include "Base/Element/Actions/TouchFollowActions.h"
#include "System/GameSetup.h"
#include "System/UI/GuideCenter.h"
#include "engine/base/Director.h"
#include "engine/base/Touch.h"

namespace {

using engine::Vec2;
using Phase = CCSyncPosWithTouch::TouchPhase;

class TouchFollowTest : public AttractTest {
protected:
    void SetUp() override
    {
        AttractTest::SetUp();
        VisibleRect::refresh();
        // A battlefield twice as wide as the 480 x 800 screen.
        world->setAnchorPoint(Vec2(0.0f, 0.0f));
        world->setContentSize(engine::Size(960.0f, 800.0f));
        plane = make<Probe>();
        plane->setPosition(200.0f, 300.0f);
        frames(1);
    }
    void TearDown() override
    {
        CCSyncPosWithTouch::setGuideFilter(nullptr);
        AttractTest::TearDown();
    }
    static engine::TouchDispatcher* touches() { return director()->getTouchDispatcher(); }

    Probe* plane = nullptr;
};

TEST_F(TouchFollowTest, ThePlaneGoesUnderTheFingerAndTheWorldPans)
{
    struct Case {
        Vec2 finger;
        Vec2 offset;
        float worldX;
        Vec2 plane;
    } cases[] = {
        {{240, 400}, {0, 0}, -240, {480, 400}},
        {{0, 0}, {0, 0}, -30, {60, 30}},         // the lower-left corner, pushed 30 in from each edge
        {{480, 800}, {0, 0}, -450, {900, 770}},  // the upper-right corner
        {{100, 790}, {0, 50}, -100, {200, 799}}, // the offset, kept 1 inside the world
        {{-50, 200}, {-100, 0}, -30, {1, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.finger.x << "," << c.finger.y);
        world->setPosition(0.0f, 0.0f);
        plane->runAction(CCSyncPosWithTouch::create(-1.0f, 1.0f, c.offset));
        touches()->touchBegan(0, c.finger);
        EXPECT_EQ(world->getPositionX(), c.worldX);
        EXPECT_EQ(plane->getPosition(), c.plane);
        touches()->touchEnded(0, c.finger);
        plane->stopAllActions();
    }
}

TEST_F(TouchFollowTest, MovesFollowTheFingerAndTheGuideMayKeepAPhase)
{
    std::vector<std::pair<Phase, Vec2>> offered;
    bool keep = false;
    CCSyncPosWithTouch::setGuideFilter([&](Phase phase, const Vec2& point) {
        offered.emplace_back(phase, point);
        return keep;
    });
    plane->runAction(CCSyncPosWithTouch::create(-1.0f, 1.0f, Vec2()));
    keep = true;
    touches()->touchBegan(0, Vec2(100, 100));
    EXPECT_EQ(plane->getPosition(), Vec2(200, 300)); // kept by the guide: claimed, no move
    touches()->touchMoved(0, Vec2(120, 100));
    EXPECT_EQ(plane->getPosition(), Vec2(200, 300));
    keep = false;
    touches()->touchMoved(0, Vec2(240, 400));
    EXPECT_EQ(plane->getPosition(), Vec2(480, 400));
    touches()->touchEnded(0, Vec2(240, 400));
    EXPECT_EQ(plane->getPosition(), Vec2(480, 400)); // the lift only goes to the guide

    const Vec2 lb = VisibleRect::leftBottom();
    ASSERT_EQ(offered.size(), 4u);
    EXPECT_EQ(offered[0], std::make_pair(Phase::BEGAN, Vec2(100, 100) - lb));
    EXPECT_EQ(offered[1], std::make_pair(Phase::MOVED, Vec2(120, 100) - lb));
    EXPECT_EQ(offered[2], std::make_pair(Phase::MOVED, Vec2(240, 400) - lb));
    EXPECT_EQ(offered[3], std::make_pair(Phase::ENDED, Vec2(240, 400) - lb));
}

TEST_F(TouchFollowTest, TheNewbieGuideTakesTouchesOutsideItsStep)
{
    GameSetup::installTouchGuide();
    GuideCenter* guide = GuideCenter::getInstance();
    guide->setGuideOn(true);
    GuideCenter::Step step;
    step.allowedArea = engine::Rect(200, 300, 100, 200);
    guide->showStep(step);
    plane->runAction(CCSyncPosWithTouch::create(-1.0f, 1.0f, Vec2()));
    touches()->touchBegan(0, Vec2(100, 100)); // outside the step's area
    touches()->touchMoved(0, Vec2(240, 400));
    EXPECT_EQ(plane->getPosition(), Vec2(200, 300));
    touches()->touchEnded(0, Vec2(240, 400));
    touches()->touchBegan(0, Vec2(240, 400)); // inside
    EXPECT_EQ(plane->getPosition(), Vec2(480, 400));
    touches()->touchEnded(0, Vec2(240, 400));
    guide->reset();
}

TEST_F(TouchFollowTest, TheRelativeFollowMovesByTheFingersMovement)
{
    plane->runAction(CCSyncPosWithRelativeTouch::create(-1.0f, 1.0f));
    touches()->touchBegan(0, Vec2(100, 100));
    EXPECT_EQ(plane->getPosition(), Vec2(200, 300)); // the start only takes note
    touches()->touchMoved(0, Vec2(110, 130));
    // On screen the plane moved by (10, 30); the world panned with it.
    EXPECT_EQ(world->getPositionX(), -210.0f);
    EXPECT_EQ(plane->getPosition(), Vec2(420, 330));
    touches()->touchMoved(0, Vec2(120, 130));
    EXPECT_EQ(world->getPositionX(), -220.0f);
    EXPECT_EQ(plane->getPosition(), Vec2(440, 330));
    touches()->touchEnded(0, Vec2(120, 130));

    // A start the guide keeps is not claimed: the moves never arrive.
    CCSyncPosWithTouch::setGuideFilter([](Phase phase, const Vec2&) { return phase == Phase::BEGAN; });
    touches()->touchBegan(0, Vec2(0, 0));
    touches()->touchMoved(0, Vec2(100, 100));
    EXPECT_EQ(plane->getPosition(), Vec2(440, 330));
}

TEST_F(TouchFollowTest, OnlyTheFirstFingerOfALivePlaneInAWorldCounts)
{
    plane->runAction(CCSyncPosWithTouch::create(-1.0f, 1.0f, Vec2()));
    touches()->touchBegan(1, Vec2(240, 400));
    EXPECT_EQ(plane->getPosition(), Vec2(200, 300));
    touches()->touchEnded(1, Vec2(240, 400));

    plane->markDead();
    touches()->touchBegan(0, Vec2(240, 400));
    EXPECT_EQ(plane->getPosition(), Vec2(200, 300));
    touches()->touchEnded(0, Vec2(240, 400));

    // Dead at start: done at once, never registered.
    plane->stopAllActions();
    auto* late = CCSyncPosWithTouch::create(-1.0f, 1.0f, Vec2());
    plane->runAction(late);
    EXPECT_FALSE(touches()->hasDelegate(late));
}

TEST_F(TouchFollowTest, TheDelegateLivesFromStartToStopAndTheFollowEndsOutOfTheWorld)
{
    auto* follow = CCSyncPosWithTouch::create(-1.0f, 1.0f, Vec2());
    plane->runAction(follow);
    EXPECT_TRUE(touches()->hasDelegate(follow));
    frames(3);
    EXPECT_EQ(plane->getNumberOfRunningActions(), 1u);

    // Leaving the world ends it, and the delegate goes with it.
    BaseElement* elsewhere = BaseElement::create();
    scene->addChild(elsewhere);
    plane->retain();
    plane->removeFromParentAndCleanup(false);
    elsewhere->addChild(plane);
    plane->release();
    frames(1);
    EXPECT_EQ(plane->getNumberOfRunningActions(), 0u);
    touches()->touchBegan(0, Vec2(240, 400));
    EXPECT_EQ(plane->getPosition(), Vec2(200, 300));
    touches()->touchEnded(0, Vec2(240, 400));
}

} // namespace
