// Removing many targets one by one outside a pass: removed entries may stay
// in the lists for a while (so the cost stays linear), but they never run, the
// live ones keep their order, and a target that comes back runs once.
#include <string>
#include <vector>

#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct Counter : Ref {
    std::vector<int>* log = nullptr;
    int id = 0;
    void update(float) override { log->push_back(id); }
};

struct CountAction : ActionInterval {
    std::vector<int>* log = nullptr;
    int id = 0;
    static CountAction* create(std::vector<int>* log, int id)
    {
        auto* a = new CountAction();
        a->initWithDuration(100.0f);
        a->log = log;
        a->id = id;
        a->autorelease();
        return a;
    }
    void update(float) override { log->push_back(id); }
};

using RemovalScaleTest = EngineTest;

TEST_F(RemovalScaleTest, SchedulerSkipsRemovedEntriesAndKeepsOrder)
{
    Scheduler* s = new Scheduler();
    std::vector<int> log;
    std::vector<Counter*> targets;
    for (int i = 0; i < 10; ++i) {
        auto* c = new Counter();
        c->log = &log;
        c->id = i;
        targets.push_back(c);
        s->scheduleUpdate(c, 0, false);
        s->schedule([&log, i](float) { log.push_back(100 + i); }, c, 0.0f, false, "tick");
    }
    // Unschedule all but 3 and 7, one by one, in the two ways an element does.
    for (int i = 0; i < 10; ++i) {
        if (i == 3 || i == 7) continue;
        if (i % 2) {
            s->unscheduleAllForTarget(targets[i]);
        } else {
            s->unscheduleUpdate(targets[i]);
            s->unschedule("tick", targets[i]);
        }
    }
    s->update(1.0f / 60);
    EXPECT_EQ(log, (std::vector<int>{3, 7, 103, 107}));
    // One comes back: it runs after the others, once.
    log.clear();
    s->scheduleUpdate(targets[0], 0, false);
    s->update(1.0f / 60);
    EXPECT_EQ(log, (std::vector<int>{3, 7, 0, 103, 107}));
    EXPECT_EQ(s->getTimerCount(), 2u);
    s->unscheduleAll();
    s->release();
    for (Counter* c : targets) c->release();
}

TEST_F(RemovalScaleTest, ActionManagerSkipsRemovedTargetsAndKeepsOrder)
{
    ActionManager* m = new ActionManager();
    std::vector<int> log;
    std::vector<Node*> nodes;
    for (int i = 0; i < 10; ++i) {
        Node* n = Node::create();
        n->retain();
        nodes.push_back(n);
        m->addAction(CountAction::create(&log, i), n, false);
    }
    m->update(1.0f / 60); // first ticks
    log.clear();
    for (int i = 0; i < 10; ++i)
        if (i != 2 && i != 8) m->removeAllActionsFromTarget(nodes[i]);
    EXPECT_EQ(m->getNumberOfTargets(), 2u);
    m->update(1.0f / 60);
    EXPECT_EQ(log, (std::vector<int>{2, 8}));
    log.clear();
    m->addAction(CountAction::create(&log, 5), nodes[5], false);
    m->update(1.0f / 60);
    m->update(1.0f / 60);
    EXPECT_EQ(log, (std::vector<int>{2, 8, 5, 2, 8, 5})); // a new entry, after the live ones
    m->removeAllActions();
    m->release();
    for (Node* n : nodes) n->release();
}

} // namespace
