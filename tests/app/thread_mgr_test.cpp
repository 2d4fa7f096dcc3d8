#include "Base/App/ThreadMgr.h"

#include "engine/base/Director.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

class ThreadMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mgr = ThreadMgr::getInstance();
        drain();
        shown.clear();
        removed = 0;
        ThreadMgr::setWaitingTipHandlers([this](const std::string& text) { shown.push_back(text); },
                                         [this] { ++removed; });
    }
    void TearDown() override
    {
        mgr->removeWaitingTip();
        ThreadMgr::setWaitingTipHandlers(nullptr, nullptr);
        drain();
    }
    // Runs queued tasks until none is left (and so clears the last tag): a
    // marker queued last runs after everything before it.
    void drain()
    {
        bool done = false;
        mgr->runOnGameThread([&done] { done = true; });
        while (!done) mgr->update(0);
    }
    static void step(int frames)
    {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->stepFrame();
    }

    ThreadMgr* mgr = nullptr;
    std::vector<std::string> shown;
    int removed = 0;
};

TEST_F(ThreadMgrTest, OneTaskPerUpdateInQueueOrder)
{
    std::string log;
    mgr->runOnGameThread([&] { log += 'A'; });
    mgr->runOnGameThread([&] { log += 'B'; }, -1);
    mgr->runOnGameThread(nullptr); // an empty task takes its turn and does nothing
    mgr->runOnGameThread([&] { log += 'C'; });
    const char* expected[] = {"A", "AB", "AB", "ABC", "ABC"};
    for (const char* e : expected) {
        mgr->update(1.0f / 60);
        EXPECT_EQ(log, e);
    }
}

TEST_F(ThreadMgrTest, TagRule)
{
    struct Case {
        std::vector<int> tags;
        std::string ran;
    };
    const Case cases[] = {
        {{7, -1, 7}, "01"}, // the second 7 is dropped; -1 does not break the run
        {{7, 8, 7}, "012"}, // only equal neighbours among non-negative tags
        {{7, 7, 7, 8, 8}, "03"}, {{-1, -1, -1}, "012"},
        {{0, 0, -5, 1}, "023"}, // 0 is a tag like any other; any negative tag always queues
    };
    for (const Case& c : cases) {
        std::string ran;
        for (std::size_t i = 0; i < c.tags.size(); ++i) {
            mgr->runOnGameThread([&ran, i] { ran += char('0' + i); }, c.tags[i]);
        }
        for (std::size_t i = 0; i < c.tags.size() + 1; ++i) mgr->update(0);
        EXPECT_EQ(ran, c.ran);
    }
}

TEST_F(ThreadMgrTest, TagIsForgottenWhenTheQueueRunsEmpty)
{
    int runs = 0;
    mgr->runOnGameThread([&] { ++runs; }, 7);
    mgr->runOnGameThread([&] { ++runs; }, 7); // dropped
    mgr->update(0);
    EXPECT_EQ(runs, 1);
    mgr->runOnGameThread([&] { ++runs; }, 7); // queue ran empty: accepted again
    mgr->update(0);
    EXPECT_EQ(runs, 2);

    // Not forgotten while the queue still holds something.
    mgr->runOnGameThread([&] { ++runs; }, 7);
    mgr->runOnGameThread([&] { ++runs; }, -1);
    mgr->update(0);
    mgr->runOnGameThread([&] { ++runs; }, 7); // dropped: the -1 task is still queued
    mgr->update(0);
    mgr->update(0);
    EXPECT_EQ(runs, 4);
}

// Posts and frames interleaved: a script of steps, each "tN" (queue a task
// tagged N, -1 for untagged; it logs its index) or "u" (one frame). Tasks
// queued while earlier ones still wait to run extend the run of tags; only a
// frame that leaves nothing queued ends it.
TEST_F(ThreadMgrTest, TagRunLastsUntilNothingIsQueued)
{
    struct Case {
        std::vector<std::string> steps;
        std::string ran;
    };
    const Case cases[] = {
        // 7 and 8 wait; 8 queued again while 8 still waits is dropped.
        {{"t7", "t8", "u", "t8", "u", "u"}, "01"},
        // The same after the last waiting task has run: accepted again.
        {{"t7", "t8", "u", "u", "t8", "u"}, "012"},
        // Queued behind a waiting task; its equal, queued when that task is
        // the last one left before it, is still dropped.
        {{"t7", "t-1", "u", "t5", "u", "t5", "u", "u"}, "012"},
        // A single waiting task: it empties the queue when it runs.
        {{"t3", "u", "t3", "u"}, "01"},
        // A long run taken in pieces keeps its last tag throughout.
        {{"t1", "t2", "u", "t3", "u", "t3", "u", "t3", "u", "u"}, "0124"},
    };
    for (const Case& c : cases) {
        std::string ran;
        int index = 0;
        for (const std::string& step : c.steps) {
            if (step == "u") {
                mgr->update(0);
                continue;
            }
            const char name = char('0' + index++);
            mgr->runOnGameThread([&ran, name] { ran += name; }, std::stoi(step.substr(1)));
        }
        EXPECT_EQ(ran, c.ran) << testing::PrintToString(c.steps);
        drain();
    }
}

TEST_F(ThreadMgrTest, ManyThreadsLoseNothingAndKeepEachThreadsOrder)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 2000;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> total{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                mgr->runOnGameThread([&, t, i] {
                    seen[t].push_back(i);
                    ++total;
                });
            }
        });
    }
    // The game thread runs tasks while the others are still posting.
    for (long frames = 0; total < kThreads * kPerThread && frames < 10000000; ++frames) mgr->update(0);
    for (std::thread& p : posters) p.join();
    while (total < kThreads * kPerThread) mgr->update(0);

    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread)) << t;
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

// Through the engine's frames: init schedules the queue every frame.
TEST_F(ThreadMgrTest, FramesRunOneTaskEach)
{
    auto* director = engine::Director::getInstance();
    mgr->init();
    mgr->init(); // once is enough; a second call changes nothing

    std::vector<std::pair<char, unsigned int>> runs;
    for (char name : {'A', 'B', 'C'}) {
        mgr->runOnGameThread([&runs, name, director] { runs.push_back({name, director->getTotalFrames()}); });
    }
    step(4);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, 'A');
    EXPECT_EQ(runs[1].first, 'B');
    EXPECT_EQ(runs[2].first, 'C');
    EXPECT_EQ(runs[1].second, runs[0].second + 1);
    EXPECT_EQ(runs[2].second, runs[1].second + 1);

    // A task that queues another: the second runs in the next frame.
    std::vector<unsigned int> frames;
    mgr->runOnGameThread([&] {
        frames.push_back(director->getTotalFrames());
        mgr->runOnGameThread([&] { frames.push_back(director->getTotalFrames()); });
    });
    step(1);
    EXPECT_EQ(frames.size(), 1u);
    step(1);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST_F(ThreadMgrTest, WaitingTipRemovedWithinTheDelayNeverShows)
{
    mgr->scheduleWaitingTip("网络连接中", 1.0f);
    step(30);
    mgr->removeWaitingTip();
    EXPECT_EQ(removed, 1);
    step(120);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ThreadMgrTest, WaitingTipShowsOnceAfterTheLastSchedule)
{
    mgr->scheduleWaitingTip("first", 1.0f);
    step(30);
    mgr->scheduleWaitingTip("second", 1.0f);
    step(58); // 88 frames after the first schedule, 58 after the second
    EXPECT_TRUE(shown.empty());
    step(4);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "second");
    step(120); // fires once
    EXPECT_EQ(shown.size(), 1u);

    // An empty text shows nothing when the delay passes.
    mgr->scheduleWaitingTip("", 0.5f);
    step(60);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(ThreadMgrTest, ShowNowCancelsThePendingTip)
{
    mgr->scheduleWaitingTip("later", 1.0f);
    mgr->showWaitingTip("now");
    step(120);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "now");

    // Without handlers nothing is shown and nothing fails.
    ThreadMgr::setWaitingTipHandlers(nullptr, nullptr);
    mgr->scheduleWaitingTip("x", 0.1f);
    step(20);
    mgr->showWaitingTip("y");
    mgr->removeWaitingTip();
}

TEST_F(ThreadMgrTest, NetworkBusyFlag)
{
    EXPECT_FALSE(mgr->isNetworkBusy());
    mgr->runOnGameThread([this] { mgr->setNetworkBusy(true); });
    mgr->update(0);
    EXPECT_TRUE(mgr->isNetworkBusy());
    mgr->setNetworkBusy(false);
    EXPECT_FALSE(mgr->isNetworkBusy());
}

} // namespace
