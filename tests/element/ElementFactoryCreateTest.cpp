// ElementFactory::create and createByCName: the class chosen by "class_type",
// the world attached, init run; failures give none and leave nothing behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Data/Tables/GameData.h"
#include "Base/Element/ElementFactory.h"
#include "engine/platform/Log.h"
#include "support/ElementFixture.h"

namespace {

// An element class whose init answers false (registered for one test under a
// class type that has no class yet).
class FailingElement : public BaseElement {
public:
    // Lets the test tell a failed init from a constructor that was not called. It is static and
    // outlives a test, so it is set to 0 before use.
    static int constructed;
    FailingElement() { ++constructed; }
    bool init(const ElementData*) override { return false; }
};
int FailingElement::constructed = 0;

// A plain function, so that its address can go into the factory's registry as a Constructor.
BaseElement* constructFailing()
{
    return new FailingElement();
}

class FactoryCreateTest : public ElementTest {
protected:
    // The log sink captures this fixture, so it is taken out before the fixture goes. Doing it
    // here also covers a test that an ASSERT ends early.
    void TearDown() override
    {
        engine::setLogSink(nullptr);
        ElementTest::TearDown();
    }
    // Keeps Error lines only. Tests call it just before the step they examine, so that earlier log
    // lines do not count.
    void captureErrors()
    {
        engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }
    std::vector<std::string> errors;
};

TEST_F(FactoryCreateTest, BuildsTheRegisteredClassGivesItTheWorldAndInitialisesIt)
{
    EXPECT_EQ(ElementFactory::create(nullptr, worldToken()), nullptr);

    // One registered type and four strings without a class of their own: empty, wrong case, a
    // class name used in place of its class type "PlaneSelect", and an unknown word. All five must
    // give a plain BaseElement.
    for (const char* type : {"BaseElement", "", "buttonelement", "PlaneSelectElement", "Weapon"}) {
        SCOPED_TRACE(type);
        ElementData* d = data(std::string(R"({"c_name": "t/a", "hp": 7, "class_type": ")") + type + "\"}");
        BaseElement* e = ElementFactory::create(d, worldToken());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(typeid(*e), typeid(BaseElement));
        EXPECT_EQ(e->getWorld(), worldToken());
        // Compares pointers: the element refers to the record it was given, not to a copy.
        EXPECT_EQ(e->getData(), d);
        EXPECT_EQ(e->getCName(), "t/a");
        EXPECT_FLOAT_EQ(e->getMaxHp(), 7.0f);
        EXPECT_EQ(e->getInitFrame(), director()->getTotalFrames());
        // Handed to the pool: one reference, which the frame's drain ends.
        EXPECT_EQ(e->getReferenceCount(), 1u);
    }
    // A null world is accepted and the element simply has none, whereas null data gives no
    // element.
    BaseElement* lonely = ElementFactory::create(data("{}"), nullptr);
    ASSERT_NE(lonely, nullptr);
    EXPECT_EQ(lonely->getWorld(), nullptr);
}

TEST_F(FactoryCreateTest, AFailedInitDestroysTheElementAndGivesNone)
{
    captureErrors();
    // The registry outlives the test, so the slot's old constructor is kept and put back right
    // after create, ahead of any ASSERT that could return early.
    const ElementFactory::Constructor saved = ElementFactory::constructorFor("RenderElement");
    ASSERT_TRUE(ElementFactory::registerClass("RenderElement", &constructFailing));
    FailingElement::constructed = 0;
    // An element still waiting in the pool would count as alive and make the later figure one
    // higher.
    const unsigned long before = engine::Ref::getLiveCount();
    BaseElement* e =
        ElementFactory::create(data(R"({"c_name": "t/bad", "class_type": "RenderElement"})"), worldToken());
    ElementFactory::registerClass("RenderElement", saved);
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(FailingElement::constructed, 1);
    EXPECT_EQ(engine::Ref::getLiveCount(), before); // destroyed at once, not left to the pool
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("t/bad"), std::string::npos);
}

TEST_F(FactoryCreateTest, CreateByCNameLooksTheDataUpAndAnUnknownNameGivesNoneAndALogLine)
{
    rapidjson::Document doc;
    doc.Parse(R"([{"c_name": "factory_create/plane", "hp": 30}])");
    GameData* gd = GameData::getInstance();
    // GameData is a shared instance and may already hold the group, for instance when the test is
    // repeated in one process; the group is then reloaded instead of added.
    if (gd->getElements("factory_create"))
        gd->reloadElementGroup("factory_create", doc);
    else
        gd->addElementGroup("factory_create", "factory_create", doc);

    BaseElement* e = ElementFactory::createByCName("factory_create/plane", worldToken());
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->getHp(), 30.0f);
    EXPECT_EQ(e->getWorld(), worldToken());

    captureErrors();
    // An unknown name in a known group, an unknown group, and an empty name.
    for (const char* name : {"factory_create/none", "nogroup/plane", ""}) {
        SCOPED_TRACE(name);
        errors.clear();
        EXPECT_EQ(ElementFactory::createByCName(name, worldToken()), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        // The quotes matter for the empty name: searching for an empty string would succeed in any
        // line, while a pair of quotes must really be there.
        EXPECT_NE(errors[0].find(std::string("\"") + name + "\""), std::string::npos) << errors[0];
    }
}

} // namespace
