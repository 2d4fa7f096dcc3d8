/*
 * Drives a director frame by frame through run, push, replace and pop, and checks when a scene
 * change takes effect and in what order the hooks fire. A test makes its request, calls frames()
 * to let the loop carry it out, then compares the log the LogScene hooks write to. The log is
 * cleared between steps, so a comparison fails on a missing, extra or misplaced call. Transitions,
 * a stopped loop, requests overtaken before they ran and the end of the director are checked too.
 */
#include <algorithm>

#include "support/EngineFixture.h"

using namespace engine;

using DirectorTest = EngineTest;

TEST_F(DirectorTest, SceneChangesTakeEffectInTheFrameAndKeepHookOrder)
{
    LogScene* a = LogScene::create(&log, "a");
    director()->runWithScene(a);
    // The request only waits here: there is no running scene until the next frame, so a caller
    // must not count on one straight after the call.
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:enterDone"}));

    log.clear();
    LogScene* b = LogScene::create(&log, "b");
    director()->pushScene(b);
    frames(1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"a:exitStart", "a:exit", "b:enter", "b:enterDone"})); // no clean-up on push
    EXPECT_EQ(director()->getSceneStackSize(), 2u);

    log.clear();
    LogScene* c = LogScene::create(&log, "c");
    director()->replaceScene(c);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b:exitStart", "b:exit", "b:cleanup", "c:enter", "c:enterDone"}));

    log.clear();
    // The stack holds a below c, since c took b's place. The pop brings a back, and it enters a
    // second time because the push had made it exit.
    director()->popScene();
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_EQ(log, (std::vector<std::string>{"c:exitStart", "c:exit", "c:cleanup", "a:enter", "a:enterDone"}));

    // Popping the only scene ends the run.
    log.clear();
    director()->popScene();
    EXPECT_FALSE(director()->hasEnded());
    frames(1);
    EXPECT_TRUE(director()->hasEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a:exitStart", "a:exit", "a:cleanup"}));
    // Once the run has ended, further frames are not counted, so this total must survive three
    // more of them.
    unsigned int total = director()->getTotalFrames();
    frames(3);
    EXPECT_EQ(director()->getTotalFrames(), total);
}

TEST_F(DirectorTest, StoppedLoopRunsNothingAndIntervalIsKept)
{
    Scene* s = runScene();
    int ticks = 0;
    s->schedule([&](float) { ++ticks; }, "t");
    director()->setAnimationInterval(1.0 / 60.0);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
    director()->stopAnimation();
    EXPECT_FALSE(director()->isAnimationRunning());
    unsigned int before = director()->getTotalFrames();
    frames(5);
    // A stopped loop holds back both the scheduler and the frame counter.
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(director()->getTotalFrames(), before);
    director()->startAnimation();
    frames(2);
    // Two frames give two ticks: the five asked for while stopped are not made up.
    EXPECT_EQ(ticks, 2);
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 1.0f / 60.0f);
}

TEST_F(DirectorTest, OpenEndedTransitionWaitsForFinish)
{
    LogScene* a = LogScene::create(&log, "a");
    director()->runWithScene(a);
    frames(1);
    log.clear();
    LogScene* b = LogScene::create(&log, "b");
    b->setUserData(b);
    // With a negative duration the transition has no end of its own and stays the running scene
    // until finish() is called.
    TransitionScene* t = TransitionScene::create(-1.0f, b);
    ASSERT_NE(t, nullptr);
    director()->replaceScene(t);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), t);
    // a has begun to leave and b has entered, but a:exit and b:enterDone are held back until the
    // transition ends.
    EXPECT_EQ(log, (std::vector<std::string>{"a:exitStart", "b:enter"}));
    log.clear();
    frames(120);
    EXPECT_EQ(director()->getRunningScene(), t);
    EXPECT_TRUE(log.empty());

    t->finish();
    t->finish(); // once only
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), b);
    // The outgoing scene is cleaned up last, after the incoming one is fully in.
    EXPECT_EQ(log, (std::vector<std::string>{"a:exit", "b:enterDone", "a:cleanup"}));
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
}

TEST_F(DirectorTest, FadeTransitionFinishesAfterItsDuration)
{
    runScene();
    LogScene* b = LogScene::create(&log, "b");
    director()->replaceScene(TransitionFade::create(0.5f, b));
    frames(1); // the transition runs
    int n = 0;
    // The bound of 100 keeps a transition that does not end from hanging the test; n would then
    // fail the check below.
    while (director()->getRunningScene() != b && n < 100) {
        frames(1);
        ++n;
    }
    // Timer of 0.5 s fires in its 30th pass; the change takes effect in the same frame.
    EXPECT_EQ(n, 30);
    EXPECT_EQ(log, (std::vector<std::string>{"b:enter", "b:enterDone"}));
}

namespace {
// Records its name when drawn, so the order of the entries is the order of drawing. The vector is
// kept by pointer and must outlive the scene.
class DrawScene : public Scene {
public:
    DrawScene(std::vector<std::string>* out, const char* name) : m_out(out), m_name(name) {}
    void draw() override { m_out->push_back(m_name); }

private:
    std::vector<std::string>* m_out;
    const char* m_name;
};
} // namespace

TEST_F(DirectorTest, TransitionDrawsBothScenesWithTheIncomingOneOnTopWhenSet)
{
    struct Case {
        bool inOnTop;
        std::vector<std::string> order;
    };
    // What is drawn later lies on top: with inOnTop true, "out" comes first and "in" covers it.
    const Case cases[] = {{true, {"out", "in"}}, {false, {"in", "out"}}};
    for (const Case& c : cases) {
        std::vector<std::string> drawn;
        auto* out = new DrawScene(&drawn, "out");
        out->init();
        out->autorelease();
        if (director()->getRunningScene())
            director()->replaceScene(out);
        else
            director()->runWithScene(out);
        frames(1);
        auto* in = new DrawScene(&drawn, "in");
        in->init();
        in->autorelease();
        TransitionScene* t = TransitionScene::create(-1.0f, in);
        EXPECT_TRUE(t->isInSceneOnTop()); // the default
        t->setInSceneOnTop(c.inOnTop);
        director()->replaceScene(t);
        frames(1);
        // Drops the entries of the earlier frames, so that a single frame in mid-transition is
        // compared.
        drawn.clear();
        frames(1);
        EXPECT_EQ(drawn, c.order);
        t->finish();
        frames(1);
        EXPECT_EQ(director()->getRunningScene(), in);
        Director::destroyInstance(); // before `drawn` goes
    }
}

TEST_F(DirectorTest, ASceneReplacedOrPoppedBeforeItRanIsCleanedUpAndGoes)
{
    LogScene* a = LogScene::create(&log, "a");
    director()->runWithScene(a);
    frames(1);
    log.clear();
    unsigned long before = Ref::getLiveCount();
    // Replaced while pending, then a pushed one popped while pending.
    director()->replaceScene(LogScene::create(&log, "b"));
    director()->replaceScene(LogScene::create(&log, "c"));
    director()->pushScene(LogScene::create(&log, "d"));
    director()->popScene();
    // No frame has run since the requests, so the clean-up happens inside the calls themselves.
    // Neither scene had entered, hence no enter or exit entries.
    EXPECT_EQ(log, (std::vector<std::string>{"b:cleanup", "d:cleanup"}));
    frames(1);
    EXPECT_EQ(director()->getRunningScene()->getName(), "c");
    EXPECT_EQ(Ref::getLiveCount(), before); // b and d are gone, c took a's place
}

TEST_F(DirectorTest, DestroyingTheDirectorCleansUpEveryStackedScene)
{
    // The running scene, one pushed over it and never run, and one replaced
    // in and never run: each is cleaned up once as the director goes.
    struct Case {
        const char* name;
        bool push;
    } cases[] = {{"pushed", true}, {"replaced", false}};
    // A pass ends by destroying the director, so the next one starts without a scene and calls
    // runWithScene again.
    for (const Case& c : cases) {
        log.clear();
        director()->runWithScene(LogScene::create(&log, "a"));
        frames(1);
        if (c.push)
            director()->pushScene(LogScene::create(&log, "b"));
        else
            director()->replaceScene(LogScene::create(&log, "b"));
        // Cleared after the request, so that the counts below cover destroyInstance() alone.
        log.clear();
        Director::destroyInstance();
        // Counting leaves the order of the two clean-ups open; 0 would mean a forgotten scene, 2 a
        // repeated clean-up.
        EXPECT_EQ(std::count(log.begin(), log.end(), "a:cleanup"), 1) << c.name;
        EXPECT_EQ(std::count(log.begin(), log.end(), "b:cleanup"), 1) << c.name;
    }
}
