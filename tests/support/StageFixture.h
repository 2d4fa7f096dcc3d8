#pragma once
// The world fixture with the game's element classes registered and element
// groups made from JSON text in the test, so stages, planes and bullets are
// built by the factory from their records like the pack's.

#include <string>

#include "Base/Data/Tables/GameData.h"
#include "Base/App/Random.h"
#include "Base/Element/ElementFactory.h"
#include "System/GameSetup.h"
#include "support/WorldFixture.h"

class StageFixture : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        GameSetup::registerElementClasses();
        Random::setSource(nullptr);
        srand48(5);
    }

    // Replaces (or adds) an element group of records read from a JSON array;
    // each record is of the data class its "class_type" calls for.
    static void group(const std::string& name, const std::string& json)
    {
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        ASSERT_FALSE(doc.HasParseError()) << json;
        ASSERT_TRUE(doc.IsArray());
        GameData* gd = GameData::getInstance();
        rapidjson::Document empty;
        empty.SetArray();
        if (gd->getElements(name))
            gd->reloadElementGroup(name, empty);
        else
            gd->addElementGroup(name, name, empty);
        for (const rapidjson::Value& record : doc.GetArray()) gd->appendElement(name, record);
    }

    // The factory's element of that record, placed in the world.
    template <typename T = BaseElement>
    T* spawn(const std::string& cname, const engine::Vec2& at = engine::Vec2())
    {
        BaseElement* e = ElementFactory::createByCName(cname, world);
        EXPECT_NE(e, nullptr) << cname;
        if (!e) return nullptr;
        e->setPosition(at);
        world->addChild(e);
        auto* typed = dynamic_cast<T*>(e);
        EXPECT_NE(typed, nullptr) << cname << " has another class";
        return typed;
    }
};
