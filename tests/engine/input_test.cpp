/*
 * Checks who receives touches, the back key and notifications, in what order, and what happens
 * when a receiver changes the list while it is being walked. Recorder and Keys write what they get
 * to the shared log and can run a step from inside the callback. The same pattern holds for the
 * three dispatchers: a receiver removed during a dispatch is skipped at once, while one added then
 * waits for the next dispatch.
 */
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// A touch receiver whose answer to began is set by claim. Only a receiver that claimed a touch
// gets its later events, so the log shows who holds it.
struct Recorder : TouchDelegate {
    std::vector<std::string>* log;
    std::string id;
    bool claim;
    // Runs inside the dispatch, before the claim is returned, so a test can change the delegate
    // list in mid-walk.
    std::function<void()> onBegan;
    Recorder(std::vector<std::string>* l, std::string i, bool c) : log(l), id(std::move(i)), claim(c) {}
    bool onTouchBegan(Touch* t) override
    {
        log->push_back(id + ":began" + std::to_string(t->getId()));
        if (onBegan) onBegan();
        return claim;
    }
    void onTouchMoved(Touch*) override { log->push_back(id + ":moved"); }
    void onTouchEnded(Touch*) override { log->push_back(id + ":ended"); }
    void onTouchCancelled(Touch*) override { log->push_back(id + ":cancelled"); }
};

// The back key counterpart of Recorder; keyBackClicked() returns nothing, so a receiver cannot
// claim the key.
struct Keys : KeypadDelegate {
    std::vector<std::string>* log;
    std::string id;
    std::function<void()> onBack;
    Keys(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
    void keyBackClicked() override
    {
        log->push_back(id + ":back");
        if (onBack) onBack();
    }
};
} // namespace

using InputTest = EngineTest;

TEST_F(InputTest, PriorityClaimsAndSwallowing)
{
    TouchDispatcher* d = director()->getTouchDispatcher();
    Recorder world(&log, "world", true), follow(&log, "follow", true), field(&log, "field", true),
        late(&log, "late", false);
    // Lower numbers come first and equal ones keep the order of registration: field (-10), world
    // (0), late (0), follow (1), although follow is registered first.
    d->addTargetedDelegate(&follow, 1, true);
    d->addTargetedDelegate(&world, 0, true);
    d->addTargetedDelegate(&field, -10, false);
    d->addTargetedDelegate(&late, 0, false); // same priority as world, registered later
    d->touchBegan(0, Vec2(10, 20));
    // field claims without swallowing; world claims and swallows: late and follow never see it.
    EXPECT_EQ(log, (std::vector<std::string>{"field:began0", "world:began0"}));
    log.clear();
    d->touchMoved(0, Vec2(15, 25));
    d->touchEnded(0, Vec2(15, 25));
    EXPECT_EQ(log, (std::vector<std::string>{"field:moved", "world:moved", "field:ended", "world:ended"}));

    // Declined by world: it goes on to the next ones.
    log.clear();
    world.claim = false;
    d->touchBegan(3, Vec2(0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"field:began3", "world:began3", "late:began3", "follow:began3"}));
    log.clear();
    d->touchCancelled(3, Vec2(0, 0));
    // All four saw the touch begin, but world and late declined it, so the cancel goes to the two
    // that claimed it.
    EXPECT_EQ(log, (std::vector<std::string>{"field:cancelled", "follow:cancelled"}));
    // The recorders are locals, so they must be taken off the dispatcher before they are
    // destroyed.
    d->removeAllDelegates();
}

TEST_F(InputTest, TouchLocationsAndDeferredChanges)
{
    TouchDispatcher* d = director()->getTouchDispatcher();
    Recorder a(&log, "a", true), b(&log, "b", true), added(&log, "added", true);
    Vec2 start, previous;
    a.onBegan = [&] {
        d->removeDelegate(&b);                     // b is not called again in this dispatch
        d->addTargetedDelegate(&added, -5, false); // first called in the next dispatch
        EXPECT_TRUE(d->isDispatching());
    };
    // Declining lets the touch travel on, so b is missing from the log because of its removal and
    // not because a held the touch.
    a.claim = false;
    d->addTargetedDelegate(&a, 0, false);
    d->addTargetedDelegate(&b, 1, false);
    d->touchBegan(0, Vec2(1, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"a:began0"}));
    EXPECT_FALSE(d->hasDelegate(&b));
    EXPECT_TRUE(d->hasDelegate(&added));
    log.clear();
    a.onBegan = nullptr;
    d->touchBegan(1, Vec2(5, 5));
    // With priority -5, added now comes before a, whose priority is 0.
    EXPECT_EQ(log, (std::vector<std::string>{"added:began1", "a:began1"}));

    // Keeps the three locations a touch reports when it moves, overwritten by the latest move.
    struct Where : TouchDelegate {
        Vec2 start, prev, now;
        bool onTouchBegan(Touch*) override { return true; }
        void onTouchMoved(Touch* t) override
        {
            start = t->getStartLocation();
            prev = t->getPreviousLocation();
            now = t->getLocation();
        }
    } where;
    d->removeAllDelegates();
    d->addTargetedDelegate(&where, 0, true);
    // Id 0 was used above and not ended; a new began starts it afresh at (1, 1).
    d->touchBegan(0, Vec2(1, 1));
    d->touchMoved(0, Vec2(2, 2));
    d->touchMoved(0, Vec2(4, 3));
    EXPECT_EQ(where.start, Vec2(1, 1));
    // The previous location is that of the last event, (2, 2), while the start stays at (1, 1)
    // through both moves.
    EXPECT_EQ(where.prev, Vec2(2, 2));
    EXPECT_EQ(where.now, Vec2(4, 3));
    d->removeAllDelegates();
}

TEST_F(InputTest, BackKeyInRegistrationOrderWithDeferredChanges)
{
    KeypadDispatcher* k = director()->getKeypadDispatcher();
    Keys first(&log, "first"), second(&log, "second"), third(&log, "third");
    // The change comes from the first receiver, while second is still waiting for its turn.
    first.onBack = [&] {
        k->removeDelegate(&second);
        k->addDelegate(&third);
    };
    k->addDelegate(&first);
    k->addDelegate(&second);
    k->dispatchBackClicked();
    EXPECT_EQ(log, (std::vector<std::string>{"first:back"}));
    log.clear();
    first.onBack = nullptr;
    k->dispatchBackClicked();
    EXPECT_EQ(log, (std::vector<std::string>{"first:back", "third:back"}));
    k->removeDelegate(&first);
    k->removeDelegate(&third);
}

TEST_F(InputTest, NotificationsAreSynchronousAndRemovalDuringPostIsSafe)
{
    NotificationCenter* nc = NotificationCenter::getInstance();
    int a = 0, b = 0, c = 0;
    // These serve as observer keys: their addresses matter, not their values.
    int ka, kb, kc;
    nc->addObserver(&ka, "pauseGame", [&](Ref*) {
        ++a;
        nc->removeObserver(&kb, "pauseGame");
        nc->addObserver(&kc, "pauseGame", [&](Ref*) { ++c; });
    });
    nc->addObserver(&kb, "pauseGame", [&](Ref*) { ++b; });
    nc->addObserver(&kb, "resumeGame", [&](Ref*) { ++b; });
    nc->postNotification("pauseGame");
    // The callback has run by the time postNotification returns. b was removed before its turn and
    // c was added too late for this post.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    nc->postNotification("resumeGame");
    // Removal went by key and name together, so kb still hears resumeGame.
    EXPECT_EQ(b, 1);
    nc->removeAllObservers(&ka);
    nc->postNotification("pauseGame");
    EXPECT_EQ(a, 1);
    // c was registered once, in the first post. With ka gone, the second post calls c without
    // adding another.
    EXPECT_EQ(c, 1);
    nc->postNotification("event_come_to_foreground");
    // Left are kb for resumeGame and kc for pauseGame; posting a name without observers adds none.
    EXPECT_EQ(nc->getObserverCount(), 2u);
}
