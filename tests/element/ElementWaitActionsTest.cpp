#include "Base/Element/Actions/ElementWaitActions.h"
#include "Base/Element/Actions/SequenceActions.h"
#include "Base/Element/Actions/ValueActions.h"
#include "ElementScriptFixture.h"
#include "support/ElementFixture.h"

using namespace engine;

namespace {
class WaitActionsTest : public ElementTest {
protected:
    void TearDown() override
    {
        CCDelayWaves::setStageWavesSource(nullptr);
        ElementTest::TearDown();
    }
    bool running(Node* n) { return n->getNumberOfRunningActions() > 0; }
};
} // namespace

TEST_F(WaitActionsTest, EventWaitEndsOnItsEventAndForgetsItWhenStopped)
{
    auto* e = make();
    e->runAction(CCEventWait::create("hit"));
    frames(3);
    EXPECT_TRUE(running(e));
    EXPECT_TRUE(e->isEventRegistered("hit"));
    e->sendEvent("miss");
    frames(1);
    EXPECT_TRUE(running(e));
    e->sendEvent("hit");
    frames(1);
    EXPECT_FALSE(running(e));
    EXPECT_FALSE(e->isEventRegistered("hit"));

    // Stopped before its event: the listener is gone, a second stop does nothing.
    auto* wait = CCEventWait::create("hit");
    wait->retain();
    e->runAction(wait);
    e->stopAction(wait);
    wait->stop();
    EXPECT_FALSE(e->isEventRegistered("hit"));
    e->sendEvent("hit");
    EXPECT_FALSE(wait->isDone());

    // Not on an element: done at once.
    Node* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(wait);
    EXPECT_TRUE(wait->isDone());
    frames(1);
    EXPECT_FALSE(running(plain));
    wait->release();
}

TEST_F(WaitActionsTest, DelayWavesCountsChangesOfTheStageCounter)
{
    int waves = 3;
    bool hasStage = true;
    CCDelayWaves::setStageWavesSource([&](BaseElement*) { return hasStage ? &waves : nullptr; });
    auto* e = make();

    auto* wait = CCDelayWaves::create(2);
    e->runAction(wait);
    frames(2);
    waves = 4;
    frames(2);
    EXPECT_TRUE(running(e));
    EXPECT_EQ(wait->getSeen(), 1);
    waves = 5;
    frames(1);
    EXPECT_FALSE(running(e));

    // A stage that goes ends the wait; no stage, a count of 0, or a node that
    // is not an element: done at once.
    e->runAction(CCDelayWaves::create(3));
    frames(1);
    hasStage = false;
    frames(1);
    EXPECT_FALSE(running(e));
    for (int count : {2, 0}) {
        auto* a = CCDelayWaves::create(count);
        e->runAction(a);
        EXPECT_TRUE(a->isDone()) << count;
    }
    hasStage = true;
    Node* plain = Node::create();
    scene->addChild(plain);
    auto* onPlain = CCDelayWaves::create(1);
    plain->runAction(onPlain);
    EXPECT_TRUE(onPlain->isDone());
    frames(1);
}

TEST_F(WaitActionsTest, ConditionActionRunsTheChosenBranch)
{
    auto* e = make();
    struct Case {
        CCConditionAction::Test test;
        bool withElse;
        float moved; // x after the run
        bool doneAtStart;
    } cases[] = {
        {nullptr, true, 0.0f, true},
        {[] { return false; }, false, 0.0f, true},
        {[] { return false; }, true, -3.0f, false},
        {[] { return true; }, true, 5.0f, false},
    };
    for (const Case& c : cases) {
        e->setPosition(0, 0);
        auto* action = CCConditionAction::create(c.test, MoveBy::create(0.05f, Vec2(5, 0)),
                                                 c.withElse ? MoveBy::create(0.05f, Vec2(-3, 0)) : nullptr);
        EXPECT_EQ(action->getDuration(), 0.0f);
        e->runAction(action);
        EXPECT_EQ(action->isDone(), c.doneAtStart);
        if (!c.doneAtStart) {
            EXPECT_FLOAT_EQ(action->getDuration(), 0.05f);
        }
        for (int i = 0; i < 10; ++i) frames(1);
        EXPECT_FLOAT_EQ(e->getPositionX(), c.moved);
        EXPECT_FALSE(running(e));
    }
}

// No element class holds named values: the value actions run and change nothing.
TEST_F(WaitActionsTest, ValueActionsLeaveElementsUnchanged)
{
    auto* e = make<TestElement>();
    std::vector<Script> list(2);
    list[0].parse("mark(1)");
    e->runAction(CCSequenceEx::create(CCValueBy::create("score", 5), CCValueTo::create("score", 9), nullptr));
    frames(1);
    EXPECT_FALSE(running(e));
    EXPECT_EQ(e->getValue("score"), 0);
    Node* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(CCValueBy::create("score", 5));
    frames(1);
    EXPECT_FALSE(running(plain));
}

// An element built from data runs its start-up scripts once as one sequence,
// adds its watchers that do not start paused (a frames entry of -1 fires at
// initialisation), and makes a paused one on its first start.
TEST_F(WaitActionsTest, StartupScriptsAndDataWatchersRunFromTheData)
{
    using Marks = std::vector<std::pair<int, int>>;
    auto* e = make<TestElement>(R"json({"c_name": "t/a",
        "init_scripts": ["mark(1)", "nothing(2)", "mark(2)"],
        "watchers": [
          {"name": "w", "val_name": "m_frames",
           "actions": [{"val": -1, "scripts": ["mark(3)"]}, {"val": 2, "scripts": ["mark(4)"]}]},
          {"name": "p", "val_name": "m_frames", "pause": true,
           "actions": [{"val": 1, "scripts": ["mark(5)"]}]}]})json");
    ASSERT_NE(e->getWatchers(), nullptr);
    EXPECT_EQ(e->getWatchers()->size(), 1u);
    EXPECT_EQ(e->getWatcher("p", false), nullptr);
    frames(1);
    EXPECT_EQ(e->marks, (Marks{{1, 0}, {2, 0}, {3, 0}}));
    // No update in the frame of the initialisation (the director's frame count
    // has not moved yet); the next three report 0, 1, 2, and the entry of 2
    // runs in the frame after.
    frames(4);
    EXPECT_EQ(e->marks.back(), (std::pair<int, int>{4, 3}));
    e->startWatch("p");
    ASSERT_NE(e->getWatcher("p", false), nullptr);
    const int now = e->getFrames();
    frames(3); // reports now, now + 1; the entry runs in the next frame
    EXPECT_EQ(e->marks.back(), (std::pair<int, int>{5, now + 2}));
}
