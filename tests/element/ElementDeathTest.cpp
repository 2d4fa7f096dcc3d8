// Death, removal (events, listeners, the scene pop), the change into other
// data, and owned elements handed on when their owner goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Data/ElementData.h"
#include "support/ElementFixture.h"

namespace {

class DeathTest : public ElementTest {
protected:
    // Records the events an element sends.
    void listen(BaseElement* e, std::vector<std::string>& out)
    {
        for (const char* name : {"dead", "removed"})
            e->setEventListener(
                name, [&out](BaseElement*, const std::string& event) { out.push_back(event); }, 1);
        e->setOnRemoveListener([&out](BaseElement*) { out.push_back("on-remove"); }, 1);
    }
};

TEST_F(DeathTest, WithoutADeadWatcherTheElementIsGoneAfterTheNextActionStep)
{
    BaseElement* e = make(R"j({"c_name": "t/plane", "init_scripts": ["delay(5)"]})j");
    BaseElement* child = e->createElement(data("{}"), "this", "child", nullptr);
    BaseElement* bound = e->createElement(data("{}"), "world", "bound", nullptr);
    bound->bindToOwner();
    BaseElement* free = e->createElement(data("{}"), "world", "free", nullptr);
    std::vector<std::string> events;
    listen(e, events);
    ASSERT_EQ(e->getNumberOfRunningActions(), 1u);

    engine::WeakRef<BaseElement> gone(e), freeRef(free);
    e->die();
    EXPECT_EQ(events, std::vector<std::string>{"dead"});
    EXPECT_TRUE(e->isDead());
    EXPECT_TRUE(child->isDead());
    EXPECT_TRUE(bound->isDead());
    EXPECT_FALSE(free->isDead());
    EXPECT_EQ(e->getParent(), world); // removal waits for the next action step
    // Only the removal is running.
    EXPECT_EQ(e->getNumberOfRunningActions(), 1u);
    e->die(); // a second death does nothing
    EXPECT_EQ(events.size(), 1u);

    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"dead", "on-remove", "removed"}));
    EXPECT_EQ(gone.get(), nullptr);
    // The free element was handed to the world; it lives on there.
    ASSERT_NE(freeRef.get(), nullptr);
    EXPECT_EQ(free->getOwner(), world);
    EXPECT_EQ(free->getParent(), world);
}

TEST_F(DeathTest, AnActingDeadWatcherTakesTheRemovalOver)
{
    BaseElement* e = make(R"j({"c_name": "t/boss", "watchers": [{"name": "death", "val_name": "m_dead",
        "actions": [{"val": 1, "scripts": ["delay(0.1)"]}]}]})j");
    std::vector<std::string> events;
    listen(e, events);
    e->die();
    EXPECT_EQ(events, std::vector<std::string>{"dead"});
    frames(10);
    EXPECT_EQ(e->getParent(), world); // dead, in the tree, until its watcher removes it
    EXPECT_TRUE(e->isDead());
    e->RemoveSelf();
    EXPECT_EQ(e->getParent(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"dead", "on-remove", "removed"}));
    e->RemoveSelf(); // without a parent: nothing
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(DeathTest, DieAsyncDiesInTheNextActionStep)
{
    BaseElement* e = make(R"j({"c_name": "t/plane"})j");
    engine::WeakRef<BaseElement> ref(e);
    e->dieAsync();
    EXPECT_TRUE(e->isDying());
    EXPECT_TRUE(e->isDead());
    EXPECT_EQ(e->getParent(), world);
    e->dieAsync(); // already dying: no second death queued
    frames(1);     // dies; its removal is queued
    ASSERT_NE(ref.get(), nullptr);
    EXPECT_EQ(e->getParent(), world);
    frames(1);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(DeathTest, RemovingTheTopScenesElementPopsIt)
{
    // Both pushes and the pop take effect in the next frame, so the elements
    // below still run in the fixture's scene.
    BaseElement::clearSceneStack();
    BaseElement::pushScene("scenes/menu");
    BaseElement::pushScene("scenes/shop");
    int changes = 0;
    BaseElement::setSceneStackListener([&changes](const std::vector<BaseElement::SceneInfo>&) { ++changes; });
    for (const char* name : {"scenes/menu", "", "scenes/other", "scenes/shop"}) {
        SCOPED_TRACE(name);
        BaseElement* e = make(std::string(R"j({"c_name": ")j") + name + "\"}");
        e->RemoveSelf();
    }
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(BaseElement::getSceneStack().size(), 1u);
    EXPECT_EQ(BaseElement::getTopScene().name, "scenes/menu");
    BaseElement::setSceneStackListener(nullptr);
    BaseElement::clearSceneStack();
}

TEST_F(DeathTest, OrphansGoToTheOwnersOwnerOrTheWorld)
{
    BaseElement* grand = make(R"j({"c_name": "t/grand"})j");
    BaseElement* owner = grand->createElement(data(R"j({"c_name": "t/owner"})j"), "world", "owner", nullptr);
    BaseElement* orphan = owner->createElement(data("{}"), "world", "orphan", nullptr);
    BaseElement* inside = owner->createElement(data("{}"), "this", "inside", nullptr);
    BaseElement* deep = inside->createElement(data("{}"), "this", "deep", nullptr);
    owner->addOwnedElement(deep); // lives in the owner's subtree: goes with it
    BaseElement* unplaced = owner->createElement(data("{}"), "", "unplaced", nullptr);
    engine::WeakRef<BaseElement> insideRef(inside), deepRef(deep), unplacedRef(unplaced);

    owner->RemoveSelf();
    EXPECT_EQ(orphan->getOwner(), grand);
    EXPECT_EQ(orphan->getParent(), world);
    EXPECT_EQ(grand->findElementByIName("orphan"), nullptr); // handed on, not listed
    frames(1);
    EXPECT_EQ(insideRef.get(), nullptr);
    EXPECT_EQ(deepRef.get(), nullptr);
    EXPECT_EQ(unplacedRef.get(), nullptr);
    EXPECT_EQ(grand->getOwnedElements()->size(), 0u); // the owner told it
    // A handed-on element is filed in no list: its removal leaves the heir's
    // own elements where they are (the orphan's old slot is the new one's).
    BaseElement* later = grand->createElement(data("{}"), "world", "later", nullptr);
    engine::WeakRef<BaseElement> orphanRef(orphan);
    orphan->RemoveSelf();
    frames(1);
    EXPECT_EQ(orphanRef.get(), nullptr);
    ASSERT_EQ(grand->getOwnedElements()->size(), 1u);
    EXPECT_EQ(grand->getOwnedElements()->front(), later);

    // Without an owner's owner, the world takes them.
    BaseElement* lone = make(R"j({"c_name": "t/lone"})j");
    BaseElement* left = lone->createElement(data("{}"), "world", "left", nullptr);
    lone->RemoveSelf();
    EXPECT_EQ(left->getOwner(), world);
}

TEST_F(DeathTest, TransformToKeepsThePositionAndReplacesWhatTheDataMade)
{
    BaseElement* e = make(R"j({"c_name": "t/egg", "hp": 5, "elements": [{"c_name": "t/shell", "i_name": "shell"}]})j");
    BaseElement* keeper = e->createElement(data("{}"), "world", "keeper", nullptr);
    e->setPosition(70, 80);
    e->setTarget(keeper);
    engine::WeakRef<BaseElement> shell(e->findElementByIName("shell"));
    ASSERT_NE(shell.get(), nullptr);

    e->transformTo(data(R"j({"c_name": "t/bird", "hp": 9, "x": 1, "y": 1,
                            "elements": [{"c_name": "t/wing", "i_name": "wing"}]})j"));
    EXPECT_EQ(e->getCName(), "t/bird");
    EXPECT_FLOAT_EQ(e->getHp(), 9.0f);
    EXPECT_EQ(e->getPosition(), engine::Vec2(70, 80));
    EXPECT_NE(e->findElementByIName("wing"), nullptr);
    EXPECT_EQ(e->getTarget(), keeper); // a transform keeps the target and what lives elsewhere
    EXPECT_EQ(e->getOwnedElements()->front(), keeper);
    EXPECT_EQ(e->getParent(), world);
    frames(1);
    EXPECT_EQ(shell.get(), nullptr);

    e->transformTo(static_cast<const ElementData*>(nullptr));
    EXPECT_EQ(e->getCName(), "t/bird");
    e->transformTo(std::string("no/such"));
    EXPECT_EQ(e->getCName(), "t/bird");
}

} // namespace
