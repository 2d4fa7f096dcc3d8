/*
 * Checks the factory's lookups by class type: which data record it makes, which class name it
 * reports and which constructor it holds. Strings are matched exactly, including case and spaces,
 * and an unmatched one falls back to ElementData or "BaseElement". The two tables differ:
 * "BuyButtonElement" has a data record of its own kind but no registered class, while "Bullet" is
 * a class type with the plain record. Constructor slots are shared by the whole process, so the
 * test that fills one empties it again.
 */
#include "Base/Data/BulletData.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementFactory.h"
#include "Base/Data/ElementKindsData.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>

TEST(ElementFactoryTest, DataRecordRegistry)
{
    struct Case {
        const char* classType;
        // A type_index, because type_info itself cannot be copied into a table.
        std::type_index record;
    } cases[] = {
        {"ProgressElement", typeid(ProgressElementData)},
        {"RichTextElement", typeid(RichTextElementData)},
        {"TextInputElement", typeid(TextInputElementData)},
        {"GridElement", typeid(GridElementData)},
        {"ButtonElement", typeid(ButtonElementData)},
        {"BuyButtonElement", typeid(ButtonElementData)},
        {"LaserBullet", typeid(LaserBulletData)},
        {"FlameBullet", typeid(FlameBulletData)},
        {"ShortCircuit", typeid(ShortCircuitData)},
        {"buttonelement", typeid(ElementData)},
        {"Bullet", typeid(ElementData)},
        {"EnemyPlane", typeid(ElementData)},
        {"", typeid(ElementData)},
        {"ButtonElement ", typeid(ElementData)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classType);
        // The record arrives with one reference that belongs to the caller, so each one made here
        // is released by hand.
        ElementData* d = ElementFactory::newElementData(c.classType);
        ASSERT_NE(d, nullptr);
        // Dereferencing gives the type of the object actually made; typeid of the pointer would
        // give the same answer for every row.
        EXPECT_EQ(std::type_index(typeid(*d)), c.record);
        EXPECT_EQ(d->getRefCount(), 1);
        EXPECT_TRUE(d->class_type.empty()); // the caller reads the keys
        d->release();
    }

    // Reads defaults on new records, before any keys are applied. The static_casts rely on the
    // record types checked in the table above.
    ElementData* laser = ElementFactory::newElementData("LaserBullet");
    EXPECT_FALSE(static_cast<LaserBulletData*>(laser)->penetrate);
    laser->release();
    ElementData* flame = ElementFactory::newElementData("FlameBullet");
    EXPECT_EQ(static_cast<FlameBulletData*>(flame)->blastElementIName, "");
    flame->release();
    ElementData* sc = ElementFactory::newElementData("ShortCircuit");
    EXPECT_FLOAT_EQ(static_cast<ShortCircuitData*>(sc)->debuff_duration, 1.0f);
    EXPECT_FLOAT_EQ(static_cast<ShortCircuitData*>(sc)->debuff_hurt_rate, 1.0f);
    sc->release();
}

TEST(ElementFactoryTest, ClassRegistryNamesAndFallback)
{
    const auto& types = ElementFactory::classTypes();
    EXPECT_EQ(types.size(), 116u);
    // A set drops duplicates, so an equal size proves that no class type is listed twice. Adding a
    // type means raising both counts.
    EXPECT_EQ(std::set<std::string>(types.begin(), types.end()).size(), 116u);
    EXPECT_EQ(types.front(), "Bullet");
    EXPECT_EQ(types.back(), "ExchangeDialog");

    struct Case {
        const char* classType;
        bool registered;
        const char* className;
    } cases[] = {
        {"PlayerInfo", true, "PlayerInfoDialog"},
        {"PlaneSelect", true, "PlaneSelectElement"},
        {"PlaneSelectElement", false, "BaseElement"},
        {"PlayerInfoDialog", false, "BaseElement"},
        {"ButtonElement", true, "ButtonElement"},
        {"buttonelement", false, "BaseElement"},
        {"BuyButtonElement", false, "BaseElement"},
        {"PlaneDemoELement", true, "PlaneDemoELement"},
        {"TVXOp_LoginDialog", true, "TVXOp_LoginDialog"},
        {"World", true, "World"},
        {"BaseElement", true, "BaseElement"},
        {"Weapon", false, "BaseElement"},
        {"", false, "BaseElement"},
    };
    // "BaseElement" is the answer both for the registered type of that name and for any unknown
    // string, so only isRegisteredClassType tells the two apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classType);
        EXPECT_EQ(ElementFactory::isRegisteredClassType(c.classType), c.registered);
        EXPECT_EQ(ElementFactory::classNameFor(c.classType), c.className);
    }
    // Two class types differ from the name of their class; the rest must map to themselves.
    for (const std::string& type : types) {
        std::string expected = type == "PlayerInfo"    ? "PlayerInfoDialog"
                               : type == "PlaneSelect" ? "PlaneSelectElement"
                                                       : type;
        EXPECT_EQ(ElementFactory::classNameFor(type), expected);
    }
}

namespace {
// Serves only as an address to store and compare; the test does not call it.
BaseElement* makeNothing()
{
    return nullptr;
}
} // namespace

TEST(ElementFactoryTest, ConstructorSlots)
{
    // "Stage" is a listed class type with an empty slot, so a null constructor does not mean that
    // the type is unknown. The test depends on nothing having filled this slot earlier.
    EXPECT_EQ(ElementFactory::constructorFor("Stage"), nullptr);
    EXPECT_TRUE(ElementFactory::registerClass("Stage", &makeNothing));
    EXPECT_EQ(ElementFactory::constructorFor("Stage"), &makeNothing);
    EXPECT_EQ(ElementFactory::classNameFor("Stage"), "Stage");
    // Only the table's class types have slots.
    EXPECT_FALSE(ElementFactory::registerClass("Weapon", &makeNothing));
    // The refused registration left nothing behind: no constructor and no new class type.
    EXPECT_EQ(ElementFactory::constructorFor("Weapon"), nullptr);
    EXPECT_FALSE(ElementFactory::isRegisteredClassType("Weapon"));
    // Registering null is accepted and empties the slot, which puts the shared registry back as it
    // was found.
    EXPECT_TRUE(ElementFactory::registerClass("Stage", nullptr));
    EXPECT_EQ(ElementFactory::constructorFor("Stage"), nullptr);
}
