// createElement: instance names, ownership, stat inheritance and every place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/ElementData.h"
#include "support/ElementFixture.h"

namespace {

// Adds group() to the shared element fixture, for tests that create elements by name. Such a
// lookup goes through GameData, so those records must be in place before createElement is called.
class CreateTest : public ElementTest {
protected:
    // Replaces (or adds) an element group of records read from a JSON array.
    static void group(const std::string& name, const std::string& json)
    {
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        // ASSERT needs a function returning void, and it leaves just this helper: after a parse
        // failure the calling test goes on without its group.
        ASSERT_FALSE(doc.HasParseError());
        GameData* gd = GameData::getInstance();
        // The group may already be present, since GameData is reached through a single shared
        // instance. A present group is reloaded, a new one is added.
        if (gd->getElements(name))
            gd->reloadElementGroup(name, doc);
        else
            gd->addElementGroup(name, name, doc);
    }
};

TEST_F(CreateTest, InstanceNamesOwnershipAndTheCreatedCallback)
{
    BaseElement* maker = make(R"j({"c_name": "t/maker"})j");
    std::vector<std::string> created;
    BaseElement::Listener l;
    // The lambda holds references to maker and created, so both must outlive the listener. It
    // reads the name inside the callback, which shows that the new element is already named when
    // the callback runs.
    l.elementCreated = [&](BaseElement* by, BaseElement* e) {
        EXPECT_EQ(by, maker);
        created.push_back(e->getIName());
    };
    maker->setListener(l);

    struct Case {
        const char* json;
        const char* iname;
        const char* expected;
    } cases[] = {
        {R"j({"class_type": "EnemyPlane"})j", "", "EnemyPlane_i"},
        {R"j({"class_type": "EnemyPlane", "i_name": "wing"})j", "", "wing"},
        {R"j({"class_type": "EnemyPlane", "i_name": "wing"})j", "given", "given"},
        {R"j({})j", "", "_i"},
    };
    // The name argument wins over the record's i_name, which wins over the class type with "_i"
    // added. With all three empty the name is just "_i".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        BaseElement* e = maker->createElement(data(c.json), "this", c.iname, nullptr);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getIName(), c.expected);
        EXPECT_EQ(e->getOwner(), maker);
        EXPECT_EQ(e->getParent(), maker);
        EXPECT_EQ(e->getWorld(), worldToken());
        // The owned list is null until an element owns something, so a fresh element has no list
        // at all.
        EXPECT_EQ(e->getOwnedElements(), nullptr);
        EXPECT_EQ(maker->getOwnedElements()->back(), e);
        EXPECT_EQ(e->getReferenceCount(), 3u); // the parent, the owner's list, the pool
    }
    EXPECT_EQ(created, (std::vector<std::string>{"EnemyPlane_i", "wing", "given", "_i"}));
    // A null record gives a null result and fires no callback: the count stays at the four from
    // the loop.
    EXPECT_EQ(maker->createElement(nullptr, "this", "", nullptr), nullptr);
    EXPECT_EQ(created.size(), 4u);

    // The user data is the element's user object.
    BaseElement* token = BaseElement::create();
    BaseElement* e = maker->createElement(data("{}"), "", "", token);
    EXPECT_EQ(e->getUserObject(), token);
}

TEST_F(CreateTest, CreatedElementsInheritRatesCriticalPropMaskAndDirection)
{
    BaseElement* maker = make(R"j({"c_name": "t/maker", "attack": 4, "attack_rate": 1.5, "critical": 2,
                                  "prop_mask": 4, "prop_mask_inherit": true, "direction": 200})j");
    // The rate is set before the child is made, because the child takes it over at creation: its
    // hp of 50 becomes a maximum of 100.
    maker->setHpRate(2.0f);
    BaseElement* e = maker->createElement(data(R"j({"attack": 10, "attack_rate": 2, "hp": 50, "critical": 1,
                                                  "prop_mask": 1, "direction": 10})j"),
                                          "this", "", nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->getAttackRate(), 3.0f); // 1.5 x 2
    EXPECT_FLOAT_EQ(e->getAttack(), 30.0f);    // 10 x 2, scaled by 1.5
    EXPECT_FLOAT_EQ(e->getHpRate(), 2.0f);
    EXPECT_FLOAT_EQ(e->getMaxHp(), 100.0f);
    // Critical adds up (2 + 1), while the mask and the direction are replaced: the child gets 4
    // and 200, not a blend with its own 1 and 10. The maker's attack of 4 has no part in the
    // child's 30.
    EXPECT_FLOAT_EQ(e->getCritical(), 3.0f);
    EXPECT_EQ(e->getPropMask(), 4);
    EXPECT_TRUE(e->isPropMaskInherit());
    EXPECT_FLOAT_EQ(e->getDirection(), 200.0f);

    // With prop_mask_from_owner off, the child keeps its own mask and does not take over the
    // maker's inherit flag either.
    BaseElement* own =
        maker->createElement(data(R"j({"prop_mask": 1, "prop_mask_from_owner": false})j"), "this", "", nullptr);
    EXPECT_EQ(own->getPropMask(), 1);
    EXPECT_FALSE(own->isPropMaskInherit());

    maker->setInheritDirection(false);
    BaseElement* straight = maker->createElement(data(R"j({"direction": 10})j"), "this", "", nullptr);
    EXPECT_FLOAT_EQ(straight->getDirection(), 10.0f);
}

TEST_F(CreateTest, Places)
{
    world->setContentSize(engine::Size(480, 800));
    BaseElement* holder = make(R"j({"c_name": "t/holder", "x": 30, "y": 40})j");
    BaseElement* maker = make(R"j({"c_name": "t/maker", "x": 5, "y": 6})j", holder);
    maker->setContentSize(engine::Size(20, 10));
    maker->initElement(maker->getData()); // anchor in points from the new size
    maker->setPosition(5, 6);
    // World, maker and target get different time scales (0.5, 2 and 3), so the cases below can
    // tell whose scale a new element took.
    world->setTimeScale(0.5f);
    maker->setTimeScale(2.0f);
    BaseElement* target = make(R"j({"c_name": "t/target", "x": 300, "y": 300})j");
    target->setContentSize(engine::Size(8, 8));
    target->initElement(target->getData());
    target->setTimeScale(3.0f);
    BaseElement* named = make(R"j({"c_name": "t/named"})j");
    ElementData* plain = data(R"j({"c_name": "t/made"})j");

    // No target, no contact partner: nothing is made.
    EXPECT_EQ(maker->createElement(plain, "target", "", nullptr), nullptr);
    EXPECT_EQ(maker->createElement(plain, "contact", "", nullptr), nullptr);
    EXPECT_EQ(maker->getOwnedElements(), nullptr);

    maker->setTarget(target);
    maker->setContactTarget(target);
    // The name is set after the element joins the list, and the lookup still finds it, because
    // names are compared when createElement runs.
    maker->addOwnedElement(named); // found by instance name through the owned list
    named->setIName("named");

    // World coordinates add the holder's (30, 40) to the maker's (5, 6), giving (35, 46). Inside
    // an element the new one sits at half its size: 20 by 10 gives (10, 5), 8 by 8 gives (4, 4),
    // and the unsized "named" gives (0, 0). An unknown place falls back to the middle of the 480
    // by 800 world, with a time scale of 1 rather than the world's 0.5.
    struct Case {
        const char* place;
        engine::Node* parent;
        engine::Vec2 position;
        float timeScale;
    } cases[] = {
        {"world", world, {30 + 5, 40 + 6}, 0.5f}, // the maker's world position
        {"parent", holder, {5, 6}, 2.0f},
        {"this", maker, {10, 5}, 2.0f},
        {"ui", world, {35, 46}, 0.5f}, // no UI layer: as "world"
        {"target", target, {4, 4}, 3.0f},
        {"contact", target, {4, 4}, 3.0f},
        {"named", named, {0, 0}, 1.0f},
        {"nowhere", world, {240, 400}, 1.0f}, // the middle of the world
        {"", nullptr, {0, 0}, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        BaseElement* e = maker->createElement(plain, c.place, "", nullptr);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getParent(), c.parent);
        EXPECT_EQ(e->getPosition(), c.position);
        if (c.parent) {
            EXPECT_FLOAT_EQ(e->getTimeScale(), c.timeScale);
        }
    }

    // Made by the world itself: at (0, 0).
    BaseElement* fromWorld = world->createElement(plain, "world", "", nullptr);
    EXPECT_EQ(fromWorld->getPosition(), engine::Vec2::ZERO);
    EXPECT_EQ(fromWorld->getParent(), world);

    // "ui" with a UI layer: shifted by the layer's origin against the world's.
    BaseElement* layer = make(R"j({"c_name": "t/ui", "x": 100, "y": 50})j");
    // A zero anchor makes the layer's position its origin too, so the expected place is (35, 46)
    // minus (100, 50), which is (-65, -4).
    layer->setAnchorPoint(engine::Vec2::ZERO);
    uiLayer = layer;
    BaseElement* inUi = maker->createElement(plain, "ui", "", nullptr);
    EXPECT_EQ(inUi->getParent(), layer);
    EXPECT_EQ(inUi->getPosition(), engine::Vec2(35 - 100, 46 - 50));
    // With a layer present the maker's scale of 2 is used; the fallback to the world above took
    // the world's 0.5.
    EXPECT_FLOAT_EQ(inUi->getTimeScale(), 2.0f);
}

TEST_F(CreateTest, ByNameAndThroughAReference)
{
    group("create_ref", R"j([{"c_name": "create_ref/real", "hp": 12, "i_name": "real"},
                            {"c_name": "create_ref/alias", "reference": "create_ref/real", "i_name": "alias"},
                            {"c_name": "create_ref/broken", "reference": "create_ref/none"}])j");
    BaseElement* maker = make(R"j({"c_name": "t/maker"})j");
    // The text after the colon is the instance name and beats the record's own i_name, "real".
    BaseElement* e = maker->createElement("create_ref/real:first", "this");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getIName(), "first");
    EXPECT_FLOAT_EQ(e->getHp(), 12.0f);

    // The alias is resolved to the record it refers to, so c_name is that of the target, while the
    // instance name stays with the entry that was asked for.
    BaseElement* a = maker->createElement("create_ref/alias", "this");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getCName(), "create_ref/real");
    EXPECT_EQ(a->getIName(), "alias"); // the name of the entry that referred

    EXPECT_EQ(maker->createElement("create_ref/broken", "this"), nullptr);
    EXPECT_EQ(maker->createElement("create_ref/missing", "this"), nullptr);
    // The broken reference and the missing name left nothing behind: the list holds just the two
    // elements made above.
    EXPECT_EQ(maker->getOwnedElements()->size(), 2u);
}

} // namespace
