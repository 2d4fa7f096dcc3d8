// The world as a scene root: construction, look-ups, the back key, the time
// scale, the shake, touch registration.
#include "support/WorldFixture.h"

#include "Base/Element/ElementBatchNodes.h"
#include "engine/base/Scheduler.h"
#include "engine/ui/Layout.h"

namespace {

// A world whose own back-key answer is set by the test, counting the asks.
class KeyWorld : public World {
public:
    bool answer = false;
    int asked = 0;
    bool onKeyBackClicked() override { return ++asked, answer; }
    // An element is asked for its own answer only while it shows a layout.
    void giveLayout()
    {
        m_widget = engine::ui::Layout::create();
        m_widget->retain();
    }
};

} // namespace

TEST_F(WorldTest, InitSizesTheWorldAndItsRectangle)
{
    EXPECT_EQ(world->getWorld(), world);
    EXPECT_EQ(world->getContentSize(), engine::Size(480, 800));
    EXPECT_EQ(world->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(world->getWorldRect().origin, engine::Vec2(-100, 0));
    EXPECT_EQ(world->getWorldRect().size, engine::Size(680, 800));
    EXPECT_FALSE(world->isInheritDirection());
    EXPECT_EQ(World::findWorld(scene), world);
    EXPECT_EQ(World::getFromRunningScene(), world);
    EXPECT_EQ(World::create(std::string("no/such")), nullptr);
}

TEST_F(WorldTest, TouchRegistrationFollowsTheFlagWhileRunning)
{
    engine::TouchDispatcher* d = touches();
    EXPECT_FALSE(d->hasDelegate(world));
    touchable("p", {100, 100}); // the first registration switches touch on
    EXPECT_TRUE(world->isTouchRegistered());
    EXPECT_TRUE(d->hasDelegate(world));
    world->setTouchEnable(false);
    EXPECT_FALSE(d->hasDelegate(world));
    EXPECT_FALSE(world->isTouchRegistered());
    world->setTouchEnable(true);
    world->setTouchEnable(true);
    EXPECT_TRUE(d->hasDelegate(world));

    // Leaving the scene unregisters, entering again registers once.
    world->retain();
    world->removeFromParentAndCleanup(false);
    EXPECT_FALSE(d->hasDelegate(world));
    scene->addChild(world);
    world->release();
    EXPECT_TRUE(d->hasDelegate(world));
    // A world not yet running only stores the flag.
    World* idle = World::create();
    idle->setTouchEnable(true);
    EXPECT_FALSE(d->hasDelegate(idle));
}

TEST_F(WorldTest, AnElementOutlivingItsWorldNoLongerReachesIt)
{
    // An element of another world, shown in this scene (as a transition
    // screen is): its world goes first, then the element leaves the scene.
    World* other = World::create();
    other->retain();
    engine::AutoreleasePool::getInstance()->clear(); // the test's hold is the only one
    Probe* e = new Probe();
    e->setWorld(other);
    e->init(data(R"({"touch_enable": true, "drag_source_enable": true})"));
    scene->addChild(e);
    e->release();
    EXPECT_EQ(e->getWorld(), other);
    EXPECT_EQ(e->getWorldElement(), other);

    other->release(); // the world is destroyed while the element still runs
    EXPECT_EQ(e->getWorld(), nullptr);
    EXPECT_EQ(e->getWorldElement(), nullptr);
    e->setTouchEnable(false);            // nothing to tell
    e->removeFromParentAndCleanup(true); // leaving unregisters from no world
}

TEST_F(WorldTest, BackKeyGoesToTheWorldThenToTheDefaultHandler)
{
    struct Case {
        const char* name;
        bool guideShowing;
        bool keypad;
        bool worldAnswer;
        bool defaultSet;
        int worldAsked;
        int defaultCalls;
    };
    const Case cases[] = {
        {"the world takes it", false, true, true, true, 1, 0},
        {"the world declines", false, true, false, true, 1, 1},
        {"no default handler", false, true, false, false, 1, 0},
        {"a guide step shows", true, true, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* w = new KeyWorld();
        ASSERT_TRUE(w->init(nullptr));
        w->giveLayout();
        scene->addChild(w);
        w->release();
        w->answer = c.worldAnswer;
        w->setKeypadEnabled(c.keypad);
        int defaults = 0;
        World::setDefaultKeyBackHandler(c.defaultSet ? World::KeyBackHandler([&defaults] { return ++defaults, true; })
                                                     : World::KeyBackHandler());
        GuideCenter::getInstance()->setGuideOn(c.guideShowing);
        if (c.guideShowing) GuideCenter::getInstance()->showStep(GuideCenter::Step());
        director()->getKeypadDispatcher()->dispatchBackClicked();
        EXPECT_EQ(w->asked, c.worldAsked);
        EXPECT_EQ(defaults, c.defaultCalls);
        GuideCenter::getInstance()->reset();
        w->removeFromParent();
    }
    // With the keypad off the world answers false and never hears the key.
    auto* w = new KeyWorld();
    ASSERT_TRUE(w->init(nullptr));
    w->answer = true;
    EXPECT_FALSE(w->handleKeyBackClicked());
    EXPECT_EQ(w->asked, 0);
    w->release();
}

TEST_F(WorldTest, TimeScaleReachesBatchedElementsAndTheScheduler)
{
    Probe* child = make<Probe>("child", {10, 10});
    CCBaseElementBatchNode* batch = world->getBatchNodes(5);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(world->getBatchNodes(5), batch);
    EXPECT_EQ(batch->getLocalZOrder(), 5);
    EXPECT_EQ(batch->getParent(), world);
    auto* batched = new Probe();
    batched->setWorld(world);
    batched->init(data("{}"));
    batch->addChild(batched);
    batched->release();

    world->setTimeScale(0.5f);
    EXPECT_EQ(world->getWorldTimeScale(), 0.5f);
    EXPECT_EQ(child->getWorldTimeScale(), 0.5f);
    EXPECT_EQ(batched->getWorldTimeScale(), 0.5f);
    EXPECT_EQ(director()->getScheduler()->getTimeScale(), 0.5f);
}

TEST_F(WorldTest, ShakeSwingsByAtMostTwentyFourAgainstTheSideThatHasRoom)
{
    struct Case {
        float width;
        float x;
        float swing; // the farthest displacement, signed
    };
    // The visible width is 480.
    const Case cases[] = {
        {520, 0, -24}, {520, -30, 24}, {490, 0, -10}, {480, 0, 0}, {400, 0, -80}, {400, 100, 80}, {400, 50, -80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " at " << c.x);
        world->setContentSize(engine::Size(c.width, 800));
        world->setPosition(engine::Vec2(c.x, 0));
        world->shake();
        float farthest = 0.0f;
        for (int i = 0; i < 30; ++i) {
            frames(1);
            const float off = world->getPositionX() - c.x;
            if (std::fabs(off) > std::fabs(farthest)) farthest = off;
        }
        // Frames sample the swing, so the turning point itself may fall between two.
        if (c.swing == 0.0f) {
            EXPECT_EQ(farthest, 0.0f);
        } else {
            EXPECT_GT(farthest / c.swing, 0.9f);
            EXPECT_LE(farthest / c.swing, 1.0f + 1e-6f);
        }
        EXPECT_NEAR(world->getPositionX(), c.x, 1e-3);
    }
    // A second shake stops the first and starts from where the world is.
    world->setContentSize(engine::Size(520, 800));
    world->setPosition(engine::Vec2(0, 0));
    world->shake();
    frames(3);
    const float at = world->getPositionX();
    EXPECT_NE(at, 0.0f);
    world->shake();
    frames(40);
    EXPECT_NEAR(world->getPositionX(), at, 1e-3);
}

TEST_F(WorldTest, RemoveAllElementsTakesEveryElementChildInTheNextActionStep)
{
    Probe* a = make<Probe>("a", {10, 10});
    make<Probe>("b", {20, 20});
    engine::Node* plain = engine::Node::create();
    world->addChild(plain);
    engine::WeakRef<Probe> handle(a);
    world->removeAllElements();
    EXPECT_EQ(world->getChildrenCount(), 3u);
    frames(2);
    EXPECT_FALSE(handle);
    ASSERT_EQ(world->getChildrenCount(), 1u);
    EXPECT_EQ(world->getChildren()[0], plain);
}

TEST_F(WorldTest, GuideStepEndsWhenItsElementLeavesTheWorld)
{
    GuideCenter* guide = GuideCenter::getInstance();
    Probe* target = make<Probe>("target", {10, 10});
    guide->setGuideOn(true);
    GuideCenter::Step step;
    step.element = target;
    step.hasTarget = true;
    guide->showStep(step);
    EXPECT_TRUE(guide->isGuideShow());
    EXPECT_TRUE(guide->isTouchedElemValid(target));
    EXPECT_FALSE(guide->isTouchedElemValid(world));
    EXPECT_FALSE(guide->isTouchedWidgetValid(target)); // no widget highlighted
    target->RemoveSelf();
    EXPECT_FALSE(guide->isGuideShow());
    EXPECT_TRUE(guide->isTouchedElemValid(world));
    frames(1);

    // A step's end runs its callback once.
    int ended = 0;
    guide->showGuide([&ended] { ++ended; });
    guide->showStep(GuideCenter::Step());
    guide->endStep();
    guide->endStep();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(guide->isGuideShow());
}
