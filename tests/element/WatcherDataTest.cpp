/*
 * Checks how watcher records are read from JSON, written back and compared. Most cases pass a JSON
 * text through load, which parses it and fills a new record, and then look at the record's fields.
 * Reading is strict about types: a value of the wrong type leaves the default in place and does
 * not fail the load. Writing leaves out the scripts and the reference, so a record that went out
 * and came back is not the full original. Comparison looks at trigger settings and script counts,
 * not at names or script texts.
 */
#include "Base/Data/WatcherData.h"

#include <gtest/gtest.h>

#include "support/HeldRecord.h"
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using HeldWatcher = testsupport::Held<WatcherData>;

HeldWatcher load(const std::string& text)
{
    // The document lives only until load returns, so the record must not depend on it afterwards.
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    // EXPECT and not ASSERT, because a fatal check returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_FALSE(doc.HasParseError()) << text;
    HeldWatcher w(new WatcherData());
    w->Load(doc);
    return w;
}

} // namespace

TEST(WatcherDataTest, KeysAndDefaults)
{
    HeldWatcher empty = load("{}");
    EXPECT_EQ(empty->name, "");
    EXPECT_EQ(empty->loop_cnt, 1);
    EXPECT_EQ(empty->val_offset, 0);
    EXPECT_FALSE(empty->pause);
    EXPECT_TRUE(empty->actions.empty());

    // Each value differs from its default, so a key that was not read would show. The negative
    // numbers must come through unchanged.
    HeldWatcher w = load(R"J({"name": "fire", "c_name": "watchers/fire", "reference": "watchers/base",
        "val_name": "m_frames", "val_offset": -30, "loop_cnt": -1, "pause": true})J");
    EXPECT_EQ(w->getName(), "fire");
    EXPECT_EQ(w->getCName(), "watchers/fire");
    EXPECT_EQ(w->getReference(), "watchers/base");
    EXPECT_EQ(w->val_name, "m_frames");
    EXPECT_EQ(w->val_offset, -30);
    EXPECT_EQ(w->loop_cnt, -1);
    EXPECT_TRUE(w->pause);

    // Nothing is converted: 2.0 is a double to RapidJSON and not an int, "5" stays a string, and 1
    // is not a bool, so all four fields keep their defaults.
    HeldWatcher strict = load(R"J({"name": 3, "loop_cnt": 2.0, "val_offset": "5", "pause": 1})J");
    EXPECT_EQ(strict->name, "");
    EXPECT_EQ(strict->loop_cnt, 1);
    EXPECT_EQ(strict->val_offset, 0);
    EXPECT_FALSE(strict->pause);
}

// A script that cannot be parsed, or an item that is no string such as 7, still takes a slot, so
// later scripts keep their index. With loop_cnt 0 the scripts are not kept at all, and scripts
// that are not an array give no slots.
TEST(WatcherDataTest, EntriesLoopCountsAndScriptSlots)
{
    struct Case {
        const char* entry;
        int val;
        int loop;
        size_t slots;
        std::vector<bool> parsed;
    } cases[] = {
        {R"J({"val": 60, "scripts": ["fadeIn(1)", "move(1,2)"]})J", 60, 1, 2, {true, true}},
        {R"J({"val": 60, "loop_cnt": 0, "scripts": ["fadeIn(1)"]})J", 60, 0, 0, {}},
        {R"J({"val": 60, "loop_cnt": 2.0, "scripts": ["a(1)"]})J", 60, 1, 1, {true}},
        {R"J({"val": 5, "loop_cnt": -1, "scripts": ["a(1)", "broken(", 7, "isDead() ? die()"]})J",
         5,
         -1,
         4,
         {true, false, false, true}},
        {R"J({"scripts": "a(1)"})J", 0, 1, 0, {}},
        {R"J({"val": 1.5})J", 0, 1, 0, {}},
        {R"J("not an object")J", 0, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        HeldWatcher w = load(std::string(R"J({"actions": [)J") + c.entry + "]}");
        // An entry that is not even an object still makes one action, with value 0 and loop count
        // 1.
        ASSERT_EQ(w->actions.size(), 1u);
        const ActionData& a = w->actions[0];
        EXPECT_EQ(a.val, c.val);
        EXPECT_EQ(a.loop_cnt, c.loop);
        // Fatal, because the loop below indexes both lists up to this count.
        ASSERT_EQ(a.scripts.size(), c.slots);
        for (size_t i = 0; i < c.slots; ++i) EXPECT_EQ(a.scripts[i].isParsed(), c.parsed[i]) << i;
    }

    // The entry with setTimeScale has loop_cnt 0, so its scripts are dropped and the flag stays
    // false.
    HeldWatcher slow = load(R"J({"actions": [{"val": 1, "scripts": ["a(1)"]},
        {"val": 2, "loop_cnt": 0, "scripts": ["setTimeScale(2)"]}]})J");
    EXPECT_FALSE(slow->hasTimeScaleScript);
    // The command is found even as the second one behind a condition.
    HeldWatcher fast = load(R"J({"actions": [{"val": 1, "scripts": ["isDead() ? a(1) & setTimeScale(2)"]}]})J");
    EXPECT_TRUE(fast->hasTimeScaleScript);
}

TEST(WatcherDataTest, WrittenRecordReadsBackWithoutScripts)
{
    HeldWatcher w = load(R"J({"name": "n", "c_name": "g/n", "reference": "g/r", "val_name": "m_waves",
        "val_offset": 2, "loop_cnt": 3, "pause": true,
        "actions": [{"val": 1, "loop_cnt": 2, "scripts": ["a(1)"]}, {"val": 9, "scripts": []}]})J");
    rapidjson::Document doc;
    // A new Document holds null, which cannot take members, so it is made an object before the
    // record writes into it.
    doc.SetObject();
    w->ToJsonVal(doc, doc.GetAllocator());
    const char* order[] = {"name", "c_name", "val_name", "loop_cnt", "val_offset", "pause", "actions"};
    // Fatal, since the loop below would run past the seven names if there were more members. The
    // reference is not among them.
    ASSERT_EQ(doc.MemberCount(), 7u);
    size_t i = 0;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it, ++i) EXPECT_STREQ(it->name.GetString(), order[i]);
    // A number would not do here, because Load reads only a real bool and would leave pause false.
    EXPECT_TRUE(doc["pause"].IsBool());

    HeldWatcher back(new WatcherData());
    back->Load(doc);
    EXPECT_EQ(back->name, "n");
    EXPECT_EQ(back->c_name, "g/n");
    EXPECT_EQ(back->reference, "");
    EXPECT_EQ(back->val_offset, 2);
    ASSERT_EQ(back->actions.size(), 2u);
    EXPECT_EQ(back->actions[0].loop_cnt, 2);
    EXPECT_TRUE(back->actions[0].scripts.empty());
    EXPECT_EQ(back->actions[1].val, 9);
    // The scripts are gone, so the two records differ in their script counts.
    EXPECT_FALSE(back->isEqual(w.get()));
}

TEST(WatcherDataTest, EqualityIgnoresNamesAndScriptTexts)
{
    // Shared by the first record and the first case, so those two can differ only in name, c_name
    // and reference.
    const std::string body = R"J("val_name": "m_frames", "loop_cnt": 2, "val_offset": 1,
        "actions": [{"val": 1, "scripts": ["a(1)", "b(2)"]}])J";
    HeldWatcher a = load("{\"name\": \"a\", \"c_name\": \"g/a\", " + body + "}");
    struct Case {
        std::string json;
        // The script "bad" still counts as equal, since two slots face two slots. One script
        // fewer, another value, pause or loop count, or no actions at all make the records differ.
        bool equal;
    } cases[] = {
        {"{\"name\": \"b\", \"c_name\": \"g/b\", \"reference\": \"g/x\", " + body + "}", true},
        {R"J({"val_name": "m_frames", "loop_cnt": 2, "val_offset": 1,
            "actions": [{"val": 1, "scripts": ["c(3)", "bad"]}]})J",
         true},
        {R"J({"val_name": "m_frames", "loop_cnt": 2, "val_offset": 1,
            "actions": [{"val": 1, "scripts": ["c(3)"]}]})J",
         false},
        {R"J({"val_name": "m_frames", "loop_cnt": 2, "val_offset": 1,
            "actions": [{"val": 2, "scripts": ["a(1)", "b(2)"]}]})J",
         false},
        {R"J({"val_name": "m_frames", "loop_cnt": 2, "val_offset": 1, "pause": true,
            "actions": [{"val": 1, "scripts": ["a(1)", "b(2)"]}]})J",
         false},
        {R"J({"val_name": "m_frames", "loop_cnt": 1, "val_offset": 1,
            "actions": [{"val": 1, "scripts": ["a(1)", "b(2)"]}]})J",
         false},
        {R"J({"val_name": "m_frames", "loop_cnt": 2, "val_offset": 1})J", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        HeldWatcher b = load(c.json);
        EXPECT_EQ(a->isEqual(b.get()), c.equal);
    }
    EXPECT_FALSE(a->isEqual(nullptr));

    HeldWatcher copy(new WatcherData());
    copy->copyFrom(*a);
    EXPECT_TRUE(copy->isEqual(a.get()));
    // Checked apart from isEqual, which ignores names and would not notice one that was not
    // copied.
    EXPECT_EQ(copy->name, "a");
    // Shows that the parsed form is copied too. A script without a condition, here "b(2)", keeps
    // its command in thenExp.
    EXPECT_EQ(copy->actions[0].scripts[1].thenExp.cmdName, "b");
}
