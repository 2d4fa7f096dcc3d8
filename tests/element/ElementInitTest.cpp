// Initialisation: the order of its steps, child elements and their places,
// init params (random lists under a seeded random, empty lists), and the
// init params applied on every entry into the scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Base/Data/ElementData.h"
#include "Base/Data/Param.h"
#include "Base/Element/Watcher.h"
#include "System/GameSetup.h"
#include "support/ElementFixture.h"

namespace {

// Records the steps of its initialisation that can be seen from outside.
class Recorder : public BaseElement {
public:
    Recorder()
    {
        Listener l;
        l.elementCreated = [this](BaseElement*, BaseElement* created) {
            steps.push_back("child " + created->getIName());
        };
        setListener(l);
    }
    WatcherInterface* addWatchByName(const std::string& name, const std::string& valueName, int offset, int loopCount,
                                     bool paused) override
    {
        steps.push_back("watcher " + name);
        return BaseElement::addWatchByName(name, valueName, offset, loopCount, paused);
    }
    engine::Action* createActionFromScript(const Script& script) override
    {
        steps.push_back("script " + script.thenExp.cmdName + " " + script.thenExp.params.at(0).strValue);
        return BaseElement::createActionFromScript(script);
    }
    std::vector<std::string> steps;
};

// A parent of a fixed size, so its anchor in points is (50, 20).
class Sized : public BaseElement {
public:
    void initElement(const ElementData* data) override
    {
        setContentSize(engine::Size(100, 40));
        BaseElement::initElement(data);
    }
};

using InitTest = ElementTest;

TEST_F(InitTest, StepsRunInOrderWatchersChildrenStartUpScriptsThenTheFramesWatcher)
{
    auto* e = make<Recorder>(R"j({"c_name": "t/order",
        "watchers": [{"name": "w", "val_name": "m_frames", "actions": [{"val": -1, "scripts": ["delay(0.25)"]}]}],
        "elements": [{"c_name": "t/kid", "i_name": "kid"}],
        "init_scripts": ["delay(0.5)", "delay(0.75)"]})j");
    EXPECT_EQ(e->steps, (std::vector<std::string>{"watcher w", "child kid", "script delay 0.5", "script delay 0.75",
                                                  "script delay 0.25"}));
    EXPECT_EQ(e->getFrames(), 0);
    // The start-up scripts run as one sequence on the element.
    EXPECT_EQ(e->getNumberOfRunningActions(), 2u);
}

TEST_F(InitTest, ChildElementsArePlacedInTheirPlaces)
{
    auto* parent = make<Sized>(R"j({"c_name": "t/parent", "x": 100, "y": 200, "direction": 30,
        "elements": [
          {"c_name": "t/inside", "i_name": "inside", "x": 10, "createIn": "this", "direction": 45, "z_order": 3},
          {"c_name": "t/around", "i_name": "around", "x": 10, "y": 5, "createIn": "world", "visible": false},
          {"c_name": "t/none", "i_name": "none", "createIn": ""}
        ]})j");
    ASSERT_EQ(parent->getAnchorInPoints(), engine::Vec2(50, 20));

    BaseElement* inside = parent->findElementByIName("inside");
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->getParent(), parent);
    EXPECT_EQ(inside->getPosition(), engine::Vec2(60, 20)); // (50, 20) + 10
    EXPECT_FLOAT_EQ(inside->getDirection(), 45.0f);
    EXPECT_EQ(inside->getLocalZOrder(), 3);
    EXPECT_FALSE(inside->isBindToOwner());
    EXPECT_EQ(inside->getOwner(), parent);

    // "world": the parent's world position plus the child's offset, bound.
    BaseElement* around = parent->findElementByIName("around");
    ASSERT_NE(around, nullptr);
    EXPECT_EQ(around->getParent(), world);
    EXPECT_EQ(around->getPosition(), engine::Vec2(110, 205));
    EXPECT_TRUE(around->isBindToOwner());
    EXPECT_FALSE(around->isVisible());

    BaseElement* none = parent->findElementByIName("none");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getParent(), nullptr); // owned, placed nowhere
    EXPECT_EQ(parent->getOwnedElements()->size(), 3u);
}

TEST_F(InitTest, InitParamsPickFromListsAtRandomOnEveryEntry)
{
    ElementData* d = data(R"j({"c_name": "t/rnd", "init_params": ["x=[10;20;30]", "y+=5", "d=[]", "rx-=2"]})j");
    srand48(7);
    std::vector<float> expected;
    for (int i = 0; i < 6; ++i) expected.push_back(10.0f + 10.0f * static_cast<float>(lrand48() % 3));
    srand48(7);
    BaseElement* e = make(d); // enters the scene: the first pick
    std::vector<float> seen{e->getPositionX()};
    for (int i = 1; i < 6; ++i) {
        e->retain();
        e->removeFromParentAndCleanup(false);
        world->addChild(e);
        e->release();
        seen.push_back(e->getPositionX());
    }
    EXPECT_EQ(seen, expected);
    // "y+=5" adds on each entry; the empty list picks nothing; the direction stays.
    EXPECT_FLOAT_EQ(e->getPositionY(), 30.0f);
    EXPECT_FLOAT_EQ(e->getDirection(), 90.0f);
    EXPECT_FLOAT_EQ(e->getRotationX(), -12.0f);
}

TEST_F(InitTest, InitParamTable)
{
    auto* parent = make<Sized>(R"j({"c_name": "t/p"})j");
    struct Case {
        const char* param;
        engine::Vec2 position;
        float direction;
    } cases[] = {
        {"x=7", {57, 1}, 90}, // "=" from the parent's anchor in points
        {"y=7", {1, 27}, 90},      {"x+=7", {8, 1}, 90}, {"x-=7", {-6, 1}, 90},
        {"px=0.5", {100, 1}, 90}, // half the parent's width, from the anchor
        {"py+=0.5", {1, 21}, 90},  {"d=10", {1, 1}, 10}, {"d+=300", {1, 1}, 30},
        {"d-=100", {1, 1}, 350},   {"d=2.9", {1, 1}, 2}, {"x=[]", {1, 1}, 90},
        {"unknown=5", {1, 1}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        BaseElement* e = make(R"j({"x": 1, "y": 1})j", parent);
        InitParam ip;
        ASSERT_TRUE(ip.parse(c.param));
        e->applyInitParams({ip});
        EXPECT_EQ(e->getPosition(), c.position);
        EXPECT_FLOAT_EQ(e->getDirection(), c.direction);
    }

    // In the world's UI layer the origin is (0, 0).
    BaseElement* layer = make(R"j({"c_name": "t/ui"})j");
    layer->setContentSize(engine::Size(100, 40));
    uiLayer = layer;
    BaseElement* e = make("{}", layer);
    InitParam ip;
    ASSERT_TRUE(ip.parse("x=7"));
    e->applyInitParams({ip});
    EXPECT_FLOAT_EQ(e->getPositionX(), 7.0f);

    // "bto" binds only for 1; "pos" moves to a named element of the parent.
    BaseElement* mark = parent->createElement(data(R"j({"x": 33, "y": 44})j"), "this", "mark", nullptr);
    ASSERT_NE(mark, nullptr);
    mark->setPosition(33, 44);
    BaseElement* f = make("{}", parent);
    for (const char* text : {"bto=0", "pos=nobody"}) {
        ASSERT_TRUE(ip.parse(text));
        f->applyInitParams({ip});
    }
    EXPECT_FALSE(f->isBindToOwner());
    EXPECT_EQ(f->getPosition(), engine::Vec2::ZERO);
    for (const char* text : {"bto=1", "pos=mark"}) {
        ASSERT_TRUE(ip.parse(text));
        f->applyInitParams({ip});
    }
    EXPECT_TRUE(f->isBindToOwner());
    EXPECT_EQ(f->getPosition(), engine::Vec2(33, 44));
    EXPECT_EQ(BaseElement::getInitParamValue(f->getData()->initParams, "x"), -1);
    std::vector<InitParam> list(2);
    list[0].parse("x=1");
    list[1].parse("bto=1");
    EXPECT_EQ(BaseElement::getInitParamValue(list, "bto"), 1);
}

} // namespace

// "{poison:N}" in a script, with the seams the game installs at start-up: the
// running element's attack rate over N.
TEST_F(InitTest, PoisonReadsTheAttackRateThroughTheStartUpSeams)
{
    const ElementWorldHooks fixtureWorld = elementWorldHooks(); // the fixture's stand-in world stays
    GameSetup::installSeams();
    elementWorldHooks() = fixtureWorld;
    ElementData* d =
        data(R"j({"c_name": "t/flame", "attack_rate": 0.75, "init_scripts": ["attackTo(0, {poison:3})"]})j");
    BaseElement* e = make(d);
    frames(3); // the start-up script runs
    EXPECT_FLOAT_EQ(e->getAttack(), 0.25f);
    // Without the seam every poison read 0.
    Param::setAttackRateReader(nullptr);
    BaseElement* bare = make(d);
    frames(3);
    EXPECT_FLOAT_EQ(bare->getAttack(), 0.0f);
}
