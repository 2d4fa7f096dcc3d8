#include "support/EngineFixture.h"

#include <cmath>

using namespace engine;

namespace {
// Counts starts, steps, updates and stops.
struct ProbeAction : ActionInterval {
    int starts = 0, steps = 0, stops = 0;
    std::vector<float> ts;
    std::function<void()> onStep;
    static ProbeAction* create(float d)
    {
        auto* a = new ProbeAction();
        a->initWithDuration(d);
        a->autorelease();
        return a;
    }
    void startWithTarget(Node* t) override
    {
        ActionInterval::startWithTarget(t);
        ++starts;
    }
    void step(float dt) override
    {
        ++steps;
        ActionInterval::step(dt);
        if (onStep) onStep();
    }
    void update(float t) override { ts.push_back(t); }
    void stop() override
    {
        ++stops;
        ActionInterval::stop();
    }
};
} // namespace

class ActionTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = runScene();
        node = NodeRGBA::create();
        scene->addChild(node);
        frames(1); // the pool lets go of the new node
    }
    // Runs frames until the node has no action; returns how many it took.
    int framesUntilIdle(int limit = 1000)
    {
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (node->getNumberOfRunningActions() == 0) return i;
        }
        return -1;
    }
    Scene* scene = nullptr;
    NodeRGBA* node = nullptr;
};

TEST_F(ActionTest, IntervalContract)
{
    // Zero duration: done on its first step, which does the whole work (t = 1).
    ProbeAction* zero = ProbeAction::create(0.0f);
    zero->retain();
    node->runAction(zero);
    EXPECT_EQ(framesUntilIdle(), 1);
    EXPECT_EQ(zero->ts, std::vector<float>{1.0f});
    EXPECT_EQ(zero->stops, 1);
    zero->release();

    // 0.11 s at 1/60: elapsed after step k is (k-1)/60; done on step 8 (7/60).
    ProbeAction* a = ProbeAction::create(0.11f);
    a->retain();
    node->runAction(a);
    EXPECT_EQ(framesUntilIdle(), 8);
    ASSERT_EQ(a->ts.size(), 8u);
    EXPECT_EQ(a->ts.front(), 0.0f);
    EXPECT_EQ(a->ts.back(), 1.0f); // clamped
    EXPECT_EQ(a->getTarget(), nullptr);
    a->release();
}

TEST_F(ActionTest, SequenceRunsInstantsInTheFrameItReachesThem)
{
    std::vector<int> calls;
    auto call = [&](int i) { return CallFunc::create([&calls, i] { calls.push_back(i); }); };
    auto* seq = Sequence::create(call(1), call(2), call(3), DelayTime::create(0.11f), call(4), nullptr);
    node->runAction(seq);
    frames(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    // The delay ends when elapsed (k-1)/60 >= 0.11: step 8; the last call runs in that frame.
    int more = framesUntilIdle();
    EXPECT_EQ(1 + more, 8);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ActionTest, MovesAddUpAndReachTheirEnds)
{
    node->setPosition(10, 20);
    node->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    node->runAction(MoveBy::create(0.5f, Vec2(0, 60)));
    EXPECT_EQ(framesUntilIdle(), 31); // elapsed 30/60 >= 0.5 on step 31
    EXPECT_FLOAT_EQ(node->getPositionX(), 40.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 80.0f);

    node->runAction(Sequence::create(MoveTo::create(0.25f, Vec2(0, 0)), JumpTo::create(0.25f, Vec2(100, 0), 50, 2),
                                     ScaleTo::create(0.1f, 2.0f, 3.0f), ScaleBy::create(0.1f, 2.0f),
                                     RotateTo::create(0.1f, 270.0f), RotateBy::create(0.1f, 45.0f),
                                     SkewTo::create(0.1f, 10, 20), SkewBy::create(0.1f, 5, 5), nullptr));
    framesUntilIdle();
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 4.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 6.0f);
    EXPECT_FLOAT_EQ(node->getRotation(), -45.0f); // 0 -> 270 the short way is -90; then +45
    EXPECT_FLOAT_EQ(node->getSkewX(), 15.0f);
    EXPECT_FLOAT_EQ(node->getSkewY(), 25.0f);
}

TEST_F(ActionTest, FadesTintsAndBlinkSetRealState)
{
    node->setOpacity(0);
    node->runAction(Sequence::create(FadeIn::create(0.1f), FadeTo::create(0.1f, 128), TintTo::create(0.1f, 10, 20, 30),
                                     TintBy::create(0.1f, 5, -20, 300), nullptr));
    frames(1);
    EXPECT_EQ(node->getOpacity(), 0);
    framesUntilIdle();
    EXPECT_EQ(node->getOpacity(), 128);
    EXPECT_EQ(node->getColor(), Color3B(15, 0, 255));

    node->runAction(Sequence::create(FadeOut::create(0.0f), Hide::create(), nullptr));
    frames(1);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FALSE(node->isVisible());

    // Fade in and out cover the whole range even from the opposite end.
    node->setOpacity(255);
    node->runAction(FadeIn::create(0.5f));
    frames(1);
    EXPECT_EQ(node->getOpacity(), 0);
    frames(15);
    EXPECT_NEAR(node->getOpacity(), 127, 1);
    framesUntilIdle();
    EXPECT_EQ(node->getOpacity(), 255);
    node->setOpacity(0);
    node->runAction(FadeOut::create(0.5f));
    frames(1);
    EXPECT_EQ(node->getOpacity(), 255);
    framesUntilIdle();
    EXPECT_EQ(node->getOpacity(), 0);

    node->runAction(Blink::create(1.0f, 2));
    frames(20);
    node->stopAllActions();
    EXPECT_FALSE(node->isVisible()); // restored to the state at its start
    node->runAction(Show::create());
    frames(1);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTest, RepeatCountsRunsAndRepeatZeroEndsAtOnce)
{
    ProbeAction* inner = ProbeAction::create(0.05f);
    inner->retain();
    node->runAction(Repeat::create(inner, 3));
    // Duration 0.05 * 3: done when the float sum of (k-1) steps of 1/60 reaches it, step 10.
    EXPECT_EQ(framesUntilIdle(), 10);
    EXPECT_EQ(inner->starts, 3);
    EXPECT_EQ(inner->stops, 3);
    EXPECT_EQ(std::count(inner->ts.begin(), inner->ts.end(), 1.0f), 3);
    inner->release();

    ProbeAction* never = ProbeAction::create(1.0f);
    never->retain();
    node->runAction(Repeat::create(never, 0));
    EXPECT_EQ(framesUntilIdle(), 1);
    EXPECT_EQ(never->starts, 0);
    never->release();

    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    EXPECT_EQ(framesUntilIdle(), 1);
    EXPECT_EQ(calls, 4);
}

TEST_F(ActionTest, RepeatForeverRestartsWithZeroThenTheOvershoot)
{
    ProbeAction* inner = ProbeAction::create(0.05f);
    inner->retain();
    node->runAction(RepeatForever::create(inner));
    // Steps: elapsed 0, 1/60, 2/60, 3/60 (>= 0.05: done) -> restart, step(0), step(overshoot).
    frames(4);
    EXPECT_EQ(inner->starts, 2);
    EXPECT_EQ(inner->steps, 6);
    float elapsed = 0.0f;
    for (int i = 0; i < 3; ++i) elapsed += 1.0f / 60.0f;
    EXPECT_EQ(inner->getElapsed(), elapsed - 0.05f);
    node->stopAllActions();
    EXPECT_EQ(inner->stops, 1);
    inner->release();
}

TEST_F(ActionTest, EasesEndOnTheirValues)
{
    node->runAction(EaseSineInOut::create(MoveTo::create(0.5f, Vec2(100, 0))));
    frames(16); // elapsed 15/60 = half way: sine in-out gives exactly 0.5 (float)
    float t = 15.0f / 60.0f / 0.5f;
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f * (-0.5f * (cosf(3.14159265f * t) - 1.0f)));
    framesUntilIdle();
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);

    auto* elastic = EaseElasticOut::create(ScaleTo::create(1.0f, 2.0f));
    EXPECT_FLOAT_EQ(elastic->getPeriod(), 0.3f);
    node->runAction(elastic);
    frames(10);
    float tt = 9.0f / 60.0f;
    float e = powf(2.0f, -10.0f * tt) * sinf((tt - 0.075f) * 3.14159265f * 2.0f / 0.3f) + 1.0f;
    EXPECT_NEAR(node->getScale(), 1.0f + e, 1e-5f);
    // Sixty 1/60 steps sum to just under 1 in float: done on step 62.
    EXPECT_EQ(framesUntilIdle(), 52);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
}

TEST_F(ActionTest, TargetedActionAndSpawn)
{
    NodeRGBA* other = NodeRGBA::create();
    scene->addChild(other);
    node->runAction(Spawn::create(TargetedAction::create(other, MoveBy::create(0.2f, Vec2(0, 10))),
                                  MoveBy::create(0.1f, Vec2(5, 0)), nullptr));
    EXPECT_EQ(framesUntilIdle(), 13);
    EXPECT_FLOAT_EQ(other->getPositionY(), 10.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5.0f);

    // No forced target: nothing to run the inner action on, so it lasts its duration and moves nothing.
    node->runAction(TargetedAction::create(nullptr, MoveBy::create(0.05f, Vec2(7, 0))));
    EXPECT_EQ(framesUntilIdle(), 4);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5.0f);
}

TEST_F(ActionTest, RemovalCallsStopAndIsSafeMidPass)
{
    // stopAllActions, by tag, cleanup and removal with cleanup each stop every running action.
    ProbeAction* a = ProbeAction::create(10.0f);
    ProbeAction* b = ProbeAction::create(10.0f);
    a->retain();
    b->retain();
    b->setTag(static_cast<intptr_t>(0x7fff0000));
    node->runAction(a);
    node->runAction(b);
    EXPECT_EQ(node->getActionByTag(0x7fff0000), b);
    node->stopActionByTag(0x7fff0000);
    EXPECT_EQ(b->stops, 1);
    node->retain();
    node->removeFromParentAndCleanup(true);
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(node->getReferenceCount(), 1u); // the action manager let go
    scene->addChild(node);
    node->release();

    // During the pass: the first action removes its own node with clean-up;
    // the node's second action is dropped unstepped; the node lives to the frame end.
    ProbeAction* killer = ProbeAction::create(10.0f);
    ProbeAction* victim = ProbeAction::create(10.0f);
    killer->retain();
    victim->retain();
    node->runAction(killer);
    node->runAction(victim);
    frames(1);
    int victimSteps = victim->steps;
    auto* watched = LogNode::create(&log, "w");
    node->addChild(watched);
    killer->onStep = [&] {
        node->runAction(ProbeAction::create(1.0f)); // added during the pass: not stepped in it
        node->removeFromParentAndCleanup(true);
    };
    frames(1);
    EXPECT_EQ(killer->stops, 1);
    EXPECT_EQ(victim->stops, 1);
    EXPECT_EQ(victim->steps, victimSteps);
    EXPECT_EQ(log.back(), "w:destroyed");
    a->release();
    b->release();
    killer->release();
    victim->release();
}

// A target's entry is reached through the node; these are the cases where the
// node's entry belongs to another manager, goes away or is replaced.
TEST_F(ActionTest, ATargetInTwoManagersAndEntriesThatGo)
{
    unsigned long baseline = Ref::getLiveCount();
    ActionManager* own = director()->getActionManager();
    auto* other = new ActionManager();
    ProbeAction* a = ProbeAction::create(10.0f);
    ProbeAction* b = ProbeAction::create(10.0f);
    a->retain();
    b->retain();
    b->setTag(7);
    node->runAction(a);               // the node's own manager comes first
    other->addAction(b, node, false); // and a second one as well
    EXPECT_EQ(own->getNumberOfRunningActionsInTarget(node), 1u);
    EXPECT_EQ(other->getNumberOfRunningActionsInTarget(node), 1u);
    EXPECT_EQ(other->getActionByTag(7, node), b);
    EXPECT_EQ(own->getActionByTag(7, node), nullptr);
    other->pauseTarget(node);
    EXPECT_TRUE(other->isTargetPaused(node));
    EXPECT_FALSE(own->isTargetPaused(node));
    frames(2);
    other->update(1.0f / 60.0f);
    EXPECT_EQ(a->steps, 2);
    EXPECT_EQ(b->steps, 0);

    // The first manager lets go; the second still finds its actions, and the
    // first takes the node again with a new action.
    node->stopAllActions();
    EXPECT_EQ(own->getNumberOfTargets(), 0u);
    EXPECT_EQ(other->getActionByTag(7, node), b);
    other->resumeTarget(node);
    other->update(1.0f / 60.0f);
    other->update(1.0f / 60.0f);
    EXPECT_EQ(b->steps, 2);
    ProbeAction* c = ProbeAction::create(10.0f);
    node->runAction(c);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(other->getNumberOfRunningActionsInTarget(node), 1u);

    // Moved to the second manager: the first stops its action, the second
    // takes the new one beside the action it had.
    node->setActionManager(other);
    EXPECT_EQ(c->stops, 1);
    EXPECT_EQ(own->getNumberOfTargets(), 0u);
    node->runAction(ProbeAction::create(10.0f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(other->getNumberOfTargets(), 1u);

    // A manager that goes while it runs actions on a live node leaves the node
    // free for the next one.
    node->setActionManager(own);
    EXPECT_EQ(b->stops, 1);
    auto* gone = new ActionManager();
    ProbeAction* d = ProbeAction::create(10.0f);
    d->retain();
    gone->addAction(d, node, false);
    gone->release();
    other->release();
    EXPECT_EQ(d->stops, 1);
    ProbeAction* e = ProbeAction::create(10.0f);
    node->runAction(e);
    frames(2);
    EXPECT_EQ(e->steps, 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    // A node destroyed after its actions went: nothing of it is left in the manager.
    node->retain();
    node->removeFromParentAndCleanup(true);
    EXPECT_EQ(own->getNumberOfTargets(), 0u);
    EXPECT_EQ(node->getReferenceCount(), 1u);
    node->release();
    node = nullptr;
    a->release();
    b->release();
    d->release();
    frames(1);
    EXPECT_EQ(Ref::getLiveCount(), baseline - 1); // less the node
}

// Targets are stepped in the order they got their first action: a target whose
// actions are all removed in the pass and that gets a new one then goes last,
// and its new action is first stepped in the next pass.
TEST_F(ActionTest, ATargetReAddedWithinAPassGoesLastAndWaitsAPass)
{
    std::vector<Node*> nodes;
    for (int i = 0; i < 3; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        nodes.push_back(n);
    }
    std::vector<std::string> steps;
    auto logging = [&](const std::string& id) {
        ProbeAction* a = ProbeAction::create(10.0f);
        a->onStep = [&steps, id] { steps.push_back(id); };
        return a;
    };
    ProbeAction* first = logging("n0");
    ProbeAction* old = logging("n1");
    old->retain();
    nodes[0]->runAction(first);
    nodes[1]->runAction(old);
    nodes[2]->runAction(logging("n2"));
    frames(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"n0", "n1", "n2"}));

    steps.clear();
    bool once = true;
    first->onStep = [&] {
        steps.push_back("n0");
        if (!once) return;
        once = false;
        nodes[1]->stopAllActions();
        nodes[1]->runAction(logging("n1-new"));
        nodes[1]->pause(); // reaches the new entry, not the dropped one
    };
    frames(1);
    EXPECT_EQ(old->stops, 1);
    EXPECT_EQ(steps, (std::vector<std::string>{"n0", "n2"}));
    steps.clear();
    frames(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"n0", "n2"}));
    steps.clear();
    nodes[1]->resume();
    frames(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"n0", "n2", "n1-new"}));
    EXPECT_EQ(nodes[1]->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(director()->getActionManager()->getNumberOfTargets(), 3u);
    old->release();
}

TEST_F(ActionTest, RemoveSelfKeepsTheNodeToTheFrameEnd)
{
    auto* n = LogNode::create(&log, "n");
    scene->addChild(n);
    frames(1);
    unsigned int removedIn = 0;
    n->runAction(Sequence::create(RemoveSelf::create(),
                                  CallFunc::create([&] { removedIn = director()->getTotalFrames() + 1; }), nullptr));
    frames(1);
    EXPECT_EQ(removedIn, 0u); // clean-up stopped the sequence before its call
    EXPECT_EQ(
        log, (std::vector<std::string>{"n:enter", "n:enterDone", "n:exitStart", "n:exit", "n:cleanup", "n:destroyed"}));
}

TEST_F(ActionTest, CallFuncMemberFormRetainsItsObject)
{
    struct Counter : Ref {
        int n = 0;
        void hit() { ++n; }
    };
    auto* c = new Counter();
    auto* call = CallFunc::create(c, static_cast<RefMemberFunc>(&Counter::hit));
    EXPECT_EQ(c->getReferenceCount(), 2u);
    node->runAction(call);
    frames(2);
    EXPECT_EQ(c->n, 1);
    EXPECT_EQ(c->getReferenceCount(), 1u);
    c->release();
}

namespace {
// An action of no duration that is not an instant either.
struct PlainAction : Action {
    static PlainAction* create()
    {
        auto* a = new PlainAction();
        a->autorelease();
        return a;
    }
};
} // namespace

// The family checks answer what a dynamic_cast answers, for every family.
TEST_F(ActionTest, FamilyChecksAgreeWithTheClassTree)
{
    const std::vector<Action*> actions{
        PlainAction::create(),
        CallFunc::create([] {}),
        Show::create(),
        ProbeAction::create(1.0f),
        MoveBy::create(1.0f, Vec2(1, 0)),
        MoveTo::create(1.0f, Vec2(1, 0)),
        EaseSineInOut::create(MoveBy::create(1.0f, Vec2(1, 0))),
        Sequence::create(Show::create(), DelayTime::create(1.0f)),
        RepeatForever::create(DelayTime::create(1.0f)),
    };
    for (Action* a : actions) {
        EXPECT_EQ(a->asFiniteTime(), dynamic_cast<FiniteTimeAction*>(a));
        EXPECT_EQ(a->asInterval(), dynamic_cast<ActionInterval*>(a));
    }
}
