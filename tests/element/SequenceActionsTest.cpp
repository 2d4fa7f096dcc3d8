#include "Base/Element/Actions/PropActions.h"
#include "Base/Element/Actions/SequenceActions.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <functional>
#include <vector>

using namespace engine;

namespace {

// An instant action that records when it runs (the frame number the test
// keeps) and counts its starts and stops.
struct Probe : ActionInstant {
    int starts = 0, stops = 0, runs = 0;
    std::function<void()> onRun;
    static Probe* create(std::function<void()> onRun = nullptr)
    {
        auto* p = new Probe();
        p->onRun = std::move(onRun);
        p->autorelease();
        return p;
    }
    void startWithTarget(Node* t) override
    {
        ActionInstant::startWithTarget(t);
        ++starts;
    }
    void update(float) override
    {
        ++runs;
        if (onRun) onRun();
    }
    void stop() override
    {
        ++stops;
        ActionInstant::stop();
    }
};

class SequenceActionsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = runScene();
        node = NodeRGBA::create();
        scene->addChild(node);
        frames(1);
    }
    // Steps frames of `dt` until `action` is no longer running on the node
    // (its target cleared); returns the frame, or -1 past the limit.
    int framesUntilStopped(Action* action, int limit = 300, float dt = 1.0f / 60.0f)
    {
        for (int i = 1; i <= limit; ++i) {
            frames(1, dt);
            if (!action->getTarget()) return i;
        }
        return -1;
    }
    Probe* probe(std::vector<int>* log)
    {
        return Probe::create([this, log] { log->push_back(frame); });
    }
    Scene* scene = nullptr;
    NodeRGBA* node = nullptr;
    int frame = 0;
};

} // namespace

// The fixed element step: three instant actions and a 0.11 s delay; the delay
// takes its first step (elapsed 0) in the first frame and is done when
// (k - 1) fixed steps x scale reach 0.11 s, whatever the frame time.
TEST_F(SequenceActionsTest, DelayEndsOnTheFixedStepWhateverTheFrameTime)
{
    struct Case {
        float scale;
        float frameDt;
        int doneOnStep; // -1: never
    } cases[] = {
        {1.0f, 1.0f / 60.0f, 8}, {1.0f, 0.25f, 8}, {1.0f, 0.001f, 8},
        {2.0f, 1.0f / 60.0f, 5}, {2.0f, 0.5f, 5},  {0.0f, 1.0f / 60.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " dt " << c.frameDt);
        std::vector<int> runs;
        auto* delay = CCDelayTimeEx::create(0.11f);
        auto* seq = CCSequenceEx::create(probe(&runs), probe(&runs), probe(&runs), delay, nullptr);
        seq->setTimeScale(c.scale);
        seq->retain();
        node->runAction(seq);
        int done = -1;
        for (frame = 1; frame <= 200; ++frame) {
            frames(1, c.frameDt);
            if (!seq->getTarget()) {
                done = frame;
                break;
            }
        }
        EXPECT_EQ(runs, (std::vector<int>{1, 1, 1})); // all three in the first frame
        EXPECT_EQ(done, c.doneOnStep);
        if (c.doneOnStep < 0) {
            EXPECT_EQ(delay->getElapsed(), 0.0f);
        }
        node->stopAllActions();
        seq->release();
    }
}

TEST_F(SequenceActionsTest, PausedSequenceKeepsItsPlace)
{
    std::vector<int> runs;
    auto* seq = CCSequenceEx::create(probe(&runs), CCDelayTimeEx::create(0.05f), probe(&runs), nullptr);
    seq->retain();
    node->runAction(seq);
    frame = 1;
    frames(1);
    EXPECT_EQ(seq->getCurrentIndex(), 1);
    seq->setPaused(true);
    for (frame = 2; frame <= 20; ++frame) frames(1);
    EXPECT_EQ(seq->getCurrentIndex(), 1);
    EXPECT_EQ(runs, std::vector<int>{1});
    seq->setPaused(false);
    // The delay had its first step; three more reach 3/60 >= 0.05.
    for (frame = 21; frame <= 25; ++frame) frames(1);
    EXPECT_EQ(runs, (std::vector<int>{1, 23}));
    EXPECT_TRUE(seq->isDone());
    seq->release();
}

// Repeat 3 over a one-action sequence: runs complete 1, 2, 3 and the inner
// sequence is restarted after each, the last one included.
TEST_F(SequenceActionsTest, RepeatCountsRunsAndRestartsAtOnce)
{
    std::vector<int> runs;
    Probe* p = probe(&runs);
    auto* repeat = CCRepeatEx::create(CCSequenceEx::create(p, CCDelayTimeEx::create(1.0f / 60.0f), nullptr), 3);
    repeat->retain();
    node->runAction(repeat);
    std::vector<unsigned> completed;
    for (frame = 1; frame <= 10 && repeat->getTarget(); ++frame) {
        frames(1);
        completed.push_back(repeat->getCompletedRuns());
    }
    // Each run: the call and the delay's first step, then the delay's second step.
    EXPECT_EQ(runs, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(completed, (std::vector<unsigned>{0, 1, 1, 2, 2, 3}));
    EXPECT_EQ(p->starts, 4); // the first start and three restarts
    EXPECT_EQ(p->runs, 3);
    EXPECT_EQ(repeat->getTarget(), nullptr);

    // Zero times: done on its first step without running anything.
    auto* none = CCRepeatEx::create(CCSequenceEx::create(probe(&runs), nullptr), 0);
    node->runAction(none);
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(runs.size(), 3u);
    repeat->release();
}

// Forever over [call, delay 0.05]: the delay needs 4 steps; the frame that
// finishes it restarts the sequence and steps it twice more.
TEST_F(SequenceActionsTest, RepeatForeverRestartsWithinTheFrame)
{
    std::vector<int> runs;
    auto* forever =
        CCRepeatForeverEx::create(CCSequenceEx::create(probe(&runs), CCDelayTimeEx::create(0.05f), nullptr));
    node->runAction(forever);
    for (frame = 1; frame <= 10; ++frame) frames(1);
    EXPECT_EQ(runs, (std::vector<int>{1, 4, 6, 8, 10}));
    forever->setPaused(true);
    for (frame = 11; frame <= 30; ++frame) frames(1);
    EXPECT_EQ(runs.size(), 5u);
}

TEST_F(SequenceActionsTest, TimeScaleReachesTheInnerSequence)
{
    auto* inner = CCSequenceEx::create(CCDelayTimeEx::create(1.0f), nullptr);
    auto* repeat = CCRepeatEx::create(inner, 2);
    repeat->setTimeScale(0.5f);
    EXPECT_EQ(inner->getTimeScale(), 0.5f);
    auto* inner2 = CCSequenceEx::create(CCDelayTimeEx::create(1.0f), nullptr);
    auto* forever = CCRepeatForeverEx::create(inner2);
    forever->setTimeScale(3.0f);
    EXPECT_EQ(inner2->getTimeScale(), 3.0f);
    // A sequence does not tell the containers nested in it.
    auto* nested = CCSequenceEx::create(CCDelayTimeEx::create(1.0f), nullptr);
    auto* outer = CCSequenceEx::create(nested, nullptr);
    outer->setTimeScale(2.0f);
    EXPECT_EQ(nested->getTimeScale(), 1.0f);
}

TEST_F(SequenceActionsTest, ZeroLengthAndEmptyActionsAreDoneAtOnce)
{
    auto* delay = CCDelayTimeEx::create(0.0f);
    node->runAction(delay);
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    auto* extra = ExtraActionEx::create();
    EXPECT_TRUE(extra->isDone());
    EXPECT_EQ(extra->getDuration(), 0.0f);
    EXPECT_NE(extra->reverse(), extra);
    EXPECT_TRUE(extra->clone()->isDone());

    // An empty sequence is done at once instead of indexing past its array.
    auto* empty = CCSequenceEx::create(std::vector<FiniteTimeAction*>{});
    node->runAction(empty);
    EXPECT_TRUE(empty->isDone());
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SequenceActionsTest, StoppingTwiceAndStoppingFromAChildAreSafe)
{
    std::vector<int> runs;
    Probe* first = probe(&runs);
    auto* delay = CCDelayTimeEx::create(1.0f);
    auto* seq = CCSequenceEx::create(first, delay, nullptr);
    seq->retain();
    node->runAction(seq);
    frame = 1;
    frames(1);
    node->stopAction(seq);
    seq->stop();
    EXPECT_EQ(first->stops, 1);
    EXPECT_EQ(delay->getTarget(), nullptr);

    // A child that stops every action of the node ends the sequence's loop:
    // the children after it never start.
    Probe* after = probe(&runs);
    after->retain();
    auto* stopper = Probe::create([this] { node->stopAllActions(); });
    node->runAction(CCSequenceEx::create(stopper, after, nullptr));
    frames(1);
    EXPECT_EQ(after->starts, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    after->release();
    seq->release();
}

TEST_F(SequenceActionsTest, TargetedActionRunsOnItsForcedTarget)
{
    Node* other = Node::create();
    scene->addChild(other);
    auto* move = MoveBy::create(0.1f, Vec2(60, 0));
    auto* targeted = CCTargetedActionEx::create(other, move);
    targeted->retain();
    EXPECT_EQ(targeted->getDuration(), 0.1f);
    EXPECT_EQ(other->getReferenceCount(), 3u); // parent, pool, action
    node->runAction(CCSequenceEx::create(targeted, nullptr));
    while (node->getNumberOfRunningActions() > 0) frames(1);
    EXPECT_FLOAT_EQ(other->getPositionX(), 60.0f);
    EXPECT_EQ(node->getPositionX(), 0.0f);

    // Replacing the forced target retains the new one before letting go of
    // the old; setting the same one changes nothing.
    Node* third = Node::create();
    third->retain();
    targeted->setForcedTarget(third);
    targeted->setForcedTarget(third);
    EXPECT_EQ(targeted->getForcedTarget(), third);
    EXPECT_EQ(third->getReferenceCount(), 3u); // ours, pool, action
    targeted->setForcedTarget(nullptr);
    EXPECT_EQ(third->getReferenceCount(), 2u);
    // Without a forced target there is nothing to run: done at once.
    node->runAction(targeted);
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    third->release();
    targeted->release();
}

// Property actions write start + t x change on every step of element time.
TEST_F(SequenceActionsTest, PropertyActionsWriteAbsoluteValues)
{
    float attack = 20.0f;
    auto get = [&attack] { return attack; };
    auto set = [&attack](float v) { attack = v; };

    // Zero duration: the whole change in the first step.
    node->runAction(CCSequenceEx::create(CCPropBy<float>::create(0.0f, 10.0f, get, set), nullptr));
    frames(1);
    EXPECT_EQ(attack, 30.0f);

    // One second of element time reaches the change: the first step counts 0,
    // then fixed steps add up in single precision until they reach 1 s.
    int expectedSteps = 1;
    for (float elapsed = 0.0f; elapsed < 1.0f; elapsed += element_time::kStep) ++expectedSteps;
    attack = 20.0f;
    node->runAction(CCSequenceEx::create(CCPropBy<float>::create(1.0f, 10.0f, get, set), nullptr));
    int steps = 0;
    while (node->getNumberOfRunningActions() > 0 && steps < 100) {
        frames(1);
        ++steps;
    }
    EXPECT_EQ(steps, expectedSteps);
    EXPECT_EQ(attack, 30.0f);

    // To 50 from 20; a change made meanwhile is overwritten by the next step.
    attack = 20.0f;
    auto* to = CCPropTo<float>::create(1.0f, 50.0f, get, set);
    node->runAction(CCSequenceEx::create(to, nullptr));
    frames(31); // elapsed 30/60 of a second
    const float half = 20.0f + (30 * element_time::kStep) * 30.0f;
    EXPECT_NEAR(attack, half, 0.01f);
    attack = 40.0f;
    frames(1);
    EXPECT_NEAR(attack, 20.0f + 31 * element_time::kStep * 30.0f, 0.01f);
    while (node->getNumberOfRunningActions() > 0) frames(1);
    EXPECT_EQ(attack, 50.0f);
}
