/*
 * Drives schedulers frame by frame and compares what ran, and in which frame, with exact expected
 * lists. Tests that go through the director step it with frames(), while schedulers a test creates
 * for itself run only when something calls their update(). Callbacks append to a log or a list of
 * frame numbers, so one comparison checks order, count and timing together. Many targets are stack
 * objects, so the tests take them out of the director's scheduler before they go out of scope.
 */
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// The id is logged before onUpdate runs, so a target that changes the schedule from onUpdate still
// appears ahead of the effects of that change. Both members are optional.
struct Target : Ref {
    std::vector<std::string>* log = nullptr;
    std::string id;
    std::function<void()> onUpdate;
    void update(float) override
    {
        if (log) log->push_back(id);
        if (onUpdate) onUpdate();
    }
};

struct LogAction : ActionInterval {
    std::vector<std::string>* log = nullptr;
    static LogAction* create(std::vector<std::string>* log)
    {
        auto* a = new LogAction();
        // At 100 seconds the action is still running in the few frames the tests step, so it logs
        // on each tick.
        a->initWithDuration(100.0f);
        a->log = log;
        a->autorelease();
        return a;
    }
    void update(float) override { log->push_back("action"); }
};

struct DrainProbe : Ref {
    std::vector<std::string>* log;
    explicit DrainProbe(std::vector<std::string>* l) : log(l) {}
    // The entry carries the frame count at the moment of destruction, which shows whether the
    // counter moves before or after the pool is drained.
    ~DrainProbe() override { log->push_back("drained@" + std::to_string(Director::getInstance()->getTotalFrames())); }
};
} // namespace

using SchedulerTest = EngineTest;

struct TimerCase {
    float interval;
    float delay;
    // Firings after the first one: 2 gives three firings, 0 gives one.
    unsigned int repeat;
    float dt;
    float scale;
    int frames;
    // Update numbers counted from 1, in firing order; an update that fires nothing has no entry.
    std::vector<int> expected;
};

// Frame numbers follow the firing rule in engine/README.md.
TEST_F(SchedulerTest, TimerFiringTable)
{
    const unsigned int F = Scheduler::REPEAT_FOREVER;
    const float s = 1.0f / 60.0f;
    // Delay sets the first firing and interval the later ones: with 0.25 and 1.0 the timer fires
    // at 15 and then 61 updates later, at 76. With no delay, the first firing waits one interval.
    // Times that look like whole frames can land one later: 1.0 s is 60 steps on paper but is
    // expected at 61, while 0.5 s is expected at 30. Scale multiplies dt, so 0.25 s at scale 0.5
    // takes 30 updates. A dt of 0.5 over an interval of 0.1 still fires once per update, with no
    // catching up.
    const std::vector<TimerCase> cases = {
        {0.0f, 0.1f, 0, s, 1.0f, 200, {6}},
        {0.0f, 0.5f, 0, s, 1.0f, 200, {30}},
        {0.0f, 1.0f, 0, s, 1.0f, 200, {61}},
        {0.0f, 1.5f, 0, s, 1.0f, 200, {91}},
        {0.0f, 1.5f, 0, s, 2.0f, 200, {46}},
        {0.0f, 0.0f, 0, s, 1.0f, 10, {1}},
        {0.0f, 0.0f, F, s, 1.0f, 5, {1, 2, 3, 4, 5}},
        {0.5f, 0.0f, 2, s, 1.0f, 400, {30, 60, 90}},
        {1.0f, 0.25f, 1, s, 1.0f, 400, {15, 76}},
        {1.0f, 0.0f, 0, s, 1.0f, 200, {61}},
        {0.25f, 0.0f, 3, s, 0.5f, 400, {30, 60, 90, 120}},
        {0.1f, 0.0f, F, 0.5f, 1.0f, 4, {1, 2, 3, 4}},
        {0.2f, 0.2f, 2, 0.1f, 1.0f, 50, {2, 4, 6}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const TimerCase& c = cases[i];
        Scheduler* sch = new Scheduler();
        sch->setTimeScale(c.scale);
        std::vector<int> fired;
        int frame = 0;
        // The callback captures frame by reference, so the loop below must advance this same
        // variable for the recorded numbers to be right.
        sch->schedule([&](float) { fired.push_back(frame); }, sch, c.interval, c.repeat, c.delay, false, "t");
        for (frame = 1; frame <= c.frames; ++frame) sch->update(c.dt);
        EXPECT_EQ(fired, c.expected) << "case " << i;
        // A timer with a finite repeat count removes itself after its last firing; only the
        // endless ones are still scheduled here.
        EXPECT_EQ(sch->isScheduled("t", sch), c.repeat == F) << "case " << i;
        sch->release();
    }
}

TEST_F(SchedulerTest, OnceTimerThroughTheDirectorAndANodeThatEntersLater)
{
    Scene* scene = runScene();
    Node* n = Node::create();
    scene->addChild(n);
    unsigned int firedAt = 0;
    unsigned int start = director()->getTotalFrames();
    // The total still counts finished frames while callbacks run, so 1 is added to get the number
    // of the current frame.
    n->scheduleOnce([&](float) { firedAt = director()->getTotalFrames() + 1; }, 1.5f, "load");
    frames(100);
    EXPECT_EQ(firedAt - start, 91u);

    // Scheduled in init, before the first scene runs: the scene enters in frame 1.
    Director::destroyInstance();
    // The new director starts without a view, so one has to be set before the scene runs.
    auto* view = GLView::create();
    view->setFrameSize(480, 800);
    director()->setOpenGLView(view);
    Scene* first = Scene::create();
    firedAt = 0;
    first->scheduleOnce([&](float) { firedAt = director()->getTotalFrames() + 1; }, 1.5f, "load");
    EXPECT_TRUE(director()->getScheduler()->isTargetPaused(static_cast<Ref*>(first)));
    director()->runWithScene(first);
    frames(100);
    // Frame 1 runs its scheduler pass before the scene enters, so the timer is still paused then.
    // It counts from frame 2 and needs 91 passes, which gives 92.
    EXPECT_EQ(firedAt, 92u);
}

TEST_F(SchedulerTest, FrameOrder)
{
    Scheduler* sch = director()->getScheduler();
    Target late, early, same;
    late.log = early.log = same.log = &log;
    late.id = "update+5";
    early.id = "update-5";
    same.id = "update-5b";
    sch->scheduleUpdate(&late, 5, false);
    sch->scheduleUpdate(&early, -5, false);
    sch->scheduleUpdate(&same, -5, false);
    sch->schedule([&](float) { log.push_back("timer"); }, &late, 0.0f, false, "t");
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    Node* n = Node::create();
    n->runAction(LogAction::create(&log));
    scene->addChild(n);
    log.clear();
    frames(1); // the first scene enters
    LogScene* next = LogScene::create(&log, "next");
    // Drops what the entry frame logged, so that only the frame under test is compared.
    log.clear();
    (new DrainProbe(&log))->autorelease();
    director()->replaceScene(next);
    unsigned int before = director()->getTotalFrames();
    frames(1);
    EXPECT_EQ(director()->getTotalFrames(), before + 1);
    // Actions come before even the negative priorities, equal priorities keep the order they were
    // scheduled in, and timers follow all updates. The scene switch comes after the scheduler
    // pass, and the pool drains last, when the frame counter has already moved.
    const std::vector<std::string> expected = {
        "action", "update-5",   "update-5b",      "update+5",
        "timer",  "next:enter", "next:enterDone", "drained@" + std::to_string(before + 1)};
    EXPECT_EQ(log, expected);
    sch->unscheduleAllForTarget(&late);
    sch->unscheduleAllForTarget(&early);
    sch->unscheduleAllForTarget(&same);
}

TEST_F(SchedulerTest, ChangesDuringAPassAreSafe)
{
    Scheduler* sch = director()->getScheduler();
    Target a, b, c, added;
    a.log = b.log = c.log = added.log = &log;
    a.id = "a";
    b.id = "b";
    c.id = "c";
    added.id = "added";
    auto* doomed = new Target();
    doomed->log = &log;
    doomed->id = "doomed";
    // a unschedules b, destroys doomed (after unscheduling it) and adds a new target and a timer.
    a.onUpdate = [&] {
        // At priority 0, a runs before doomed (1) and b (2), so both are removed while their turn
        // in this pass is still to come.
        sch->unscheduleUpdate(&b);
        sch->unscheduleAllForTarget(doomed);
        doomed->release();
        doomed = nullptr;
        // Priority -100 would put this target ahead of a, but an entry added during a pass waits
        // for the next one.
        sch->scheduleUpdate(&added, -100, false);
        sch->scheduleOnce([&](float) { log.push_back("newTimer"); }, &c, 0.0f, "new");
        a.onUpdate = nullptr;
    };
    sch->scheduleUpdate(&a, 0, false);
    sch->scheduleUpdate(doomed, 1, false);
    sch->scheduleUpdate(&b, 2, false);
    sch->scheduleUpdate(&c, 3, false);
    // A timer that unschedules itself on its first firing.
    int selfCount = 0;
    sch->schedule(
        [&](float) {
            ++selfCount;
            sch->unschedule("self", &c);
        },
        &c, 0.0f, false, "self");
    frames(1);
    // The timer added by a is missing too, although timers run after updates: it also waits for
    // the next pass.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    log.clear();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"added", "a", "c", "newTimer"}));
    EXPECT_EQ(selfCount, 1);
    sch->unscheduleAllForTarget(&a);
    sch->unscheduleAllForTarget(&c);
    sch->unscheduleAllForTarget(&added);
}

TEST_F(SchedulerTest, ReschedulePauseAndPausedCreation)
{
    Scheduler* sch = director()->getScheduler();
    Target t;
    std::vector<unsigned int> fired;
    auto cb = [&](float) { fired.push_back(director()->getTotalFrames() + 1); };
    sch->schedule(cb, &t, 0.5f, false, "k");
    frames(20);
    // Same key again: the accumulated time stays, only the interval changes.
    sch->schedule([&](float) { fired.push_back(1000); }, &t, 0.25f, false, "k");
    frames(5); // 21 frames accumulated >= 0.25: fires at frame 21 with the first callback
    ASSERT_EQ(fired.size(), 1u);
    // A value of 1000 here would mean the second callback had replaced the first.
    EXPECT_EQ(fired[0], 21u);

    sch->pauseTarget(&t);
    EXPECT_TRUE(sch->isTargetPaused(&t));
    frames(60);
    // Sixty frames are four intervals of 0.25 s, yet nothing was added while the target was
    // paused.
    EXPECT_EQ(fired.size(), 1u);
    sch->resumeTarget(&t);
    frames(1);
    sch->unscheduleAllForTarget(&t);
    // With nothing left scheduled, a target does not count as paused.
    EXPECT_FALSE(sch->isTargetPaused(&t));

    // Created paused: nothing runs until resumed.
    Target p;
    int n = 0;
    sch->schedule([&](float) { ++n; }, &p, 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, true, "paused");
    frames(5);
    EXPECT_EQ(n, 0);
    sch->resumeTarget(&p);
    frames(2);
    EXPECT_EQ(n, 2);
    sch->unscheduleAllForTarget(&p);
}

// A Ref target's state is reached through the target; these are the cases where
// its place belongs to another scheduler, or to one that is gone.
TEST_F(SchedulerTest, ATargetInTwoSchedulersAndSchedulersThatGo)
{
    Scene* scene = runScene();
    Scheduler* sch = director()->getScheduler();
    Target t;
    t.log = &log;
    t.id = "t";
    auto* other = new Scheduler();
    sch->scheduleUpdate(&t, 0, false);
    other->scheduleUpdate(&t, 0, false);
    // Pausing is kept per scheduler: the same target goes on running in the director's one.
    other->pauseTarget(&t);
    EXPECT_TRUE(other->isTargetPaused(&t));
    EXPECT_FALSE(sch->isTargetPaused(&t));
    frames(1);
    // The director does not drive this scheduler, so it is stepped by hand.
    other->update(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"t"}));

    // The first scheduler lets go; the second still finds the target.
    sch->unscheduleAllForTarget(&t);
    EXPECT_FALSE(sch->isUpdateScheduled(&t));
    EXPECT_TRUE(other->isUpdateScheduled(&t));
    EXPECT_TRUE(other->isTargetPaused(&t));
    other->resumeTarget(&t);
    frames(1);
    other->update(1.0f / 60.0f);
    // The second entry comes from the other scheduler alone, since the director's no longer holds
    // the target.
    EXPECT_EQ(log, (std::vector<std::string>{"t", "t"}));

    // A scheduler that goes with the target still scheduled: the next one
    // schedules, pauses and unschedules it, and mistakes it for no other target.
    Target u;
    u.log = &log;
    u.id = "u";
    auto* gone = new Scheduler();
    gone->scheduleUpdate(&u, 0, false);
    gone->schedule([](float) {}, &u, 0.0f, false, "k");
    gone->release();
    other->release();
    sch->scheduleUpdate(&u, 0, false);
    EXPECT_FALSE(sch->isTargetPaused(&u));
    Node* moved = Node::create();
    scene->addChild(moved);
    moved->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    frames(2);
    sch->pauseTarget(&u);
    EXPECT_TRUE(sch->isTargetPaused(&u));
    frames(1); // u is paused, the actions are not
    // The move covers 60 units in 1 s, so one unit per frame. Its first step counts 0 s, so three
    // frames give 0, 1, 2.
    EXPECT_FLOAT_EQ(moved->getPositionX(), 2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"t", "t", "u", "u"}));
    sch->resumeTarget(&u);
    sch->unscheduleUpdate(&u);
    EXPECT_FALSE(sch->isUpdateScheduled(&u));

    // Everything unscheduled at once, then scheduled again, with a plain pointer beside.
    int plain = 0;
    int fired = 0;
    // The target is the address of an int, not a Ref, so the scheduler cannot reach its state
    // through the object and has to find it by address.
    sch->schedule([&](float) { ++fired; }, &plain, 0.0f, true, "p");
    sch->scheduleUpdate(&t, 0, false);
    EXPECT_TRUE(sch->isTargetPaused(&plain));
    EXPECT_FALSE(sch->isTargetPaused(&t));
    sch->resumeTarget(&plain);
    frames(1);
    EXPECT_EQ(fired, 1);
    auto* scratch = new Scheduler();
    scratch->scheduleUpdate(&u, 0, true);
    scratch->unscheduleAll();
    EXPECT_FALSE(scratch->isUpdateScheduled(&u));
    // The earlier entry was paused; after unscheduleAll the new one must start unpaused and run.
    scratch->scheduleUpdate(&u, 0, false);
    scratch->update(1.0f / 60.0f);
    // The last entry before this update was "t", so "u" can only come from the scratch scheduler.
    EXPECT_EQ(log.back(), "u");
    scratch->release();
    sch->unscheduleAllForTarget(&t);
    sch->unscheduleAllForTarget(&plain);
    EXPECT_FALSE(sch->isScheduled("p", &plain));
}

TEST_F(SchedulerTest, PrivateSchedulerDrivesItsActionManagerAtSystemPriority)
{
    Scene* scene = runScene();
    auto* privateScheduler = new Scheduler();
    auto* privateActions = new ActionManager();
    privateScheduler->scheduleUpdate(privateActions, Scheduler::PRIORITY_SYSTEM, false);
    // Time passes from the director's scheduler to the private one, which scales it and hands it
    // on to its action manager and the node.
    director()->getScheduler()->scheduleUpdate(privateScheduler, 0, false);
    privateScheduler->setTimeScale(0.5f);

    auto* n = LogNode::create(&log, "n");
    // Both are set before the node schedules its update or runs an action, so those register with
    // the private pair.
    n->setScheduler(privateScheduler);
    n->setActionManager(privateActions);
    scene->addChild(n);
    n->scheduleUpdate();
    auto* move = MoveBy::create(1.0f, Vec2(60, 0));
    n->runAction(move);
    frames(1); // first step counts 0 s
    EXPECT_EQ(n->getPositionX(), 0.0f);
    frames(1); // 1/60 scaled by 0.5
    // 60 units/s * 1/60 s * 0.5 = 0.5.
    EXPECT_FLOAT_EQ(n->getPositionX(), 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"n:enter", "n:enterDone", "n:update", "n:update"}));

    n->removeFromParent();
    // The director's scheduler stops driving the private one before the test gives up its
    // reference.
    director()->getScheduler()->unscheduleUpdate(privateScheduler);
    privateScheduler->release();
    privateActions->release();
}
