#include "Base/Element/Actions/SequenceActions.h"
#include "ElementScriptFixture.h"

#include <functional>
#include <map>

using namespace engine;

namespace {
using Marks = std::vector<std::pair<int, int>>;

struct Entry {
    int value;
    std::vector<std::string> scripts;
};

// Watcher data named "w" over "m_frames" (or, with a null value name, over a
// counter of the test's own) with these entries.
WatcherData* makeData(const char* valueName, int offset, int loops, const std::vector<Entry>& entries)
{
    auto* data = new WatcherData();
    data->name = "w";
    data->val_name = valueName ? valueName : "";
    data->val_offset = offset;
    data->loop_cnt = loops;
    for (const Entry& e : entries) {
        ActionData action;
        action.val = e.value;
        for (const std::string& text : e.scripts) {
            Script script;
            script.parse(text);
            action.scripts.push_back(script);
        }
        data->actions.push_back(action);
    }
    return data;
}
} // namespace

// The firing rule as a table. Each value is reported once, in order: the
// watched integer (and the frame counter, which "mark" records) takes the
// value, the hook of that value runs, the element reports the value, and one
// frame runs the actions.
TEST_F(ElementScriptTest, WatchersFireByTheirTriggerValues)
{
    using Hook = std::function<void(TestElement*)>;
    struct Case {
        const char* name;
        const char* valueName; // nullptr: the test's own counter
        int offset, loops;
        std::vector<Entry> entries;
        std::vector<int> values; // reported in order; the first is current when the watcher is added
        std::map<int, Hook> hooks;
        Marks expected;
    };
    auto range = [](int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i) v.push_back(i);
        return v;
    };
    const Case cases[] = {
        {"offsets count from the current frame",
         "m_frames",
         0,
         1,
         {{10, {"mark(1)"}}, {20, {"mark(2)"}}},
         range(100, 130),
         {},
         {{1, 110}, {2, 120}}},
        {"the data's offset adds to it", "m_frames", 5, 1, {{10, {"mark(1)"}}}, range(100, 130), {}, {{1, 115}}},
        {"entries are sorted before the first firing",
         "m_frames",
         0,
         1,
         {{30, {"mark(3)"}}, {10, {"mark(1)"}}, {20, {"mark(2)"}}},
         range(0, 40),
         {},
         {{1, 10}, {2, 20}, {3, 30}}},
        {"equal values keep their order",
         "m_frames",
         0,
         1,
         {{5, {"mark(2)"}}, {3, {"mark(1)"}}, {5, {"mark(3)"}}},
         range(0, 10),
         {},
         {{1, 3}, {2, 5}, {3, 5}}},
        // The last entry's sequence is first seen done at 61: period 61, so
        // the second pass fires at 61 + 11 and 61 + 61, and then it stops.
        {"two passes shift by the period",
         "m_frames",
         0,
         2,
         {{10, {"mark(1)"}}, {60, {"mark(2)"}}},
         range(0, 300),
         {},
         {{1, 10}, {2, 60}, {1, 72}, {2, 122}}},
        {"endless passes",
         "m_frames",
         0,
         -1,
         {{0, {"mark(1)"}}, {5, {"mark(2)"}}},
         range(0, 20),
         {},
         {{1, 0}, {2, 5}, {1, 7}, {2, 12}, {1, 14}, {2, 19}}},
        // A last entry with nothing to build lets the next pass start at once.
        {"an empty last entry ends the pass at once",
         "m_frames",
         0,
         2,
         {{2, {"mark(1)"}}, {4, {"bogus(1)"}}},
         range(0, 12),
         {},
         {{1, 2}, {1, 7}}},
        // Fired while paused: the container starts paused and runs from the resume.
        {"an entry fired while paused starts paused",
         "m_frames",
         0,
         1,
         {{5, {"delay(0.05)", "mark(1)"}}},
         range(0, 30),
         {{3, [](TestElement* e) { e->pauseWatch("w"); }}, {20, [](TestElement* e) { e->resumeWatch("w"); }}},
         {{1, 23}}},
        {"pausing pauses the running container",
         "m_frames",
         0,
         1,
         {{5, {"delay(0.05)", "mark(1)"}}},
         range(0, 30),
         {{6, [](TestElement* e) { e->pauseWatch("w"); }}, {20, [](TestElement* e) { e->resumeWatch("w"); }}},
         {{1, 22}}},
        {"a watcher of the same name replaces it",
         "m_frames",
         0,
         1,
         {{5, {"mark(1)"}}, {10, {"mark(3)"}}},
         range(0, 20),
         {{3,
           [](TestElement* e) {
               WatcherData* other = makeData("m_frames", 0, 1, {{10, {"mark(2)"}}});
               e->addWatchByData(other);
               other->release();
           }}},
         {{2, 13}}},
        {"a value that jumps over a trigger does not fire it",
         nullptr,
         0,
         1,
         {{3, {"mark(3)"}}, {4, {"mark(4)"}}, {6, {"mark(6)"}}},
         {1, 2, 4, 5, 7},
         {},
         {{4, 4}}},
        {"a watcher removed by its own list is safe",
         "m_frames",
         0,
         1,
         {{5, {"dropWatcher(w)", "mark(1)"}}, {8, {"mark(2)"}}},
         range(0, 12),
         {},
         {}},
        {"stopped: its running container goes on, no more firing",
         "m_frames",
         0,
         1,
         {{5, {"delay(0.05)", "mark(1)"}}, {9, {"mark(2)"}}},
         range(0, 12),
         {{6, [](TestElement* e) { e->getWatcher("w", false)->stop(false); }}},
         {{1, 8}}},
        {"stopWatch stops its containers",
         "m_frames",
         0,
         1,
         {{5, {"delay(0.05)", "mark(1)"}}},
         range(0, 12),
         {{6, [](TestElement* e) { e->stopWatch("w"); }}},
         {}},
        // Started again after it finished: counts from the current frame.
        {"startWatch counts again from now",
         "m_frames",
         0,
         1,
         {{5, {"mark(1)"}}},
         range(0, 20),
         {{10, [](TestElement* e) { e->startWatch("w"); }}},
         {{1, 5}, {1, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestElement* e = TestElement::create();
        scene->addChild(e);
        int counter = c.values.front();
        e->m_frames = c.values.front();
        WatcherData* data = makeData(c.valueName, c.offset, c.loops, c.entries);
        if (c.valueName) {
            ASSERT_NE(e->addWatchByData(data), nullptr);
        } else {
            Watcher<int>* w = e->addWatch<int>("w", &counter, c.offset, c.loops, false);
            for (const ActionData& a : data->actions) w->addEntry(a.val, &a.scripts, a.loop_cnt);
            w->setData(data);
        }
        for (int v : c.values) {
            counter = v;
            e->m_frames = v;
            auto hook = c.hooks.find(v);
            if (hook != c.hooks.end()) hook->second(e);
            if (c.valueName) {
                if (e->m_framesWatched) e->m_framesWatched = e->updateWatcherOfVal(&e->m_frames);
            } else {
                e->updateWatcherOfVal(&counter);
            }
            frames(1);
        }
        EXPECT_EQ(e->marks, c.expected);
        data->release();
        e->removeFromParentAndCleanup(true);
        frames(1);
    }
}

// The watcher takes the element's time scale and passes changes on to its
// running containers; unknown names and value names make nothing.
TEST_F(ElementScriptTest, WatcherOperationsAndTimeScale)
{
    element->setTimeScale(0.5f);
    WatcherData* data = makeData("m_frames", 0, 1, {{1, {"delay(1)", "mark(1)"}}});
    WatcherInterface* w = element->addWatchByData(data);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getTimeScale(), 0.5f);
    EXPECT_EQ(w->getData(), data);
    frameTo(element, 1);
    auto* seq = dynamic_cast<CCSequenceEx*>(dynamic_cast<Watcher<int>*>(w)->getEntries()[0].action);
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->getTimeScale(), 0.5f);
    element->setTimeScale(2.0f);
    EXPECT_EQ(seq->getTimeScale(), 2.0f);

    EXPECT_EQ(element->getWatcher("nobody", true), nullptr);
    WatcherData* odd = makeData("m_nothing", 0, 1, {{1, {"mark(1)"}}});
    odd->name = "odd";
    EXPECT_EQ(element->addWatchByData(odd), nullptr);
    EXPECT_EQ(element->getWatcher("odd", false), nullptr);
    element->stopWatch("nobody");
    element->pauseWatch("nobody");
    element->removeWatcher("nobody");
    EXPECT_FALSE(element->isWatcherActionRunning("w", 0, 0));
    EXPECT_EQ(element->getWatchers()->size(), 1u);
    element->removeWatcher("w");
    EXPECT_TRUE(element->getWatchers()->empty());
    odd->release();
    data->release();
}

// A dead watcher fires when the element dies.
TEST_F(ElementScriptTest, DeadWatcherFiresOnDeath)
{
    WatcherData* data = makeData("m_dead", 0, 1, {{1, {"mark(7)"}}});
    ASSERT_NE(element->addWatchByData(data), nullptr);
    element->m_frames = 3;
    element->die();
    frames(1);
    EXPECT_EQ(element->marks, (Marks{{7, 3}}));
    data->release();
}

// Every watcher of the value fires, in the order they were added, whatever
// their number; a stopped one does not.
TEST_F(ElementScriptTest, EveryWatcherOfADeathFiresInOrder)
{
    for (int count : {1, 4, 5, 9}) {
        SCOPED_TRACE(count);
        TestElement* e = TestElement::create();
        scene->addChild(e);
        std::vector<WatcherData*> made;
        for (int i = 0; i < count; ++i) {
            WatcherData* data = makeData("m_dead", 0, 1, {{1, {"mark(" + std::to_string(i + 1) + ")"}}});
            data->name = "w" + std::to_string(i);
            ASSERT_NE(e->addWatchByData(data), nullptr);
            made.push_back(data);
        }
        if (count > 1) e->getWatcher("w1", false)->stop(true);
        e->m_frames = 2;
        e->die();
        frames(1);
        Marks expected;
        for (int i = 0; i < count; ++i)
            if (i != 1 || count == 1) expected.push_back({i + 1, 2});
        EXPECT_EQ(e->marks, expected);
        for (WatcherData* data : made) data->release();
        frames(1);
    }
}
