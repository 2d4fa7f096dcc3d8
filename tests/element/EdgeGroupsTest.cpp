// Group files with deliberately malformed rows load through the game data
// store without crashing: bad texts are dropped, the rest of each row stays.

#include "Base/Data/ElementData.h"
#include "Base/Element/ElementFactory.h"
#include "Base/Data/ElementKindsData.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Data/WatcherData.h"

#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

// Points the shared file and data singletons at the edge fixtures, once for the suite.
class EdgeGroupsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Cleared so that no search path set earlier can supply a file in place of the fixture.
        // Paths and root come before the group lists, whose relative names are resolved through
        // them.
        engine::FileUtils::getInstance()->setSearchPaths({});
        engine::FileUtils::getInstance()->setAssetRoot(std::string(VIRETH_TEST_DATA_DIR) + "/fixtures/edge/");
        GameData::getInstance()->loadElementGroup("newData/data_elementgroup.json");
        GameData::getInstance()->loadWatcherGroup("newData/data_watchergroup.json");
    }
};

TEST_F(EdgeGroupsTest, MalformedRowsKeepWhatReads)
{
    std::vector<ElementData*>* rows = GameData::getInstance()->getElements("edge");
    ASSERT_NE(rows, nullptr);
    // Rows that cannot be read properly still count, so the index of a record matches its row in
    // the file.
    ASSERT_EQ(rows->size(), 7u);

    // The first of two records with one name is found.
    ElementData* broken = ElementFactory::getElementDataByCName("edge/broken_scripts");
    ASSERT_NE(broken, nullptr);
    // Compares pointers, not contents: the lookup has to return the stored record itself, and row
    // 0 wins over the later row of the same name.
    EXPECT_EQ(broken, (*rows)[0]);
    EXPECT_FLOAT_EQ(broken->hp, 50.0f);
    ASSERT_EQ(broken->initParams.size(), 1u);
    EXPECT_EQ(broken->initParams[0].name, "hp");
    // Kept: "f(a==1)" (one named argument), "bad ? fadeOut(1)" (its then-call)
    // and "createInWorld(1)" (an ordinary call with too few arguments to spawn).
    ASSERT_EQ(broken->initScripts.size(), 3u);
    // A named argument goes into initParams and leaves the positional params empty.
    EXPECT_EQ(broken->initScripts[0].thenExp.initParams.size(), 1u);
    EXPECT_TRUE(broken->initScripts[0].thenExp.params.empty());
    // The condition text does not parse, so the statement is marked invalid while the script and
    // its call are kept.
    EXPECT_FALSE(broken->initScripts[1].statement.valid);
    EXPECT_FALSE(broken->initScripts[2].thenExp.isCreate());

    // A row that is not an object still yields a record with default values, an empty name and hp
    // 1, and keeps index 1 for the rows after it.
    ElementData* notObject = (*rows)[1];
    EXPECT_EQ(notObject->getIndex(), 1);
    EXPECT_EQ(notObject->c_name, "");
    EXPECT_FLOAT_EQ(notObject->hp, 1.0f);

    ElementData* wrong = ElementFactory::getElementDataByCName("edge/wrong_types");
    ASSERT_NE(wrong, nullptr);
    // An exact type check: a derived record class would fail it, where dynamic_cast would let it
    // through.
    EXPECT_EQ(typeid(*wrong), typeid(ElementData));
    EXPECT_EQ(wrong->class_type, "");
    // The same value as in the row that is not an object: a field of the wrong type falls back to
    // its default.
    EXPECT_FLOAT_EQ(wrong->hp, 1.0f);
    EXPECT_EQ(wrong->score, 0);
    EXPECT_FALSE(wrong->visible);
    EXPECT_TRUE(wrong->watchers.empty());
    ASSERT_EQ(wrong->elements.size(), 3u);
    EXPECT_EQ(wrong->elements[0]->c_name, "");
    // The cast gives null for another record class, so it also proves that the third child was
    // built as a grid despite its malformed siblings.
    auto* grid = dynamic_cast<GridElementData*>(wrong->elements[2]);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->cols, 1);
    EXPECT_EQ(grid->rows, 3);

    ElementData* holder = ElementFactory::getElementDataByCName("edge/placeholder");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->elements.size(), 1u);
    // The child carries only the name it refers to and no visual of its own. The target is found
    // by a separate lookup, which returns the same record as above.
    const ElementData* standIn = holder->elements[0];
    EXPECT_EQ(standIn->getReference(), "edge/broken_scripts");
    EXPECT_EQ(standIn->fileType, ElementData::FILE_NONE);
    EXPECT_EQ(ElementFactory::getElementDataByCName(standIn->getReference()), broken);

    // A ".json" visual is read through the search paths like any asset.
    ElementData* scene = ElementFactory::getElementDataByCName("edge/scene_file");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->fileType, ElementData::FILE_SCENE);

    ElementData* unknown = ElementFactory::getElementDataByCName("edge/unknown_class");
    ASSERT_NE(unknown, nullptr);
    // class_type keeps the unknown text; the fallback happens when it is turned into a class name.
    EXPECT_EQ(ElementFactory::classNameFor(unknown->class_type), "BaseElement");

    // A group whose file is missing, and names nobody defines, give none.
    EXPECT_EQ(ElementFactory::getElementDataByCName("missing/anything"), nullptr);
    EXPECT_EQ(ElementFactory::getElementDataByCName("nogroup/anything"), nullptr);
    EXPECT_EQ(ElementFactory::getElementDataByCName("edge/none"), nullptr);
    // The group argument overrides the prefix in the name: "edge/placeholder" exists, yet asking
    // in "missing" finds nothing.
    EXPECT_EQ(ElementFactory::getElementDataByCName("edge/placeholder", "missing"), nullptr);
    EXPECT_EQ(ElementFactory::getElementDataByCName("edge/placeholder", "edge"), holder);
}

// In a watcher, a text that fails to parse keeps an empty slot, where the init scripts above drop
// it. Slots 1 and 2 are unparsed, and the last script is still found at index 3.
TEST_F(EdgeGroupsTest, WatcherSlotsKeepTheirPositions)
{
    WatcherData* w = ElementFactory::getWatcherDataByCName("edgew/slots");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->actions.size(), 3u);
    ASSERT_EQ(w->actions[0].scripts.size(), 4u);
    EXPECT_TRUE(w->actions[0].scripts[0].isParsed());
    EXPECT_FALSE(w->actions[0].scripts[1].isParsed());
    EXPECT_FALSE(w->actions[0].scripts[2].isParsed());
    EXPECT_TRUE(w->actions[0].scripts[3].statement.valid);
    // An entry without scripts also keeps its place, so the entry after it stays at index 2.
    EXPECT_TRUE(w->actions[1].scripts.empty());
    EXPECT_EQ(w->actions[2].val, 0);
    EXPECT_EQ(w->actions[2].loop_cnt, 1);
    EXPECT_EQ(w->actions[2].scripts.size(), 1u);
    EXPECT_EQ(ElementFactory::getWatcherDataByCName("edgew/none"), nullptr);
    EXPECT_EQ(ElementFactory::getWatcherDataByCName("other/slots"), nullptr);
}

} // namespace
