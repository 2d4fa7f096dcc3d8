// Walks the bundled content pack: every element and watcher group loads through
// the game data store, every script in it parses, and every name the scripts,
// the records and the data tables refer to exists.

#include "Base/Data/ElementData.h"
#include "Base/Element/ElementFactory.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Data/WatcherData.h"

#include "engine/platform/FileUtils.h"
#include "support/ContentPack.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Compares the loaded records with the raw JSON they came from. The expected counts are taken from
// the raw text, so an entry the loader loses shows as a difference in size instead of going
// unnoticed. The pack is loaded once for the suite and the tests share it.
class ContentPackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::loadContentPack(); }

    // Records a parse error without stopping, since a fatal assertion cannot be used in a function
    // that returns a value. After an error the document is not an array or object, so callers test
    // its type before they index it.
    static rapidjson::Document readRaw(const std::string& file)
    {
        rapidjson::Document doc;
        std::string text = engine::FileUtils::getInstance()->getStringFromFile(file);
        doc.Parse(text.c_str(), text.size());
        EXPECT_FALSE(doc.HasParseError()) << file;
        return doc;
    }

    // Counts what the loader is expected to keep: ["a", 5, "b"] gives 2, because entries that are
    // not strings make no script or parameter. An absent key or a value that is not an array gives
    // 0.
    static size_t stringCount(const rapidjson::Value& raw, const char* key)
    {
        // The order matters: rapidjson allows HasMember only on an object, and the lookup by key
        // needs the member to exist.
        if (!raw.IsObject() || !raw.HasMember(key) || !raw[key].IsArray()) return 0;
        size_t n = 0;
        for (const auto& v : raw[key].GetArray())
            if (v.IsString()) ++n;
        return n;
    }

    // Every script slot of a watcher parsed, one slot per text.
    static void checkWatcher(const rapidjson::Value& raw, const WatcherData* w, const std::string& where)
    {
        SCOPED_TRACE(where);
        ASSERT_TRUE(raw.IsObject());
        size_t entries = raw.HasMember("actions") && raw["actions"].IsArray() ? raw["actions"].Size() : 0;
        // Fatal, because the loop uses one index for both lists. It leaves this function only; the
        // caller goes on with the next watcher.
        ASSERT_EQ(w->actions.size(), entries);
        for (size_t i = 0; i < entries; ++i) {
            const ActionData& a = w->actions[i];
            // Just 0 is refused here; a negative count passes.
            EXPECT_NE(a.loop_cnt, 0) << "entry " << i << " runs nothing";
            EXPECT_EQ(a.scripts.size(), stringCount(raw["actions"][static_cast<rapidjson::SizeType>(i)], "scripts"));
            for (size_t j = 0; j < a.scripts.size(); ++j)
                EXPECT_TRUE(a.scripts[j].isParsed()) << "entry " << i << " script " << j;
        }
    }

    // Every init text parsed, recursively through the children.
    static void checkElement(const rapidjson::Value& raw, const ElementData* e, const std::string& where)
    {
        SCOPED_TRACE(where);
        ASSERT_TRUE(raw.IsObject());
        // Made only to learn which record class the factory picks for this class_type. typeid on
        // the dereferenced pointers compares the dynamic types, so a record built as the plain
        // base class where a derived one is due fails here.
        ElementData* fresh = ElementFactory::newElementData(e->class_type);
        EXPECT_EQ(typeid(*e), typeid(*fresh)) << "record class of " << e->class_type;
        // The caller owns the fresh record. The check above is not fatal, so this release is
        // reached even when the types differ.
        fresh->release();
        EXPECT_EQ(e->initScripts.size(), stringCount(raw, "init_scripts"));
        EXPECT_EQ(e->initParams.size(), stringCount(raw, "init_params"));
        size_t watchers = raw.HasMember("watchers") && raw["watchers"].IsArray() ? raw["watchers"].Size() : 0;
        // Stops before the loop can index past the shorter of the two lists; the same holds for
        // the children below.
        ASSERT_EQ(e->watchers.size(), watchers);
        for (size_t i = 0; i < watchers; ++i)
            checkWatcher(raw["watchers"][static_cast<rapidjson::SizeType>(i)], e->watchers[i],
                         where + " watcher " + std::to_string(i));
        // Each level adds its index to "where", so a failure deep in the tree names its path, such
        // as "group/name child 2 watcher 0".
        size_t children = raw.HasMember("elements") && raw["elements"].IsArray() ? raw["elements"].Size() : 0;
        ASSERT_EQ(e->elements.size(), children);
        for (size_t i = 0; i < children; ++i)
            checkElement(raw["elements"][static_cast<rapidjson::SizeType>(i)], e->elements[i],
                         where + " child " + std::to_string(i));
    }

    // Stores pointers into the watcher's own scripts, so the list is valid only while the loaded
    // records stay in place and unchanged.
    static void collectScripts(const WatcherData* w, std::vector<const Script*>& out)
    {
        for (const ActionData& a : w->actions)
            for (const Script& s : a.scripts) out.push_back(&s);
    }

    // Walks depth first and puts a record ahead of its children. It appends to the three lists
    // without clearing them, which lets one set of lists gather many groups.
    static void collect(const ElementData* e, std::vector<const ElementData*>& records,
                        std::vector<const Script*>& scripts, std::vector<const WatcherData*>& watchers)
    {
        records.push_back(e);
        for (const Script& s : e->initScripts) scripts.push_back(&s);
        for (const WatcherData* w : e->watchers) {
            watchers.push_back(w);
            collectScripts(w, scripts);
        }
        for (const ElementData* c : e->elements) collect(c, records, scripts, watchers);
    }
};

// Pairs each raw row with the record at the same index. That works only because the sizes are
// asserted equal first, so a row the loader skipped would stop the test rather than shift the
// pairs.
TEST_F(ContentPackTest, EveryGroupLoadsAndEveryScriptParses)
{
    GameData* gd = GameData::getInstance();
    const auto& groups = gd->getElementGroupNames();
    ASSERT_FALSE(groups.empty());
    size_t total = 0;
    for (const std::string& group : groups) {
        SCOPED_TRACE(group);
        rapidjson::Document raw = readRaw(gd->getElementFileName(group));
        ASSERT_TRUE(raw.IsArray());
        std::vector<ElementData*>* records = gd->getElements(group);
        ASSERT_NE(records, nullptr);
        ASSERT_EQ(records->size(), raw.Size());
        // One set per group is enough, since the check below ties each name to its own group's
        // prefix.
        std::set<std::string> names;
        for (rapidjson::SizeType i = 0; i < raw.Size(); ++i) {
            const ElementData* e = (*records)[i];
            // rfind with position 0 can match only at the start, so this is a prefix test:
            // "uic/tip" passes for group "uic", while "uic2/tip" does not.
            EXPECT_EQ(e->getCName().rfind(group + "/", 0), 0u) << e->getCName();
            EXPECT_TRUE(names.insert(e->getCName()).second) << "repeated " << e->getCName();
            checkElement(raw[i], e, e->getCName());
        }
        total += records->size();
    }
    // Guards against a pack so small that the loops above prove little. Only top-level records are
    // counted, not their children.
    EXPECT_GT(total, 50u);

    const auto& watcherGroups = gd->getWatcherGroupNames();
    ASSERT_FALSE(watcherGroups.empty());
    for (const std::string& group : watcherGroups) {
        SCOPED_TRACE(group);
        rapidjson::Document raw = readRaw(gd->getWatcherFileName(group));
        ASSERT_TRUE(raw.IsArray());
        std::vector<WatcherData*>* records = gd->loadWatcherGroupData(group);
        ASSERT_NE(records, nullptr);
        ASSERT_EQ(records->size(), raw.Size());
        for (rapidjson::SizeType i = 0; i < raw.Size(); ++i) {
            EXPECT_EQ((*records)[i]->getCName().rfind(group + "/", 0), 0u);
            EXPECT_FALSE((*records)[i]->getName().empty());
            checkWatcher(raw[i], (*records)[i], (*records)[i]->getCName());
        }
    }
}

// Gathers scripts, records and watchers from the whole pack first, then looks up the names they
// hold. Nested children are included, because collect descends into them.
TEST_F(ContentPackTest, EveryReferencedNameExists)
{
    GameData* gd = GameData::getInstance();
    std::vector<const ElementData*> records;
    std::vector<const Script*> scripts;
    std::vector<const WatcherData*> watchers;
    for (const std::string& group : gd->getElementGroupNames())
        for (const ElementData* e : *gd->getElements(group)) collect(e, records, scripts, watchers);
    for (const std::string& group : gd->getWatcherGroupNames())
        for (const WatcherData* w : *gd->loadWatcherGroupData(group)) collectScripts(w, scripts);

    size_t spawns = 0;
    for (const Script* s : scripts) {
        // Both branches of a script can spawn. A branch that was not parsed is passed over before
        // it is asked whether it creates anything.
        for (const Exp* e : {&s->thenExp, &s->elseExp}) {
            if (!e->isParsed() || !e->isCreate()) continue;
            ++spawns;
            for (const CName& ref : e->cnames) {
                if (ref.hasResolver()) continue; // chosen by the game at run time
                EXPECT_NE(ElementFactory::getElementDataByCName(ref.key, ref.group), nullptr) << "spawn of " << ref.key;
            }
        }
    }
    // Without a lower bound the test would also pass if isCreate stopped recognising spawns and no
    // name was looked up.
    EXPECT_GT(spawns, 20u);
    for (const ElementData* e : records) {
        // An empty reference means that the record refers to nothing, so it is not looked up.
        if (!e->getReference().empty()) {
            EXPECT_NE(ElementFactory::getElementDataByCName(e->getReference()), nullptr) << e->getReference();
        }
    }
    for (const WatcherData* w : watchers) {
        if (!w->getReference().empty()) {
            EXPECT_NE(ElementFactory::getWatcherDataByCName(w->getReference()), nullptr) << w->getReference();
        }
    }
}

TEST_F(ContentPackTest, NamesTheGameOpensExist)
{
    // These names are written out here because they do not come from the scripts or tables that
    // the other tests walk. The checks are not fatal, so one run reports each name that is not
    // found.
    const char* names[] = {"uic2/tip",
                           "uic2/tip_long",
                           "uic/up_tip",
                           "uic/waiting",
                           "uic/while_rect",
                           "scenes/planeFragmentSource",
                           "uic/goldExchange",
                           "scenes2/chargeDialog",
                           "uic/confirmDialogOne",
                           "uic/confirmDialogTwo",
                           "uic/rewardDialog",
                           "scenes2/stage",
                           "scenes/startScene",
                           "scenes/mainMenu"};
    for (const char* name : names) EXPECT_NE(ElementFactory::getElementDataByCName(name), nullptr) << name;
}

TEST_F(ContentPackTest, NamesTheDataTablesGiveExist)
{
    // A table and the columns in it that hold element names. A table with several such columns,
    // such as the stage table, has each of them checked in each row.
    struct Source {
        const char* file;
        std::vector<const char*> keys;
    } sources[] = {
        {"data/data_stage.json", {"c_name", "stage_preview_cname"}},
        {"data/data_enemy.json", {"in_stage_c_name"}},
        {"data/data_skill.json", {"skill_c_name"}},
        {"data/data_plane.json", {"skill_die"}},
        {"data/data_Endless.json", {"Special_gather", "gather"}},
        {"data/data_Newbie_guide.json", {"am_cname", "dialog_cname"}},
    };
    size_t checked = 0;
    for (const Source& src : sources) {
        rapidjson::Document raw = readRaw(src.file);
        if (!raw.IsArray()) continue; // a table the pack does not carry
        for (const auto& row : raw.GetArray()) {
            for (const char* key : src.keys) {
                // A row may lack a column or hold another type there; it is then skipped, as is an
                // empty name, and neither counts as checked.
                if (!row.IsObject() || !row.HasMember(key) || !row[key].IsString()) continue;
                std::string name = row[key].GetString();
                if (name.empty()) continue;
                ++checked;
                EXPECT_NE(ElementFactory::getElementDataByCName(name), nullptr)
                    << src.file << " " << key << " " << name;
            }
        }
    }
    // The config is one object, not an array of rows, so its keys are read directly. Unlike in the
    // tables, an empty string is looked up too.
    rapidjson::Document config = readRaw("data/data_config.json");
    if (config.IsObject()) {
        for (const char* key : {"endless_cname", "endless_ertu_cname"}) {
            if (!config.HasMember(key) || !config[key].IsString()) continue;
            ++checked;
            EXPECT_NE(ElementFactory::getElementDataByCName(config[key].GetString()), nullptr) << key;
        }
    }
    // Keeps the test from passing when no table gave a single name to look up.
    EXPECT_GT(checked, 0u);
}

} // namespace
