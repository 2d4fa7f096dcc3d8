// The world's touch pipeline: touch ids, the busy network, taps, sliding off,
// the long press that turns into a drag, the double click, the guide's gate,
// drag targets.
#include "support/WorldFixture.h"

#include "engine/2d/Sprite.h"
#include "engine/platform/Log.h"

using Calls = std::vector<std::string>;

namespace {

// The world's own handlers called directly, with a touch of any id.
struct DirectTouch {
    World* world;
    engine::Touch touch;
    bool began(int id, const engine::Vec2& at)
    {
        touch.setTouchInfo(id, at);
        return world->onTouchBegan(&touch);
    }
    void moved(int id, const engine::Vec2& at)
    {
        touch.setTouchInfo(id, at);
        world->onTouchMoved(&touch);
    }
    void ended(int id, const engine::Vec2& at)
    {
        touch.setTouchInfo(id, at);
        world->onTouchEnded(&touch);
    }
    void cancelled(int id, const engine::Vec2& at)
    {
        touch.setTouchInfo(id, at);
        world->onTouchCancelled(&touch);
    }
};

} // namespace

TEST_F(WorldTest, OnlyTouchZeroIsHandled)
{
    Probe* p = touchable("p", {100, 100});
    DirectTouch t{world, {}};
    EXPECT_FALSE(t.began(1, {100, 100}));
    EXPECT_TRUE(p->calls.empty());
    EXPECT_EQ(world->getLongPressTicks(), -1);
    EXPECT_EQ(world->getDoubleClickTicks(), -1);

    // Touch 0 is under way; a second finger's moves, end and cancel do nothing.
    ASSERT_TRUE(t.began(0, {100, 100}));
    t.moved(1, {300, 300});
    t.ended(1, {100, 100});
    t.cancelled(1, {100, 100});
    EXPECT_EQ(p->calls, (Calls{"began"}));
    EXPECT_EQ(world->getTouchedElement(), p);
    t.ended(0, {100, 100});
    EXPECT_EQ(p->calls, (Calls{"began", "ended"}));
    EXPECT_EQ(world->getTouchedElement(), nullptr);
}

TEST_F(WorldTest, BusyNetworkRefusesTouchesUnlessSwitchedOff)
{
    Probe* p = touchable("p", {100, 100});
    std::vector<std::string> log;
    engine::setLogSink([&log](engine::LogLevel, const std::string& line) { log.push_back(line); });
    ThreadMgr::getInstance()->setNetworkBusy(true);
    tap({100, 100});
    EXPECT_TRUE(p->calls.empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "network busy"), 1);

    world->setRefuseTouchesWhileBusy(false);
    tap({100, 100});
    EXPECT_EQ(p->calls, (Calls{"began", "ended"}));
    engine::setLogSink(nullptr);
}

TEST_F(WorldTest, TapsHitElementsByShapeFromTheTopOfTheDrawingOrder)
{
    Probe* below = touchable("below", {100, 100});
    Probe* above = touchable("above", {110, 100});
    Probe* hidden = touchable("hidden", {300, 300});
    hidden->setVisible(false);
    tap({105, 100}); // inside both circles: the later child is on top
    EXPECT_EQ(above->calls, (Calls{"began", "ended"}));
    EXPECT_TRUE(below->calls.empty());
    tap({300, 300}); // invisible elements take no touch
    EXPECT_TRUE(hidden->calls.empty());

    // An element that refuses lets the one below take the touch.
    above->acceptTouch = false;
    tap({105, 100});
    EXPECT_EQ(below->calls, (Calls{"began", "ended"}));
    // Without touch enabled an element is passed over.
    below->setTouchEnable(false);
    tap({105, 100});
    EXPECT_EQ(below->calls, (Calls{"began", "ended"}));
}

TEST_F(WorldTest, SlidingOffCancelsTheTouchAndTheLongPress)
{
    Probe* p = touchable("p", {100, 100});
    p->setDragSourceEnable(true);
    p->setContentSize(engine::Size(40, 40));
    touches()->touchBegan(0, {100, 100});
    touches()->touchMoved(0, {110, 100});
    touches()->touchMoved(0, {200, 100});
    EXPECT_EQ(p->calls, (Calls{"began", "moved", "canceled"}));
    EXPECT_EQ(world->getLongPressTicks(), -1);
    frames(40);
    EXPECT_EQ(world->getDragSource(), nullptr);
    touches()->touchEnded(0, {200, 100});
    EXPECT_EQ(p->calls.size(), 3u);
}

TEST_F(WorldTest, ABeganWhileATouchIsOpenCancelsItFirst)
{
    Probe* p = touchable("p", {100, 100});
    DirectTouch t{world, {}};
    ASSERT_TRUE(t.began(0, {100, 100}));
    ASSERT_TRUE(t.began(0, {100, 100}));
    EXPECT_EQ(p->calls, (Calls{"began", "canceled", "began"}));
}

TEST_F(WorldTest, LongPressOfFifteenEvenFramesStartsADragWithAHalfTransparentPicture)
{
    Probe* p = touchable("p", {100, 100});
    p->setDragSourceEnable(true);
    p->setContentSize(engine::Size(100, 50));
    touches()->touchBegan(0, {100, 100});
    EXPECT_EQ(world->getLongPressTicks(), 15);
    int evenFrames = 0;
    while (!world->getDragSource() && evenFrames < 20) {
        frames(1);
        if (world->getFrames() % 2 == 0) ++evenFrames;
        if (!world->getDragSource()) {
            EXPECT_EQ(world->getLongPressTicks(), 15 - evenFrames);
        }
    }
    EXPECT_EQ(evenFrames, 15);
    ASSERT_EQ(world->getDragSource(), p);
    EXPECT_EQ(world->getTouchedElement(), nullptr);
    EXPECT_EQ(p->calls, (Calls{"began", "drag_began", "canceled"}));

    engine::Sprite* sprite = world->getDragSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), world);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(60, 30));
    EXPECT_EQ(sprite->getOpacity(), 128);
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(50, 150));
    EXPECT_EQ(sprite->getLocalZOrder(), 100);
    // The source is back where it was.
    EXPECT_EQ(p->getPosition(), engine::Vec2(100, 100));
    EXPECT_EQ(p->getScaleX(), 1.0f);

    touches()->touchMoved(0, {150, 120});
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(100, 170));
    engine::WeakRef<engine::Sprite> picture(sprite);
    touches()->touchEnded(0, {150, 120});
    EXPECT_EQ(p->calls.back(), "drag_canceled");
    EXPECT_EQ(world->getDragSource(), nullptr);
    EXPECT_EQ(world->getDragSprite(), nullptr);
    EXPECT_FALSE(picture); // removed from the world and gone
}

TEST_F(WorldTest, ARefusedDragBeganDropsTheDragAndKeepsTheTouch)
{
    Probe* p = touchable("p", {100, 100});
    p->setDragSourceEnable(true);
    p->setContentSize(engine::Size(40, 40));
    p->acceptDrag = false;
    touches()->touchBegan(0, {100, 100});
    frames(40);
    EXPECT_EQ(world->getDragSource(), nullptr);
    EXPECT_EQ(world->getDragSprite(), nullptr);
    EXPECT_EQ(world->getTouchedElement(), p);
    touches()->touchEnded(0, {100, 100});
    EXPECT_EQ(p->calls, (Calls{"began", "drag_began", "ended"}));
}

TEST_F(WorldTest, DoubleClickWindowIsElevenEvenFrames)
{
    struct Case {
        int evenFramesBetween;
        bool doubleClick;
    };
    for (const Case& c : {Case{0, true}, Case{10, true}, Case{11, false}}) {
        SCOPED_TRACE(c.evenFramesBetween);
        touchable("p", {100, 100});
        int clicks = 0;
        world->setDoubleClickHandler([&clicks](const engine::Vec2&) { ++clicks; });
        world->resetDoubleClickTicks();
        tap({100, 100});
        EXPECT_EQ(world->getDoubleClickTicks(), 10);
        for (int even = 0; even < c.evenFramesBetween;) {
            frames(1);
            if (world->getFrames() % 2 == 0) ++even;
        }
        tap({100, 100});
        EXPECT_EQ(clicks, c.doubleClick ? 1 : 0);
        EXPECT_EQ(world->getDoubleClickTicks(), c.doubleClick ? -1 : 10);
        if (c.doubleClick) {
            tap({100, 100}); // a third tap opens a new window
            EXPECT_EQ(clicks, 1);
            EXPECT_EQ(world->getDoubleClickTicks(), 10);
        }
        world->removeAllChildren();
    }
}

TEST_F(WorldTest, TheGuideGatesTouchesOnlyInAWorldWithASceneElement)
{
    Probe* p = touchable("p", {100, 100});
    Probe* other = touchable("other", {300, 300});
    GuideCenter* guide = GuideCenter::getInstance();
    guide->setGuideOn(true);
    GuideCenter::Step step;
    step.allowedArea = engine::Rect(250, 250, 100, 100);
    guide->showStep(step);

    // No scene element: the guide is never asked.
    tap({100, 100});
    EXPECT_EQ(p->calls, (Calls{"began", "ended"}));

    // With one, a touch outside the allowed area is the guide's: no element,
    // no long press, no double click, no tap effect.
    world->setSceneElement(other);
    p->calls.clear();
    world->resetDoubleClickTicks();
    touches()->touchBegan(0, {100, 100});
    EXPECT_TRUE(p->calls.empty());
    EXPECT_EQ(world->getLongPressTicks(), -1);
    EXPECT_EQ(world->getDoubleClickTicks(), -1);
    EXPECT_EQ(world->getTapEffect(), nullptr);
    touches()->touchEnded(0, {100, 100});
    EXPECT_TRUE(p->calls.empty());

    // Inside the area the touch goes on; a step that highlights another
    // element cancels the touch of the one hit.
    step.element = p;
    step.hasTarget = true;
    step.allowedArea = engine::Rect();
    guide->showStep(step);
    tap({300, 300});
    EXPECT_EQ(other->calls, (Calls{"began", "canceled"}));
    tap({100, 100});
    EXPECT_EQ(p->calls, (Calls{"began", "ended"}));
}

TEST_F(WorldTest, DragTargetsUnderThePictureGetTheCallsAndTheLastOneWins)
{
    Probe* source = touchable("source", {100, 100});
    source->setDragSourceEnable(true);
    source->setContentSize(engine::Size(40, 40));
    const char* json = R"({"collision_shape": {"type": 1}})";
    Probe* first = make<Probe>("first", {200, 300}, json);
    Probe* second = make<Probe>("second", {210, 300}, json);
    Probe* far = make<Probe>("far", {400, 700}, json);
    world->registerDragTargetElement(first);
    world->registerDragTargetElement(far);
    world->registerDragTargetElement(second);
    second->acceptDragIn = false;

    touches()->touchBegan(0, {100, 100});
    frames(40);
    ASSERT_EQ(world->getDragSource(), source);
    source->calls.clear();
    // The picture sits at the finger plus (-50, 50): (205, 300), in both circles.
    touches()->touchMoved(0, {255, 250});
    EXPECT_EQ(first->calls, (Calls{"in_source:source"}));
    EXPECT_EQ(second->calls, (Calls{"in_source:source"}));
    EXPECT_TRUE(far->calls.empty());
    EXPECT_EQ(source->calls, (Calls{"drag_to:first:1", "drag_to:second:0"}));
    EXPECT_EQ(world->getDragTarget(), second);

    // Moving inside the target changes nothing; moving out tells both.
    touches()->touchMoved(0, {265, 250});
    EXPECT_EQ(second->calls.size(), 1u);
    touches()->touchMoved(0, {450, 150});
    EXPECT_EQ(second->calls.back(), "out_source:source");
    EXPECT_EQ(source->calls.back(), "drag_out:second");
    EXPECT_EQ(world->getDragTarget(), nullptr);

    // Dropped on the far target.
    touches()->touchMoved(0, {450, 650});
    touches()->touchEnded(0, {450, 650});
    EXPECT_EQ(far->calls, (Calls{"in_source:source", "in_source_ended:source"}));
    EXPECT_EQ(source->calls.back(), "drag_ended_to:far:1");
    EXPECT_EQ(world->getDragSource(), nullptr);
    EXPECT_EQ(world->getDragSprite(), nullptr);
}

TEST_F(WorldTest, AnElementLeavingTheWorldLeavesItsRegistries)
{
    Probe* p = touchable("p", {100, 100});
    world->registerDragTargetElement(p);
    ASSERT_EQ(world->getTouchElements().size(), 1u);
    p->RemoveSelf();
    EXPECT_TRUE(world->getTouchElements().empty());
    EXPECT_TRUE(world->getDragTargetElements().empty());
    frames(1);
}

namespace {

// An element with the element's own touch callbacks, touched inside a circle.
class Disc : public BaseElement {
public:
    const CircleT& getCollisionCircle() override
    {
        m_circle.center = getPositionInWorld();
        m_circle.r = 20.0f;
        return m_circle;
    }

private:
    CircleT m_circle;
};

} // namespace

TEST_F(WorldTest, AnElementsTouchEventsComeThroughTheWorld)
{
    Disc* d = make<Disc>("disc", {100, 100}, R"({"touch_enable": true, "collision_shape": {"type": 1}})");
    ASSERT_EQ(world->getTouchElements().size(), 1u);
    EXPECT_EQ(world->getTouchElements()[0].get(), d);
    Calls events;
    for (const char* name : {"touch_began", "touch_moved", "touch_ended", "touch_canceled"})
        d->setEventListener(
            name, [&events](BaseElement*, const std::string& event) { events.push_back(event); }, 1);
    tap({100, 100});
    EXPECT_EQ(events, (Calls{"touch_began", "touch_ended"}));
    // Sliding off: a cancellation, and the end reaches nobody.
    events.clear();
    touches()->touchBegan(0, {100, 100});
    touches()->touchMoved(0, {105, 100});
    touches()->touchMoved(0, {200, 100});
    touches()->touchEnded(0, {200, 100});
    EXPECT_EQ(events, (Calls{"touch_began", "touch_moved", "touch_canceled"}));
    EXPECT_FALSE(d->isPressed());
}

TEST_F(WorldTest, ANestedWorldIsNeverATouchTargetItself)
{
    // The battle's arena is a touch-enabled world inside the battle screen: a
    // touch on its empty space is left to the plane's finger-follow (the next
    // delegate), while elements still take their touches.
    World* arena = World::create();
    arena->setContentSize(engine::Size(480, 800));
    arena->setTouchEnable(true);
    world->addChild(arena);
    Probe* probe = touchable("probe", {100, 100});
    DirectTouch touch{world, {}};
    EXPECT_FALSE(touch.began(0, {300, 500}));
    EXPECT_TRUE(touch.began(0, {100, 100}));
    touch.ended(0, {100, 100});
    EXPECT_EQ(probe->calls, (Calls{"began", "ended"}));
}
