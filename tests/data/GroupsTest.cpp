// Element and watcher group registries: lazy loading, full-name matching,
// clearing and reloading, and the editing operations.

#include "DataTestSupport.h"

#include "Base/Data/ElementData.h"
#include "Base/Data/ElementKindsData.h"
#include "Base/Data/WatcherData.h"

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace {

// The fixture adds nothing to DataTest. Each test calls load itself, because some read the shared
// fixture directory while others work on a ScratchDir whose files they remove or rewrite between
// steps.
class GroupsTest : public DataTest {};

// Parse errors are not checked here, so a malformed literal shows up only in the test that uses
// the result. The Document owns its values and is moved out to the caller, whose local must
// outlive every use of the rows in it.
rapidjson::Document parse(const char* json)
{
    rapidjson::Document doc;
    doc.Parse(json);
    return doc;
}

} // namespace

TEST_F(GroupsTest, GroupListsRegisterNamesAndFiles)
{
    // The capture has to start before load, since skipped entries are reported while the list
    // files are read. GetCapturedStderr ends it; googletest allows only one capture of stderr at a
    // time, so each start needs its matching end.
    CaptureStderr();
    load(fixtureDir("basic"));
    std::string log = GetCapturedStderr();
    // Entries without both members are skipped (and reported).
    EXPECT_EQ(gd()->getElementGroupNames(), (std::vector<std::string>{"scenes", "uic", "ghost"}));
    // A file name is built from an entry's short name, not from its group name: "ghost" maps to
    // newData/data_nofile.json. That file does not exist, yet it is listed, because registering a
    // group does not open its file.
    EXPECT_EQ(
        gd()->getElementFileNames(),
        (std::vector<std::string>{"newData/data_scenes.json", "newData/data_uic.json", "newData/data_nofile.json"}));
    EXPECT_NE(log.find("newData/data_elementgroup.json: skipped"), std::string::npos) << log;
    EXPECT_EQ(gd()->getElementFileName("uic"), "newData/data_uic.json");
    EXPECT_EQ(gd()->getElementFileName("nope"), "");

    // A repeated watcher group is listed twice and keeps the last file.
    EXPECT_EQ(gd()->getWatcherGroupNames(), (std::vector<std::string>{"scenes", "dup", "dup"}));
    // Names are kept as a list but files are looked up by name, so both "dup" entries lead to the
    // file of the later one.
    EXPECT_EQ(gd()->getWatcherFileName("dup"), "newData/data_w_dup_b.json");
    EXPECT_EQ(gd()->getWatcherFileName("nope"), "");
}

TEST_F(GroupsTest, GroupsLoadOnFirstLookupAndMatchTheFullName)
{
    ScratchDir dir("basic");
    load(dir.path());
    // Group files are not read at start: one removed now is missed at lookup.
    dir.remove("newData/data_uic.json");
    CaptureStderr();
    // The part before the slash selects the group "uic", and this first lookup is what tries to
    // read its file. The failure is reported on stderr and the lookup gives null.
    EXPECT_EQ(gd()->getElementDataByCName("uic/tip"), nullptr);
    EXPECT_NE(GetCapturedStderr().find("cannot read newData/data_uic.json"), std::string::npos);
    // A group whose file could not be read still has a list, an empty one. Null is kept for names
    // that were never registered, as the end of this test checks with "nope".
    ASSERT_NE(gd()->getElements("uic"), nullptr);
    EXPECT_TRUE(gd()->getElements("uic")->empty());

    ElementData* first = gd()->getElementDataByCName("scenes/startScene");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->i_name, "first"); // the first of two records with that name
    // The index is the record's zero-based position in the file. Records sharing a name all stay
    // in the list, and a lookup stops at the first match.
    EXPECT_EQ(first->getIndex(), 0);
    EXPECT_EQ(gd()->getElements("scenes")->size(), 4u);
    EXPECT_EQ(gd()->getElements("scenes")->at(3)->class_type, ""); // not a string

    struct Case {
        const char* name;
        const char* group; // null: take the group from the name
        const char* iname; // null: no record
    } cases[] = {
        {"scenes/startScene", nullptr, "first"}, {"startScene", nullptr, nullptr},     // group "startScene" is unknown
        {"startScene", "scenes", "short"},                                             // the whole name is matched
        {"scenes/startscene", nullptr, nullptr},                                       // case-sensitive
        {"scenes/start", nullptr, nullptr},      {"ghost/anything", nullptr, nullptr}, // a group without a file
        {"scenes/startScene", "uic", nullptr},
    };
    // Some of these lookups reach groups that are unknown or have no file. The capture keeps their
    // messages out of the test output, and the text is dropped after the loop.
    CaptureStderr();
    for (const Case& c : cases) {
        // With one argument the group comes from the name; with two, only the given group is
        // searched and the name is still compared whole. So "startScene" in "scenes" finds the
        // record called exactly that, while "scenes/startScene" in "uic" finds nothing.
        ElementData* d = c.group ? gd()->getElementDataByCName(c.name, c.group) : gd()->getElementDataByCName(c.name);
        if (!c.iname) {
            EXPECT_EQ(d, nullptr) << c.name;
        } else {
            ASSERT_NE(d, nullptr) << c.name;
            EXPECT_EQ(d->i_name, c.iname) << c.name;
        }
    }
    GetCapturedStderr();
    EXPECT_EQ(gd()->getElementGroup("nope"), nullptr);
    EXPECT_EQ(gd()->getElements("nope"), nullptr);
}

TEST_F(GroupsTest, ClearingReadsTheGroupFilesAgain)
{
    ScratchDir dir("basic");
    load(dir.path());
    ElementData* tip = gd()->getElementDataByCName("uic/tip");
    ASSERT_NE(tip, nullptr);
    // Without this extra reference, clearing the groups would drop the last one, and the checks on
    // tip after the clear would read a destroyed record.
    tip->retain(); // a live element keeps its record
    WatcherData* fade = gd()->getWatcherDataByCName("scenes/fadeIn");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->name, "fade1");

    dir.write("newData/data_uic.json", R"([{"c_name": "uic/tip", "i_name": "new"}])");
    dir.write("newData/data_w_scenes.json", R"([{"c_name": "scenes/fadeIn", "name": "fade3"}])");
    // Until cleared, the loaded records stay.
    EXPECT_EQ(gd()->getElementDataByCName("uic/tip"), tip);

    // Clearing drops the loaded records but keeps the registered names and files, so the next
    // lookup finds the group again and reads its rewritten file. Elements and watchers are cleared
    // by separate calls.
    gd()->clearElementGroupData();
    gd()->clearWatcherGroupData();
    // The one reference left is the test's own; the registry has given up its share.
    EXPECT_EQ(tip->getRefCount(), 1);
    EXPECT_EQ(tip->c_name, "uic/tip");
    // The lookup builds a new record instead of refreshing the old one, so code that retained a
    // record before the clear goes on seeing the old values.
    ElementData* again = gd()->getElementDataByCName("uic/tip");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->i_name, "new");
    EXPECT_EQ(gd()->getWatcherDataByCName("scenes/fadeIn")->name, "fade3");
    // Balances the retain above, and nothing may use tip after it.
    tip->release();

    // Reloading the registries reads the list files again.
    dir.write("newData/data_elementgroup.json", R"([{"groupname": "uic", "shortname": "uic"}])");
    dir.write("newData/data_watchergroup.json", R"([])");
    // This one call rereads both list files. The watcher list is now empty, so the watcher lookup
    // below fails as well, and "scenes" is gone from the element groups.
    gd()->reloadElementData();
    EXPECT_EQ(gd()->getElementGroupNames(), (std::vector<std::string>{"uic"}));
    EXPECT_EQ(gd()->getElementDataByCName("scenes/startScene"), nullptr);
    EXPECT_EQ(gd()->getWatcherDataByCName("scenes/fadeIn"), nullptr);
    EXPECT_EQ(gd()->getElementDataByCName("uic/tip")->i_name, "new");
}

TEST_F(GroupsTest, RecordsComeFromTheFactoryAndContactGroupsSpanGroups)
{
    load(fixtureDir("basic"));
    ElementData* btn = gd()->getElementDataByCName("uic/btn");
    ASSERT_NE(btn, nullptr);
    // The lookup returns the base type, so the cast is what shows which class the factory made for
    // the row.
    EXPECT_NE(dynamic_cast<ButtonElementData*>(btn), nullptr);
    EXPECT_EQ(dynamic_cast<ButtonElementData*>(gd()->getElementDataByCName("uic/tip")), nullptr);

    // Groups in list order, records in file order; groups load on the way.
    CaptureStderr();
    // The walk visits each group, including "ghost", whose missing file is reported; hence the
    // capture around the call.
    std::vector<ElementData*> found = gd()->getElementDataByContactGroup(2);
    GetCapturedStderr();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->c_name, "scenes/startScene");
    EXPECT_EQ(found[1]->c_name, "uic/tip");
    // Comparing pointers shows that a group already loaded by the earlier lookup is searched as it
    // is and not loaded a second time.
    EXPECT_EQ(found[2], btn);
    EXPECT_TRUE(gd()->getElementDataByContactGroup(7).empty());
}

TEST_F(GroupsTest, WatcherLookups)
{
    load(fixtureDir("basic"));
    EXPECT_EQ(gd()->getWatcherDataByCName("scenes/fadeIn")->name, "fade1");
    EXPECT_EQ(gd()->getWatcherDataByCName("scenes/fadeOut"), nullptr);
    // The value "b" comes from the second file registered for "dup", so the lookup follows the
    // same last-file rule as getWatcherFileName.
    EXPECT_EQ(gd()->getWatcherDataByCName("dup/x")->name, "b");
    EXPECT_EQ(gd()->getWatcherDataByCName("unknown/x"), nullptr);
    // For an unknown watcher group this call gives an empty list, not null, unlike getElements for
    // an unknown element group.
    ASSERT_NE(gd()->loadWatcherGroupData("unknown"), nullptr);
    EXPECT_TRUE(gd()->loadWatcherGroupData("unknown")->empty());
}

TEST_F(GroupsTest, EditingElementGroups)
{
    load(fixtureDir("basic"));
    rapidjson::Document rows = parse(R"([{"c_name": "tool/a"}, {"c_name": "tool/b"}])");
    // The second argument becomes part of the file name: "tools" gives newData/data_tools.json.
    // The records come from the rows passed in, so they can be looked up at once.
    gd()->addElementGroup("tool", "tools", rows);
    EXPECT_EQ(gd()->getElementFileName("tool"), "newData/data_tools.json");
    EXPECT_EQ(gd()->getElementGroupNames().back(), "tool");
    ASSERT_EQ(gd()->getElements("tool")->size(), 2u);
    EXPECT_EQ(gd()->getElementDataByCName("tool/b")->getIndex(), 1);

    rapidjson::Document obj = parse(R"({"c_name": "tool/c", "class_type": "ButtonElement"})");
    ElementData* c = gd()->appendElement("tool", obj);
    ASSERT_NE(c, nullptr);
    // Two rows hold indexes 0 and 1, so the appended record gets 2.
    EXPECT_EQ(c->getIndex(), 2);
    EXPECT_EQ(gd()->getElementDataByCName("tool/c"), c);
    EXPECT_EQ(gd()->appendElement("nope", obj), nullptr);

    ElementData* a = gd()->getElementDataByCName("tool/a");
    rapidjson::Document repl = parse(R"({"c_name": "tool/a2"})");
    // An update makes a new record from the given object and puts it in the slot of the old one.
    // Callers must go on with the returned pointer; the old name no longer finds anything.
    ElementData* a2 = gd()->updateElement("tool", a, repl);
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(gd()->getElements("tool")->front(), a2);
    EXPECT_EQ(gd()->getElementDataByCName("tool/a"), nullptr);
    EXPECT_EQ(gd()->updateElement("tool", a, repl), nullptr); // no longer in the group

    ElementData* b = gd()->getElementDataByCName("tool/b");
    // Removal closes the gap: c moves from position 2 to 1, while a2 stays first.
    gd()->removeElement("tool", b);
    ASSERT_EQ(gd()->getElements("tool")->size(), 2u);
    EXPECT_EQ(gd()->getElements("tool")->at(0), a2);
    EXPECT_EQ(gd()->getElements("tool")->at(1), c);

    rapidjson::Document fresh = parse(R"([{"c_name": "tool/z"}])");
    // The passed rows replace the whole list, so a2 and c are gone and only "tool/z" remains.
    gd()->reloadElementGroup("tool", fresh);
    ASSERT_EQ(gd()->getElements("tool")->size(), 1u);
    EXPECT_EQ(gd()->getElements("tool")->at(0)->c_name, "tool/z");
}

TEST_F(GroupsTest, EditingWatcherGroups)
{
    load(fixtureDir("basic"));
    rapidjson::Document rows = parse(R"([{"c_name": "wt/a", "name": "a"}, {"c_name": "wt/b", "name": "b"}])");
    gd()->addWatcherGroup("wt", "wtools", rows);
    EXPECT_EQ(gd()->getWatcherFileName("wt"), "newData/data_wtools.json");
    WatcherData* b = gd()->getWatcherDataByCName("wt/b");
    ASSERT_NE(b, nullptr);

    rapidjson::Document repl = parse(R"({"c_name": "wt/b", "name": "b2"})");
    // As with elements, the replacement takes over the slot, so b2 has the index 1 that b had.
    WatcherData* b2 = gd()->updateWatcher("wt", b, repl);
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->getIndex(), 1);
    EXPECT_EQ(gd()->getWatcherDataByCName("wt/b")->name, "b2");

    rapidjson::Document obj = parse(R"({"c_name": "wt/c"})");
    WatcherData* c = gd()->appendWatcher("wt", obj);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getIndex(), 2);
    // Of the three watchers, b2 and c remain, which gives the size of 2 checked below.
    gd()->removeWatcher("wt", gd()->getWatcherDataByCName("wt/a"));
    EXPECT_EQ(gd()->getWatcherDataByCName("wt/a"), nullptr);
    EXPECT_EQ(gd()->loadWatcherGroupData("wt")->size(), 2u);
    EXPECT_EQ(gd()->appendWatcher("nope", obj), nullptr);
}
