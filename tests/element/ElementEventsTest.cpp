/*
 * Exercises an element's named events, its queue of posted events, its on-remove listeners, its
 * tag text and its native listener record. Callbacks append to a vector local to the test, so one
 * comparison checks which of them ran, how often and in what order. Listeners are filed under a
 * name and an integer key: sendEvent calls them before it returns, while postEvent leaves the
 * event for a later frame, which frames(n) steps through. The callbacks hold references to test
 * locals and so must not be called after the test body ends.
 */
#include <string>
#include <vector>

#include "support/ElementFixture.h"

namespace {

using EventsTest = ElementTest;

TEST_F(EventsTest, CallbacksRunInKeyOrderAndAKeyIsReplaced)
{
    BaseElement* e = make();
    std::vector<std::string> seen;
    // Builds a callback that writes "id:event", with a "!" added if the sender is null, so a lost
    // sender fails the vector comparison too. The id pointer is copied into the callback; that is
    // enough because the ids are string literals.
    auto record = [&seen](const char* id) {
        return [&seen, id](BaseElement* sender, const std::string& name) {
            seen.push_back(std::string(id) + ":" + name + (sender ? "" : "!"));
        };
    };
    // Keys are given as 20, 10, 30 so that the expected a, B, c can come only from sorting by key,
    // not from the order of registration.
    e->setEventListener("hit", record("b"), 20);
    e->setEventListener("hit", record("a"), 10);
    e->setEventListener("hit", record("c"), 30);
    e->setEventListener("hit", record("B"), 20); // replaces b
    e->setEventListener("other", record("x"), 1);
    e->sendEvent("hit");
    e->sendEvent("nobody");
    EXPECT_EQ(seen, (std::vector<std::string>{"a:hit", "B:hit", "c:hit"}));
    EXPECT_TRUE(e->isEventRegistered("hit"));
    EXPECT_FALSE(e->isEventRegistered("nobody"));
    e->setEventListener("other", nullptr, 1);
    EXPECT_FALSE(e->isEventRegistered("other")); // only an empty callback
}

// Listeners are called from copies: a listener may clear or replace itself,
// clear a later one (which is then not called), add one (called next time)
// or remove its element.
TEST_F(EventsTest, ListenersMayChangeListenersOrRemoveTheirElementWhileCalled)
{
    BaseElement* e = make();
    std::vector<std::string> seen;
    e->setEventListener(
        "go",
        [&](BaseElement* self, const std::string&) {
            seen.push_back("1");
            self->setEventListener("go", nullptr, 1); // itself
            self->setEventListener("go", nullptr, 3); // a later one
            self->setEventListener(
                "go", [&](BaseElement*, const std::string&) { seen.push_back("4"); }, 4);
        },
        1);
    e->setEventListener(
        "go",
        [&](BaseElement* self, const std::string&) {
            seen.push_back("2");
            // Replaces the callback that is running at this moment. The new lambda's reference
            // reaches the test's own vector and not the outer closure, so it stays valid once the
            // outer one is gone.
            self->setEventListener(
                "go", [&](BaseElement*, const std::string&) { seen.push_back("2b"); }, 2);
        },
        2);
    e->setEventListener(
        "go", [&](BaseElement*, const std::string&) { seen.push_back("3"); }, 3);
    // First send: key 1 runs, clears keys 1 and 3 and adds 4; key 2 runs and replaces itself; 3 is
    // skipped and 4 has to wait. That gives 1, 2. The second send finds only keys 2 and 4, hence
    // 2b, 4.
    e->sendEvent("go");
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));
    seen.clear();
    e->sendEvent("go");
    EXPECT_EQ(seen, (std::vector<std::string>{"2b", "4"}));

    // The world holds the element's last reference; the listener drops it.
    BaseElement* doomed = make();
    int after = 0;
    doomed->setEventListener(
        "bye", [](BaseElement* self, const std::string&) { self->removeFromParent(); }, 1);
    // Runs after key 1 has taken the element out of the tree. Reading self here needs the element
    // to stay alive until the send has gone through its listeners.
    doomed->setEventListener(
        "bye",
        [&after](BaseElement* self, const std::string& name) {
            ++after;
            EXPECT_EQ(name, "bye");
            EXPECT_EQ(self->getParent(), nullptr);
        },
        2);
    // The pointer must not be used after this call, so the checks below read the counter and the
    // world's child count instead.
    doomed->sendEvent("bye");
    EXPECT_EQ(after, 1);
    EXPECT_EQ(world->getChildrenCount(), 1u); // only e is left
}

TEST_F(EventsTest, TheUpdatedFlagFollowsItsListenersAndOnePostedEventGoesPerFrame)
{
    BaseElement* e = make();
    std::vector<std::string> seen;
    auto record = [&seen](BaseElement*, const std::string& name) { seen.push_back(name); };
    e->setEventListener("updated", record, 5);
    e->setEventListener("updated", record, 6);
    // Posted before "x" and "y" have listeners: these are looked up when the event is sent, not
    // when it is posted. The 3 is the number of sends, one per frame, and "y" waits until they are
    // used up.
    e->postEvent("x", 3);
    e->postEvent("y");
    e->setEventListener("x", record, 1);
    e->setEventListener("y", record, 1);
    frames(1); // the frame of initialisation: no update
    EXPECT_TRUE(seen.empty());
    frames(1);
    // Within a frame the "updated" listeners run before the posted event.
    EXPECT_EQ(seen, (std::vector<std::string>{"updated", "updated", "x"}));
    e->setEventListener("updated", nullptr, 5);
    seen.clear();
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"updated", "x"}));
    e->setEventListener("updated", nullptr, 6); // the last one
    seen.clear();
    // The first of these frames sends the third and last "x", the next sends "y", and the last
    // finds the queue empty. No "updated" appears, as its last listener is gone.
    frames(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(e->getEventQueue().empty());
}

// Traces one removal: key 1 runs and clears key 3, key 2 was cleared beforehand, key 4 runs, and
// "removed" follows once the on-remove listeners are done.
TEST_F(EventsTest, RemovalCallsOnRemoveListenersThenSendsRemoved)
{
    BaseElement* e = make();
    BaseElement* other = make();
    std::vector<std::string> seen;
    e->setOnRemoveListener(
        [&](BaseElement* removed) {
            seen.push_back("remove1");
            EXPECT_EQ(removed, e);
            EXPECT_NE(removed->getParent(), nullptr); // still in the tree
            removed->setOnRemoveListener(nullptr, 3); // clears a later one
        },
        1);
    e->setOnRemoveListener([&](BaseElement*) { seen.push_back("never"); }, 2);
    e->setOnRemoveListener(nullptr, 2);
    e->setOnRemoveListener([&](BaseElement*) { seen.push_back("remove3"); }, 3);
    e->setOnRemoveListener([&](BaseElement*) { seen.push_back("remove4"); }, 4);
    e->setEventListener(
        "removed", [&](BaseElement*, const std::string& name) { seen.push_back(name); }, 9);
    EXPECT_TRUE(e->hasOnRemoveListener(4));
    // Keeps the element alive past its removal, so that its parent and listeners can still be
    // read. The release below gives this reference back, and e must not be used after it.
    e->retain();
    e->RemoveSelf();
    EXPECT_EQ(seen, (std::vector<std::string>{"remove1", "remove4", "removed"}));
    EXPECT_EQ(e->getParent(), nullptr);
    EXPECT_FALSE(e->hasOnRemoveListener(4)); // discarded
    seen.clear();
    e->RemoveSelf(); // no parent: nothing
    EXPECT_TRUE(seen.empty());
    e->release();
    frames(1);
    EXPECT_EQ(world->getChildrenCount(), 1u);
    EXPECT_EQ(world->getChildren()[0], other);
}

TEST_F(EventsTest, TagTextIsKeptFromItsFirstUse)
{
    BaseElement* e = make(R"({"tag": 17})");
    // The first call fixes the text at "17"; a later setTag does not rebuild it.
    EXPECT_EQ(e->getTagString(), "17");
    e->setTag(4);
    EXPECT_EQ(e->getTagString(), "17");
}

TEST_F(EventsTest, TheNativeListenerRecordIsCopiedAndCleared)
{
    BaseElement* e = make();
    EXPECT_EQ(e->getListener(), nullptr);
    int created = 0;
    BaseElement::Listener listener;
    listener.elementCreated = [&created](BaseElement*, BaseElement*) { ++created; };
    // Answers false so that the check below shows the callback's own result coming back through
    // the copy.
    listener.dragBegan = [](BaseElement*, const engine::Vec2&) { return false; };
    e->setListener(listener);
    listener.elementCreated = nullptr; // the element holds its own copy
    ASSERT_NE(e->getListener(), nullptr);
    ASSERT_TRUE(static_cast<bool>(e->getListener()->elementCreated));
    e->getListener()->elementCreated(e, e);
    EXPECT_EQ(created, 1);
    EXPECT_FALSE(e->getListener()->dragBegan(e, engine::Vec2()));
    // A callback that was not filled in stays empty in the copy, so it has to be tested before it
    // is called.
    EXPECT_FALSE(static_cast<bool>(e->getListener()->touchBegan));
    e->clearListener();
    EXPECT_EQ(e->getListener(), nullptr);
}

} // namespace
