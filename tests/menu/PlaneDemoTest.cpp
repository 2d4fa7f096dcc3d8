// The plane showcase: what each show operation puts in the private world,
// where, and what it leaves alone; its commands and script functions.
#include <gtest/gtest.h>

#include "System/Battle/World.h"
#include "System/UI/PlaneDemoELement.h"
#include "System/UI/StarLevelElement.h"
#include "engine/lua/LuaEngine.h"
#include "engine/ui/Layout.h"
#include "menu/MenuFixture.h"

namespace {

// Builds the showcase through the fixture's world, calls a show operation, then reads the result
// back from the showcase's subworld. The lookups return raw pointers that the world's elements
// own, so a pointer taken before a rebuild must not be read after it. SetUp and TearDown both
// write to plane1's row in the shared PlanesVarData instance, because that row outlives a test and
// one test puts a wingman in it. A test that needs another row value has to set it after SetUp and
// before the show call.
class PlaneDemoTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        PlaneVarData& plane = PlanesVarData::getInstance()->getPlane("plane1");
        plane.break_ = 1;
        plane.wingmans[0] = "";
        plane.wingmans[1] = "";
    }
    void TearDown() override
    {
        PlaneVarData& plane = PlanesVarData::getInstance()->getPlane("plane1");
        plane.break_ = 0;
        plane.wingmans[0] = "";
        plane.star = "";
        MenuTest::TearDown();
    }
    PlaneDemoELement* demo() { return screenOf<PlaneDemoELement>("uic/planeDemo"); }
    template <typename T>
    T* screenOf(const std::string& name)
    {
        // A wrong type or a failed creation is reported here with the element's name, but the test
        // goes on, so callers still assert on the returned pointer.
        auto* e = dynamic_cast<T*>(world->createElement(name, "this"));
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    // The element data names in the private world (a frame on, so that
    // removals queued for the next step are done).
    std::vector<std::string> contents(PlaneDemoELement* d)
    {
        frames(1);
        std::vector<std::string> out;
        // Children that are not BaseElements are skipped. The names keep the child order, so the
        // vectors compared in the tests also check that the plane comes before the dummy enemy.
        for (engine::Node* child : d->getSubworld()->getChildren())
            if (auto* e = dynamic_cast<BaseElement*>(child)) out.push_back(e->getCName());
        return out;
    }
    static BaseElement* inSubworld(PlaneDemoELement* d, const std::string& cname)
    {
        // Returns the first match among the direct children and runs no frame, unlike contents(),
        // so elements waiting for removal can still be found.
        for (engine::Node* child : d->getSubworld()->getChildren())
            if (auto* e = dynamic_cast<BaseElement*>(child))
                if (e->getCName() == cname) return e;
        return nullptr;
    }
};

TEST_F(PlaneDemoTest, ThePanelClipsAndTheChildrenAreFound)
{
    PlaneDemoELement* d = demo();
    ASSERT_NE(d, nullptr);
    auto* panel = dynamic_cast<engine::ui::Layout*>(d->findWidgetByName("Panel_8"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_NE(d->getSubworld(), nullptr);
    EXPECT_NE(d->getStarLevel(), nullptr);
}

TEST_F(PlaneDemoTest, APlaneWithoutWingmenFliesAloneBelowTheDummyEnemy)
{
    PlaneDemoELement* d = demo();
    ASSERT_NE(d, nullptr);
    PlaneModel* pm = planes_model.getPlane("plane1");
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->getCName(), "planes/plane1");
    d->setPlaneName("plane1");
    EXPECT_EQ(contents(d), (std::vector<std::string>{"planes/plane1", "uic/fake_enemy"}));
    ASSERT_NE(d->getPlane(), nullptr);
    EXPECT_EQ(d->getPlane()->getPosition(), engine::Vec2(275, 80));
    // The enemy stands 400 above the plane: 80 + 400 = 480. The wingman's show keeps the same gap,
    // with 30 and 430.
    EXPECT_EQ(inSubworld(d, "uic/fake_enemy")->getPosition(), engine::Vec2(275, 480));
    EXPECT_EQ(d->getStarLevel()->getPlaneName(), "plane1");
    // A name without a plane row leaves the showcase as it was.
    BaseElement* before = d->getPlane();
    // An unknown plane is ignored, while a known plane with a missing break row clears the world,
    // as the preview test below shows.
    d->setPlaneName("no_such_plane");
    EXPECT_EQ(d->getPlane(), before);
    EXPECT_EQ(contents(d), (std::vector<std::string>{"planes/plane1", "uic/fake_enemy"}));
}

TEST_F(PlaneDemoTest, AWingmanGoesUnderThePlaneAndStartsShooting)
{
    // The show call takes just the plane's name, so the wingman has to be in the row before it.
    PlanesVarData::getInstance()->getPlane("plane1").wingmans[0] = "wing_hawk";
    PlaneDemoELement* d = demo();
    ASSERT_NE(d, nullptr);
    d->setPlaneName("plane1");
    ASSERT_NE(d->getPlane(), nullptr);
    BaseElement* wingman = nullptr;
    // The wingman is looked for among the plane's own children, not in the subworld, so contents()
    // would not list it.
    for (engine::Node* child : d->getPlane()->getChildren())
        if (auto* e = dynamic_cast<BaseElement*>(child))
            if (e->getCName() == "planes/wing_hawk_up") wingman = e;
    ASSERT_NE(wingman, nullptr);
    // The queue is read with no frame run since setPlaneName, while the event is still waiting in
    // it. Calling contents() first would run a frame.
    EXPECT_EQ(wingman->getEventQueue(), std::deque<std::string>{"start_shoot"});
}

TEST_F(PlaneDemoTest, PreviewsAndWingmenWithoutDataLeaveTheWorldEmpty)
{
    PlaneDemoELement* d = demo();
    ASSERT_NE(d, nullptr);
    d->setPlanePreview("plane1", 2, "star3", "", 0, "", 0);
    EXPECT_EQ(contents(d), (std::vector<std::string>{"planes/plane1", "uic/fake_enemy"}));
    d->setPlanePreview("plane1", 9, "star3", "", 0, "", 0); // no break row 9
    EXPECT_TRUE(contents(d).empty());
    EXPECT_EQ(d->getPlane(), nullptr);
    // getPlane() also returns a wingman shown on its own, which is how its position is read below.
    d->setWingmanName("wing_hawk");
    EXPECT_EQ(contents(d), (std::vector<std::string>{"planes/wing_hawk_up", "uic/fake_enemy"}));
    EXPECT_EQ(d->getPlane()->getPosition(), engine::Vec2(275, 30));
    EXPECT_EQ(inSubworld(d, "uic/fake_enemy")->getPosition(), engine::Vec2(275, 430));
    d->setWingmanName("no_such_wingman"); // the script gives an empty name
    EXPECT_TRUE(contents(d).empty());
}

TEST_F(PlaneDemoTest, TheSameElementNameTwiceDoesNotRebuild)
{
    PlaneDemoELement* d = demo();
    ASSERT_NE(d, nullptr);
    d->setPlaneCName("planes/plane3");
    BaseElement* shown = d->getPlane();
    ASSERT_NE(shown, nullptr);
    // Showing by element name adds no dummy enemy, so the list has a single entry.
    EXPECT_EQ(contents(d), std::vector<std::string>{"planes/plane3"});
    d->setPlaneCName("planes/plane3");
    EXPECT_EQ(d->getPlane(), shown);
    // The same operation reached as a command: the action runs on the showcase's next frame, and a
    // different name does replace the element.
    d->runAction(command(d, "setPlaneCName", {"planes/plane2"}));
    frames(1);
    EXPECT_EQ(contents(d), std::vector<std::string>{"planes/plane2"});
}

TEST_F(PlaneDemoTest, TheScriptsReachTheThreeShowOperations)
{
    PlaneDemoELement* d = demo();
    ASSERT_NE(d, nullptr);
    engine::LuaStack* lua = engine::LuaEngine::getInstance()->getLuaStack();
    // The object is pushed on the Lua stack and lua_setglobal pops it into the global "demo",
    // which the separate chunks below all use.
    lua->pushObject(d, "PlaneDemoELement");
    lua_setglobal(lua->getLuaState(), "demo");
    // executeString gives 0 for a chunk that ran without an error. The effect is checked
    // separately, through the private world.
    ASSERT_EQ(lua->executeString("local a = demo:setPlaneName('plane1'); out = a"), 0);
    EXPECT_EQ(contents(d), (std::vector<std::string>{"planes/plane1", "uic/fake_enemy"}));
    ASSERT_EQ(lua->executeString("demo:setPlanePreview('plane1', 0, 'star1', '', 0, '', 0)"), 0);
    EXPECT_EQ(contents(d), (std::vector<std::string>{"planes/plane1", "uic/fake_enemy"}));
    ASSERT_EQ(lua->executeString("demo:setWingmanName('wing_owl')"), 0);
    EXPECT_EQ(contents(d), (std::vector<std::string>{"planes/wing_owl_up", "uic/fake_enemy"}));
}

} // namespace
