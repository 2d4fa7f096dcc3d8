// The game's notification centre.

#include "Base/App/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Serves both as the identity under which observers are registered and as the object sent along
// with a post.
class Target : public engine::Ref {
public:
    Target() = default;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    // The centre is shared by the whole process, and the callbacks hold references to locals of
    // the test. Purging after each test keeps the next one from reaching them.
    void TearDown() override { NotificationCenter::purgeNotificationCenter(); }
    // The instance is fetched on each call and not stored, because a purge in the middle of a test
    // replaces it.
    NotificationCenter* nc() { return NotificationCenter::getInstance(); }
};

} // namespace

TEST_F(NotificationCenterTest, ObserversAreUniquePerTargetAndNameAndCalledInOrder)
{
    Target a, b;
    std::vector<std::string> calls;
    // Builds a callback that logs who was called and with what: "a" receiving "hi" with an object
    // under "evt" logs "a:evt:hi:obj". It refers to calls by reference, so the vector must outlive
    // the observers' use.
    auto record = [&calls](const char* who) {
        return [&calls, who](engine::Ref* obj, const std::string& name, const std::string& text) {
            calls.push_back(std::string(who) + ":" + name + ":" + text + (obj ? ":obj" : ""));
        };
    };
    nc()->addObserver(&a, record("a"), "evt");
    nc()->addObserver(&a, record("a2"), "evt"); // same target and name: ignored
    nc()->addObserver(&b, record("b"), "evt");
    nc()->addObserver(&b, record("b"), "other");
    EXPECT_TRUE(nc()->observerExisted(&a, "evt"));
    EXPECT_FALSE(nc()->observerExisted(&a, "other"));

    Target payload;
    nc()->postNotification("evt", "hi", &payload);
    // With no object given, the callback receives null, so these entries lack the ":obj" ending.
    nc()->postNotification("evt", "two");
    // Names are matched case-sensitively, so this reaches nobody.
    nc()->postNotification("Evt", "never");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:evt:hi:obj", "b:evt:hi:obj", "a:evt:two", "b:evt:two"}));

    calls.clear();
    nc()->removeObserver(&a, "evt");
    nc()->postNotification("evt", "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"b:evt:x"}));
    // Drops b's observers under both "evt" and "other", which the two posts below confirm.
    nc()->removeAllObservers(&b);
    calls.clear();
    nc()->postNotification("evt", "x");
    nc()->postNotification("other", "x");
    EXPECT_TRUE(calls.empty());
}

TEST_F(NotificationCenterTest, RemovalsDuringAPostAreSkippedAdditionsWaitForTheNext)
{
    Target a, b, c;
    int aCalls = 0, bCalls = 0, cCalls = 0;
    // The callback goes on using its captures after removing its own observer, so the centre must
    // keep a callback alive until it has returned.
    nc()->addObserver(&a, [&](engine::Ref*, const std::string&, const std::string&) {
        ++aCalls;
        nc()->removeObserver(&a, "evt"); // its own observer
        nc()->removeObserver(&b, "evt"); // one not yet called
        nc()->addObserver(&c, [&](engine::Ref*, const std::string&, const std::string&) { ++cCalls; }, "evt");
    }, "evt");
    nc()->addObserver(&b, [&](engine::Ref*, const std::string&, const std::string&) { ++bCalls; }, "evt");

    nc()->postNotification("evt", "");
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(bCalls, 0); // removed before its turn: not called
    EXPECT_EQ(cCalls, 0); // added during the post: waits for the next
    nc()->postNotification("evt", "");
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(bCalls, 0);
    EXPECT_EQ(cCalls, 1);
}

TEST_F(NotificationCenterTest, AnObserverRemovedWithItsDestroyedTargetIsNotCalled)
{
    // The first observer destroys the second's target, which removes its
    // observers as a destroyed node does; the post must not reach it.
    Target a;
    // Allocated on the heap so that the first callback can destroy it while the post is still
    // under way.
    auto* doomed = new Target();
    int reached = 0;
    nc()->addObserver(&a, [&](engine::Ref*, const std::string&, const std::string&) {
        // The removal comes before the delete, so no registered observer is left with a pointer to
        // a destroyed target.
        nc()->removeAllObservers(doomed);
        delete doomed;
    }, "evt");
    nc()->addObserver(doomed, [&, doomed](engine::Ref*, const std::string&, const std::string&) {
        reached += static_cast<int>(doomed->getReferenceCount()); // reads the target, as a real observer would
    }, "evt");
    nc()->postNotification("evt", "");
    EXPECT_EQ(reached, 0);
    EXPECT_FALSE(nc()->observerExisted(doomed, "evt"));
}

TEST_F(NotificationCenterTest, PurgeMakesAFreshCentre)
{
    Target a;
    // Registering a null callback works here because nothing is posted to it; only the
    // registration is checked.
    nc()->addObserver(&a, nullptr, "evt");
    NotificationCenter::purgeNotificationCenter();
    EXPECT_FALSE(nc()->observerExisted(&a, "evt"));
}
