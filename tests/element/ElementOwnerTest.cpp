#include <string>
#include <vector>

#include "support/ElementFixture.h"

namespace {

// Records the target callbacks.
class Aimer : public BaseElement {
public:
    void onTargetChanged() override { ++changes; }
    void onTargetDeadOrRemoved(BaseElement* target, const std::string& reason) override
    {
        reasons.push_back(reason);
        targetStillInTree.push_back(target->getParent() != nullptr);
        BaseElement::onTargetDeadOrRemoved(target, reason);
    }
    int changes = 0;
    std::vector<std::string> reasons;
    std::vector<bool> targetStillInTree;
};

using OwnerTest = ElementTest;

TEST_F(OwnerTest, SettingTheSameTargetTwiceChangesItOnceAndHoldsOneReference)
{
    auto* a = make<Aimer>();
    BaseElement* t = make();
    unsigned int base = t->getReferenceCount();
    a->setTarget(t);
    a->setTarget(t);
    EXPECT_EQ(a->changes, 1);
    EXPECT_EQ(a->getTarget(), t);
    EXPECT_EQ(t->getReferenceCount(), base + 1);
    EXPECT_TRUE(t->hasOnRemoveListener(a->targetKey()));
    EXPECT_TRUE(t->isEventRegistered("dead"));

    BaseElement* u = make();
    a->setTarget(u);
    EXPECT_EQ(a->changes, 2);
    EXPECT_EQ(t->getReferenceCount(), base);
    EXPECT_FALSE(t->hasOnRemoveListener(a->targetKey()));
    EXPECT_FALSE(t->isEventRegistered("dead"));
    a->setTarget(nullptr);
    EXPECT_EQ(a->changes, 3);
    EXPECT_EQ(a->getTarget(), nullptr);
}

TEST_F(OwnerTest, ATargetIsDroppedInsideItsDeathAndOnItsRemoval)
{
    auto* a = make<Aimer>();
    auto* b = make<Aimer>();
    BaseElement* t = make();
    a->setTarget(t);
    b->setTarget(t);
    t->retain();
    t->die();
    // Both dropped it during its "dead" event, while it was still in the tree.
    EXPECT_EQ(a->getTarget(), nullptr);
    EXPECT_EQ(b->getTarget(), nullptr);
    EXPECT_EQ(a->reasons, (std::vector<std::string>{"dead"}));
    EXPECT_EQ(a->targetStillInTree, (std::vector<bool>{true}));
    EXPECT_EQ(b->reasons, (std::vector<std::string>{"dead"}));
    frames(2);
    EXPECT_EQ(t->getParent(), nullptr);
    EXPECT_EQ(t->getReferenceCount(), 1u); // the holders let it go
    t->release();

    BaseElement* r = make();
    a->setTarget(r);
    r->RemoveSelf();
    EXPECT_EQ(a->getTarget(), nullptr);
    EXPECT_EQ(a->reasons, (std::vector<std::string>{"dead", "removed"}));
}

TEST_F(OwnerTest, AHolderThatGoesFirstLeavesNoListenerOnItsTarget)
{
    BaseElement* t = make();
    auto* a = make<Aimer>();
    a->setTarget(t);
    a->RemoveSelf();
    frames(1); // a is gone
    EXPECT_FALSE(t->isEventRegistered("dead"));
    t->die(); // nobody is called back
    frames(2);
}

TEST_F(OwnerTest, TargetForUseWalksUpTheOwnerChain)
{
    BaseElement* owner = make(R"({"contact_group": 3, "contact_mask": 6})");
    BaseElement* emitter = make(); // contact group -1: uses its owner's target
    emitter->setOwner(owner);
    BaseElement* t = make();
    owner->setTarget(t);
    EXPECT_EQ(emitter->getTargetForUse(), t);
    EXPECT_EQ(targetRequests, 0);

    // The target leaves the world: the owner drops it and the world chooses.
    BaseElement* t2 = make();
    chooseTarget = [t2](BaseElement*, int) { return t2; };
    t->retain();
    t->removeFromParent();
    EXPECT_EQ(emitter->getTargetForUse(), t2);
    EXPECT_EQ(targetRequests, 1);
    EXPECT_EQ(owner->getTarget(), t2);
    EXPECT_EQ(emitter->getTarget(), nullptr);
    t->release();

    // The world finds nothing: none.
    owner->setTarget(nullptr);
    chooseTarget = [](BaseElement*, int) { return nullptr; };
    EXPECT_EQ(emitter->getTargetForUse(), nullptr);
    EXPECT_EQ(targetRequests, 2);

    // A contact mask of 0 does not fight: it goes on to its owner, and an
    // element with neither owner nor group has none.
    BaseElement* harmless = make(R"({"contact_group": 2, "contact_mask": 0})");
    harmless->setOwner(emitter);
    EXPECT_EQ(harmless->getTargetForUse(), nullptr);
    EXPECT_EQ(targetRequests, 3); // asked for the owner of the emitter
    BaseElement* alone = make();
    EXPECT_EQ(alone->getTargetForUse(), nullptr);
    EXPECT_EQ(targetRequests, 3);

    // changeTarget drops the present one first.
    chooseTarget = [t2](BaseElement*, int) { return t2; };
    BaseElement* t3 = make();
    owner->setTarget(t3);
    EXPECT_EQ(owner->changeTarget(), t2);

    harmless->setOwner(nullptr);
    emitter->setOwner(nullptr);
}

TEST_F(OwnerTest, FindElementByInstanceName)
{
    BaseElement* self = make(R"({"i_name": "self_el"})");
    BaseElement* owned = make(R"({"i_name": "gun"})", self); // a child it owns
    self->addOwnedElement(owned);
    owned->setOwner(self);
    BaseElement* child = make(R"({"i_name": "wing"})", self); // a child it does not own
    BaseElement* ownedElsewhere = make(R"({"i_name": "bullet"})");
    self->addOwnedElement(ownedElsewhere);
    ownedElsewhere->setOwner(self);
    BaseElement* shadowed = make(R"({"i_name": "gun"})", self); // a second "gun", not owned
    BaseElement* target = make();
    self->setTarget(target);
    self->setContactTarget(child);
    BaseElement* player = make(R"({"i_name": "player"})");
    stage = make(R"({"i_name": "the_stage"})");
    content = make(R"({"i_name": "the_screen"})");

    // A dialog deep in the screen finds the world's player.
    BaseElement* dialog = make(R"({"i_name": "dialog"})", content);
    BaseElement* button = make(R"({"i_name": "ok"})", dialog);

    struct Case {
        BaseElement* from;
        const char* name;
        BaseElement* expected;
    };
    const Case cases[] = {
        {self, "world", world},     {self, "stage", stage},           {self, "scene", content},
        {self, "ui", content},      {self, "owner", nullptr},         {owned, "owner", self},
        {self, "target", target},   {owned, "parent", self},          {self, "parent", world},
        {world, "parent", nullptr}, {self, "contact", child},         {self, "self", self},
        {self, "gun", owned},       {self, "bullet", ownedElsewhere}, {self, "wing", child},
        {self, "nothing", nullptr}, {button, "player", player},       {dialog, "ok", button},
        {world, "player", player},  {button, "self", button},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from->findElementByIName(c.name), c.expected) << c.from->getIName() << " -> " << c.name;

    // A child owned by the starting element is found through the owned list only.
    self->OnOwnedElementRemoved(owned);
    owned->setOwner(nullptr);
    EXPECT_EQ(self->findElementByIName("gun"), owned); // now a plain child, first in order
    (void)shadowed;
    ownedElsewhere->setOwner(nullptr);
}

TEST_F(OwnerTest, OwnedElementsGoWithOrOutliveTheirOwner)
{
    BaseElement* grand = make(R"({"i_name": "grand"})");
    BaseElement* owner = make(R"({"i_name": "owner"})");
    owner->setOwner(grand);
    grand->addOwnedElement(owner);
    BaseElement* bound = make(R"({"i_name": "bound"})");
    bound->bindToOwner();
    BaseElement* free = make(R"({"i_name": "free"})");
    BaseElement* inside = make(R"({"i_name": "inside"})", owner);
    for (BaseElement* e : {bound, free, inside}) {
        owner->addOwnedElement(e);
        e->setOwner(owner);
    }
    EXPECT_TRUE(bound->isBindToOwner());
    owner->RemoveSelf();
    // The bound one and the one inside went with it; the free one now has
    // the owner's owner; the owner left its owner's list.
    EXPECT_EQ(bound->getParent(), nullptr);
    EXPECT_EQ(inside->getParent(), nullptr);
    EXPECT_EQ(free->getParent(), world);
    EXPECT_EQ(free->getOwner(), grand);
    EXPECT_TRUE(grand->getOwnedElements() == nullptr || grand->getOwnedElements()->empty());
    frames(1);
    // The owner had no owner: its free element goes to the world.
    BaseElement* lone = make();
    BaseElement* orphan = make();
    lone->addOwnedElement(orphan);
    orphan->setOwner(lone);
    lone->RemoveSelf();
    EXPECT_EQ(orphan->getOwner(), world);
    orphan->setOwner(nullptr);
    free->setOwner(nullptr);
}

TEST_F(OwnerTest, DeathReachesChildrenAndBoundOwnedElements)
{
    BaseElement* plane = make();
    BaseElement* part = make(R"({})", plane);
    BaseElement* bullet = make();
    bullet->bindToOwner();
    BaseElement* loose = make();
    for (BaseElement* e : {bullet, loose}) {
        plane->addOwnedElement(e);
        e->setOwner(plane);
    }
    plane->die();
    EXPECT_TRUE(part->isDead());
    EXPECT_TRUE(bullet->isDead());
    EXPECT_FALSE(loose->isDead());
    frames(3);
    EXPECT_EQ(loose->getOwner(), world);
    loose->setOwner(nullptr);
}

TEST_F(OwnerTest, OldTargetsAreHeldWithoutAReference)
{
    BaseElement* a = make();
    BaseElement* t = make();
    unsigned int base = t->getReferenceCount();
    a->addOldTarget(t);
    a->addOldTarget(t);
    EXPECT_TRUE(a->isOldTarget(t));
    EXPECT_FALSE(a->isOldTarget(a));
    EXPECT_FALSE(a->isOldTarget(nullptr));
    EXPECT_EQ(t->getReferenceCount(), base);
    t->removeFromParent(); // destroyed
    // A new element, possibly at the same address, is not an old target.
    BaseElement* fresh = make();
    EXPECT_FALSE(a->isOldTarget(fresh));
    a->clearOldTarget();
    EXPECT_FALSE(a->isOldTarget(fresh));
}

} // namespace
