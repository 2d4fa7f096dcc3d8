/*
 * JSON arrays of servers, notices, pushes and resources are turned into lists of entries, and the
 * tests pin which elements are kept and how odd fields are read. The list parsers differ in ways a
 * caller must know: servers, notices and resources empty the list first while pushes append, and
 * the return value is a count for notices and pushes but a bool for the others. The lists hold raw
 * pointers created with new, so a test that ends with a filled list passes it to
 * TVXOp_clearEntries.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "Base/App/Util.h"
#include "System/Operation/TVXOp_EntryList.h"
#include "System/Operation/TVXOp_JsonArray.h"
#include "System/Operation/TVXOp_NoticeEntry.h"
#include "System/Operation/TVXOp_PushEntry.h"
#include "System/Operation/TVXOp_ResourceEntry.h"
#include "System/Operation/TVXOp_ServerEntry.h"
#include "System/Operation/TVXOp_UserServer.h"

namespace {

TEST(ServerEntries, ValidityAndLatestServersAmongTheListedOnes)
{
    // Servers 1 and 4 survive. The others each break one rule: 2 has no ip, 3 has port 0, the next
    // has id 0 and 5 has an empty name.
    TVXOp_JsonArray servers(R"([
        {"id":1,"name":"一区","ip":"127.0.0.1","port":7301,"status":0},
        {"id":2,"name":"二区","port":7302},
        {"id":3,"name":"三区","ip":"127.0.0.1","port":0},
        {"id":0,"name":"零区","ip":"127.0.0.1","port":7300},
        {"id":"4","name":"四区","ip":"127.0.0.1","port":"7304","status":2},
        {"id":5,"name":"","ip":"127.0.0.1","port":7305}])");
    // An entry here counts only if its server was kept above. Id 2 was dropped there and id 9 was
    // never listed, which leaves 4 and 1, in this array's order and not in that of the servers.
    TVXOp_JsonArray latest(R"([
        {"id":4,"level":12,"name":"me","plane":"p1","plane_level":30},
        {"id":2,"level":3},
        {"id":9},
        {"id":1,"plane_level":"7"}])");
    std::vector<TVXOp_ServerEntry*> list;
    std::vector<TVXOp_UserServer*> mine;
    ASSERT_TRUE(TVXOp_ServerEntry::parseJsonArray(&servers, &latest, list, mine));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->id, 1);
    EXPECT_EQ(list[0]->ip, "127.0.0.1");
    EXPECT_EQ(list[0]->port, 7301);
    EXPECT_EQ(list[1]->id, 4); // numeric texts are converted
    EXPECT_EQ(list[1]->port, 7304);
    EXPECT_EQ(list[1]->getStatus(), "维护中");
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0]->id, 4);
    EXPECT_EQ(mine[0]->level, 12);
    EXPECT_EQ(mine[0]->plane, "p1");
    EXPECT_EQ(mine[0]->plane_level, ""); // a number where a text is expected
    EXPECT_EQ(mine[1]->plane_level, "7");
    EXPECT_TRUE(TVXOp_ServerEntry::isInServerList(list, 4));
    EXPECT_FALSE(TVXOp_ServerEntry::isInServerList(list, 2));

    // A second parse empties both lists first; no latest array is fine.
    ASSERT_TRUE(TVXOp_ServerEntry::parseJsonArray(&servers, nullptr, list, mine));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(mine.empty());
    // Without a server array the parse fails, yet the list is still emptied, so entries of the
    // previous parse must not be used after a false.
    EXPECT_FALSE(TVXOp_ServerEntry::parseJsonArray(nullptr, &latest, list, mine));
    EXPECT_TRUE(list.empty());
    TVXOp_clearEntries(list);
    TVXOp_clearEntries(mine);
}

// Numbers outside 0 to 3, here 4 and -1, give an empty text and no error.
TEST(ServerEntries, StatusTexts)
{
    const char* expected[] = {"新区", "爆满", "维护中", "已关闭", "", ""};
    int statuses[] = {0, 1, 2, 3, 4, -1};
    for (int i = 0; i < 6; ++i) {
        TVXOp_ServerEntry entry;
        entry.status = statuses[i];
        EXPECT_EQ(entry.getStatus(), expected[i]) << statuses[i];
    }
}

TEST(NoticeEntries, TypesLineBreaksAndNonObjects)
{
    TVXOp_JsonArray array(R"([
        {"announceid":1,"title":"a","type":"text","message":"one<br>two"},
        {"announceid":2,"type":"html","message":"<b>bold</b><br>"},
        {"announceid":"3","type":"video","message":"m"},
        17,
        {"announceid":4}])");
    std::vector<TVXOp_NoticeEntry*> list;
    list.push_back(new TVXOp_NoticeEntry()); // emptied by the parse
    // The result counts the array's elements, not the entries made: the plain 17 is included in
    // the 5 but adds nothing to the list, which ends with 4.
    EXPECT_EQ(TVXOp_NoticeEntry::ParseJsonArray(&array, list), 5);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]->type, TVXOp_NoticeEntry::TYPE_TEXT);
    // The break becomes two characters, a backslash and an 'n', not a real line feed.
    EXPECT_EQ(list[0]->message, "one\\ntwo");
    EXPECT_EQ(list[1]->type, TVXOp_NoticeEntry::TYPE_HTML);
    EXPECT_EQ(list[1]->message, "<b>bold</b>\\n");
    EXPECT_EQ(list[2]->announceid, 3);
    // An unknown type doesn't drop the notice; it is kept with type -1, as is the one without a
    // type. Callers have to expect that value.
    EXPECT_EQ(list[2]->type, -1);
    EXPECT_EQ(list[3]->announceid, 4);
    EXPECT_EQ(list[3]->type, -1);
    // A null array returns 0 and leaves the list alone, unlike a real array, which empties it
    // first.
    EXPECT_EQ(TVXOp_NoticeEntry::ParseJsonArray(nullptr, list), 0);
    EXPECT_EQ(list.size(), 4u);
    TVXOp_clearEntries(list);

    // Names match as a whole and in lower case only, so "Text" and "htm" are unknown.
    struct Case {
        const char* text;
        int type;
    } types[] = {{"", -1}, {"text", 0}, {"image", 1}, {"html", 2}, {"Text", -1}, {"htm", -1}};
    for (const Case& c : types) EXPECT_EQ(TVXOp_NoticeEntry::getType(c.text), c.type) << c.text;
    EXPECT_FALSE(TVXOp_NoticeEntry().ParseJsonObject(nullptr));
}

// The push window is in local time: the same moment is inside it in one
// zone and before it in another.
TEST(PushEntries, WindowUnderTwoZones)
{
    const char* old = std::getenv("TZ");
    // Copied into a string, because the setenv calls below may invalidate the pointer getenv
    // returned.
    std::string savedZone = old ? old : "";
    Util::setDeviceClock([]() -> std::time_t { return 1425169800; }); // 2015-03-01 00:30 UTC
    // An empty start means the window is already open, but an empty end makes the push invalid: 3
    // is missing in both zones although its start has passed. Months, days and hours may be
    // written without a leading zero.
    const char* elements = R"([
        {"pushid":1,"title":"t","message":"m","starttime":"2015-3-1/8:00:00","endtime":"2015-3-1/9:00:00"},
        {"pushid":2,"starttime":"","endtime":"2015-3-2/0:00:00"},
        {"pushid":3,"starttime":"2015-3-1/0:00:00","endtime":""},
        {"pushid":4,"starttime":"2015-3-1/0:00:00","endtime":"2015-3-1/0:30:00"}])";
    struct Zone {
        const char* tz;
        std::vector<int> valid;
    } zones[] = {
        {"Asia/Shanghai", {1, 2}}, // 08:30 local
        {"UTC", {2, 4}},           // 00:30 local: pushid 1 not yet, the end of 4 is inclusive
    };
    for (const Zone& z : zones) {
        setenv("TZ", z.tz, 1);
        // Makes the C library read the changed TZ before the window is worked out.
        tzset();
        TVXOp_JsonArray array(elements);
        std::vector<TVXOp_PushEntry*> list;
        list.push_back(new TVXOp_PushEntry(99, "kept", "", 0)); // not emptied first
        // The count is again that of the elements, 4, however few of them are inside their window.
        EXPECT_EQ(TVXOp_PushEntry::ParseJsonArray(&array, list), 4);
        std::vector<int> ids;
        // Starts at 1 to skip the entry put in before the parse.
        for (size_t i = 1; i < list.size(); ++i) {
            ids.push_back(list[i]->pushid);
            EXPECT_EQ(list[i]->showtime, 0);
        }
        EXPECT_EQ(list[0]->pushid, 99);
        EXPECT_EQ(ids, z.valid) << z.tz;
        TVXOp_clearEntries(list);
    }
    // Zone and clock hold for the whole process, so both are put back for the tests that follow.
    setenv("TZ", savedZone.c_str(), 1);
    tzset();
    Util::setDeviceClock(nullptr);
}

// An entry needs a file, a dir and a size above 0; the check text may be missing, as in d.png, and
// a size written as text is converted. The result says whether at least one entry was kept, so an
// array of nothing but invalid elements gives false and an empty list.
TEST(ResourceEntries, ValidityAndWhetherOneWasKept)
{
    TVXOp_JsonArray array(R"([
        {"file":"a.png","dir":"img","size":10,"check":"abc"},
        {"file":"","dir":"img","size":10},
        {"file":"b.png","size":10},
        {"file":"c.png","dir":"img","size":0},
        {"file":"d.png","dir":"img","size":"12"}])");
    std::vector<TVXOp_ResourceEntry*> list;
    ASSERT_TRUE(TVXOp_ResourceEntry::ParseJsonArray(&array, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->check, "abc");
    EXPECT_EQ(list[1]->size, 12);
    TVXOp_JsonArray none(R"([{"file":"x"}])");
    EXPECT_FALSE(TVXOp_ResourceEntry::ParseJsonArray(&none, list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(TVXOp_ResourceEntry::ParseJsonArray(nullptr, list));
    EXPECT_FALSE(TVXOp_ResourceEntry().ParseJsonObject(nullptr));
}

} // namespace
