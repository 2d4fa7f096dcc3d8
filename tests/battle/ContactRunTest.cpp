// Runs of contacts: partners beginning and ending, the end of a run two world
// frames after the last touching pass, contact events, and partners removed
// while in contact.
#include "ContactFixture.h"

namespace {

std::function<void(ElementData&)> tracked(const std::string& classType)
{
    return [classType](ElementData& d) {
        d.hp = 1000;
        d.class_type = classType;
        d.enable_contact_with_cls_event = true;
        d.contact_group = 2;
    };
}

class ContactRunTest : public ContactFixture {
protected:
    // One pass at `frame` in which `self` touches each of `partners`, then
    // every element's update of that frame.
    void pass(int frame, ProbeElement* self, std::initializer_list<BaseElement*> partners)
    {
        setFrame(frame);
        for (BaseElement* p : partners) self->onContactWith(p, nullptr, nullptr);
        updateAll();
    }
    void quietFrame(int frame)
    {
        setFrame(frame);
        updateAll();
    }
};

TEST_F(ContactRunTest, ARunEndsInTheUpdateTwoWorldFramesAfterTheLastTouchingPass)
{
    ProbeElement* plane = add("plane", 0, 0, tracked("Plane"));
    ProbeElement* a = add("a", 0, 0, nullptr);
    pass(11, plane, {a});
    quietFrame(12);
    pass(13, plane, {a});
    quietFrame(14);
    pass(15, plane, {a});
    quietFrame(16);
    EXPECT_EQ(plane->calls, std::vector<std::string>{"begin a"});
    EXPECT_FLOAT_EQ(plane->getContactDuration(), 4.0f / 30.0f);
    quietFrame(17);
    EXPECT_EQ(plane->calls, (std::vector<std::string>{"begin a", "end a", "run end"}));
    ASSERT_EQ(plane->runSeconds.size(), 1u);
    EXPECT_FLOAT_EQ(plane->runSeconds[0], 4.0f / 30.0f);
    EXPECT_EQ(plane->getFirstContactFrame(), -1);
    EXPECT_EQ(plane->getContactDuration(), 0.0f);
    EXPECT_EQ(plane->getContactTarget(), nullptr);
    EXPECT_TRUE(plane->getContactList().empty());
    EXPECT_FALSE(plane->isInContacts(a));
    EXPECT_EQ(a->getReferenceCount(), 1u); // only the world holds it again
    EXPECT_FALSE(a->hasOnRemoveListener(plane->contactKey()));
}

TEST_F(ContactRunTest, PartnersBeginAndEndOnTheirOwnWhileTheRunGoesOn)
{
    ProbeElement* plane = add("plane", 0, 0, tracked("Plane"));
    ProbeElement* a = add("a", 0, 0, nullptr);
    ProbeElement* b = add("b", 0, 0, nullptr);
    pass(11, plane, {a});
    pass(13, plane, {a, b});
    EXPECT_EQ(plane->getContactList().size(), 2u);
    pass(15, plane, {b}); // a left
    EXPECT_EQ(plane->calls, (std::vector<std::string>{"begin a", "begin b", "end a"}));
    ASSERT_EQ(plane->getContactList().size(), 1u);
    EXPECT_EQ(plane->getContactList()[0].get(), b);
    EXPECT_FALSE(a->hasOnRemoveListener(plane->contactKey()));
    EXPECT_TRUE(b->hasOnRemoveListener(plane->contactKey()));
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 2u); // the world and the current pass's set
    pass(17, plane, {a});                  // a is back: a new begin
    EXPECT_EQ(plane->calls.back(), "end b");
    EXPECT_EQ(plane->calls[plane->calls.size() - 2], "begin a");
    EXPECT_TRUE(plane->runSeconds.empty());

    // popContactTarget takes the latest partner off the list.
    plane->popContactTarget();
    EXPECT_EQ(plane->getContactTarget(), a);
    EXPECT_TRUE(plane->getContactList().empty());
    plane->popContactTarget();
    EXPECT_EQ(plane->getContactTarget(), nullptr);
}

TEST_F(ContactRunTest, ContactEventsOfClassGroupAndTag)
{
    ProbeElement* plane = add("plane", 0, 0, [](ElementData& d) {
        d.enable_contact_with_cls_event = true;
        d.enable_contact_with_grp_event = true;
        d.enable_contact_with_tag_event = true;
    });
    ProbeElement* bullet = add("bullet", 0, 0, [](ElementData& d) {
        d.class_type = "Bullet";
        d.contact_group = 5;
        d.tag = 7;
    });
    std::vector<std::string> events;
    for (const char* name :
         {"contact_with_cls_Bullet", "contact_with_grp_PlayerBullet", "contact_with_tag_7",
          "contact_begin_with_cls_Bullet", "contact_begin_with_grp_PlayerBullet", "contact_begin_with_tag_7",
          "contact_end_with_cls_Bullet", "contact_end_with_grp_PlayerBullet", "contact_end_with_tag_7", "contact_end"})
        plane->setEventListener(
            name, [&](BaseElement*, const std::string& e) { events.push_back(e); }, 1);
    pass(1, plane, {bullet});
    pass(3, plane, {bullet});
    quietFrame(5);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "contact_begin_with_cls_Bullet", "contact_begin_with_grp_PlayerBullet",
                          "contact_begin_with_tag_7", "contact_with_cls_Bullet", "contact_with_grp_PlayerBullet",
                          "contact_with_tag_7", "contact_with_cls_Bullet", "contact_with_grp_PlayerBullet",
                          "contact_with_tag_7", "contact_end_with_cls_Bullet", "contact_end_with_grp_PlayerBullet",
                          "contact_end_with_tag_7", "contact_end"}));
}

TEST_F(ContactRunTest, WithoutTrackingNoPartnerCallbacksButTheRunStillEnds)
{
    ProbeElement* plane = add("plane", 0, 0, [](ElementData& d) { d.hp = 1000; });
    ASSERT_FALSE(plane->isContactTracking());
    ProbeElement* a = add("a", 0, 0, nullptr);
    ProbeElement* b = add("b", 0, 0, nullptr);
    pass(11, plane, {a, b});
    EXPECT_EQ(plane->getContactTarget(), b);
    EXPECT_TRUE(plane->getContactList().empty());
    EXPECT_EQ(a->getReferenceCount(), 1u);
    pass(13, plane, {a});
    quietFrame(15);
    EXPECT_EQ(plane->calls, std::vector<std::string>{"run end"});
    EXPECT_FLOAT_EQ(plane->runSeconds[0], 2.0f / 30.0f);
}

TEST_F(ContactRunTest, APartnerRemovedWhileInContactLeavesTheListAtOnce)
{
    ProbeElement* plane = add("plane", 0, 0, tracked("Plane"));
    ProbeElement* a = add("a", 0, 0, nullptr);
    ProbeElement* b = add("b", 0, 0, nullptr);
    pass(11, plane, {a, b});
    a->retain(); // as the world's member list would
    a->RemoveSelf();
    drainPool();
    ASSERT_EQ(plane->getContactList().size(), 1u);
    EXPECT_EQ(plane->getContactList()[0].get(), b);
    EXPECT_EQ(plane->getContactTarget(), b);
    // The partner stays held by the contact set until the run lets it go.
    quietFrame(13);
    quietFrame(14);
    EXPECT_EQ(plane->getFirstContactFrame(), -1);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a->release();

    // Removed and destroyed while it is the contact target, tracking off:
    // the target reads as none rather than a dangling element.
    ProbeElement* quiet = add("quiet", 0, 0, nullptr);
    ProbeElement* c = add("c", 0, 0, nullptr);
    pass(21, quiet, {c});
    EXPECT_EQ(quiet->getContactTarget(), c);
    c->RemoveSelf();
    drainPool();
    EXPECT_EQ(quiet->getContactTarget(), nullptr);
}

TEST_F(ContactRunTest, AListenerLeftOnAPartnerNeverReachesADestroyedElement)
{
    // Passes without the plane's update in between (a standby plane does
    // not run it): partner a moves out of the sets without its listener
    // being cleared, so the plane's destruction cannot clear it either.
    ProbeElement* plane = add("plane", 0, 0, tracked("Plane"));
    ProbeElement* a = add("a", 0, 0, nullptr);
    ProbeElement* b = add("b", 0, 0, nullptr);
    intptr_t key = plane->contactKey();
    setFrame(11);
    plane->onContactWith(a, nullptr, nullptr);
    setFrame(13);
    plane->onContactWith(b, nullptr, nullptr);
    setFrame(15);
    plane->onContactWith(b, nullptr, nullptr);
    EXPECT_TRUE(a->hasOnRemoveListener(key));
    EXPECT_EQ(a->getReferenceCount(), 1u);

    plane->RemoveSelf();
    drainPool();
    EXPECT_FALSE(b->hasOnRemoveListener(key));
    a->RemoveSelf(); // runs the stale listener: it finds the plane gone
    drainPool();
}

} // namespace
