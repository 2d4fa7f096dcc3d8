/*
 * These tests pin how the JSON wrappers answer when a value is missing, has another type or can't
 * be parsed. TVXOp_JsonObject converts generously, while the static helpers of TVXOp_Json take a
 * value only in its own type. Both can look a key up in a second object when the first has no
 * usable answer, and their put forms also store the result in a TVXOp_Bundle. A failed parse is no
 * obstacle to reading: the getters then return the caller's default.
 */
#include <gtest/gtest.h>

#include <string>

#include "System/Operation/TVXOp_Bundle.h"
#include "System/Operation/TVXOp_Json.h"
#include "System/Operation/TVXOp_JsonArray.h"
#include "System/Operation/TVXOp_JsonObject.h"
#include "support/DeepJson.h"

namespace {

// The raw strings join into one document that several tests read, so changing a value here affects
// more than one table of expectations.
const char* kReply =
    R"({"n":7,"digits":"12abc","letters":"abc","signed":"  -42x","real":3.5,"yes":true,"nil":null,)"
    R"("big":12345678901,"huge":"99999999999","obj":{"a":[1,2]},"arr":[1,"x"],"text":"hello",)"
    R"("NULL":"NULL","null":"null","sentinel":-999,"nulltext":"null","emptyobj":{}})";

// A text gives its leading number after blanks and a sign, so "  -42x" is -42, and a text without
// digits gives 0 rather than the default. Too large a number is treated by its kind: the text
// "99999999999" is clamped to 2147483647, but the JSON number 12345678901 doesn't fit an int and
// gives the default. 55 occurs nowhere in the document, so it always marks a default.
TEST(JsonObject, GetIntTakesIntegersAndLeadingNumbersOfTexts)
{
    TVXOp_JsonObject object(kReply);
    ASSERT_FALSE(object.HasParseError());
    struct Case {
        const char* key;
        int expected;
    } cases[] = {
        {"n", 7},      {"digits", 12},   {"letters", 0}, {"signed", -42}, {"real", 55}, {"yes", 55},
        {"nil", 55},   {"big", 55},      {"obj", 55},    {"arr", 55},     {"none", 55}, {"huge", 2147483647},
    };
    for (const Case& c : cases) EXPECT_EQ(object.getInt(c.key, 55), c.expected) << c.key;
}

// The texts "NULL" and "null" come back empty and not as the default, so a caller can't tell them
// from an empty text. Objects and arrays are written out as JSON without blanks; numbers, booleans
// and a real null give the default.
TEST(JsonObject, GetStringGivesTextsAndCompactJsonButNeverNullTexts)
{
    TVXOp_JsonObject object(kReply);
    struct Case {
        const char* key;
        const char* expected;
    } cases[] = {
        {"text", "hello"}, {"NULL", ""},    {"null", ""},   {"obj", "{\"a\":[1,2]}"}, {"arr", "[1,\"x\"]"},
        {"emptyobj", "{}"}, {"n", "dflt"},  {"yes", "dflt"}, {"nil", "dflt"},          {"none", "dflt"},
    };
    for (const Case& c : cases) EXPECT_EQ(object.getString(c.key, "dflt"), c.expected) << c.key;
}

// A key that is missing and a key that holds -999 are treated alike: the other object is asked
// next, then the default is used. A real -999 thus can't be read through this form, as the call
// with nullptr shows by returning 1. Converted results such as the 0 of "letters" count as found.
TEST(JsonObject, FallbacksToTheOtherObjectOnlyOnTheSentinel)
{
    TVXOp_JsonObject own(kReply);
    TVXOp_JsonObject other(R"({"sentinel":5,"none":6,"n":8,"nulltext":"from other","NULL":"other","missing":"m"})");
    EXPECT_EQ(own.getInt(&other, "sentinel", 1), 5);  // -999 falls back
    EXPECT_EQ(own.getInt(&other, "none", 1), 6);
    EXPECT_EQ(own.getInt(&other, "n", 1), 7);
    EXPECT_EQ(own.getInt(nullptr, "sentinel", 1), 1);
    EXPECT_EQ(own.getInt(&other, "letters", 1), 0);
    EXPECT_EQ(own.getString(&other, "NULL", "d"), "");          // "NULL" is a value, no fallback
    EXPECT_EQ(own.getString(&other, "missing", "d"), "m");
    EXPECT_EQ(own.getString(&other, "yes", "d"), "d");          // the other has no "yes"
    EXPECT_EQ(own.getString(nullptr, "missing", "d"), "d");

    // The put forms search in the same way, return the answer and store it in the bundle under the
    // same key.
    TVXOp_Bundle bundle;
    EXPECT_EQ(own.putInt(bundle, &other, "sentinel", 1), 5);
    EXPECT_EQ(own.putString(bundle, &other, "text", "d"), "hello");
    EXPECT_EQ(bundle.getInt("sentinel", 0), 5);
    EXPECT_EQ(bundle.getString("text", ""), "hello");
}

TEST(JsonObject, ParseErrorsAndWrongRootsGiveDefaults)
{
    // The last three are valid JSON, but their root is not an object, which counts as a parse
    // error just like broken text.
    const char* texts[] = {"", "{", "[1,2]", "\"text\"", "12"};
    for (const char* text : texts) {
        TVXOp_JsonObject object;
        EXPECT_FALSE(object.parse(text)) << text;
        EXPECT_TRUE(object.HasParseError()) << text;
        EXPECT_EQ(object.getInt("a", 3), 3);
        EXPECT_EQ(object.getString("a", "d"), "d");
    }
    // An object that never parsed anything reports no error, so HasParseError alone doesn't tell
    // whether there is data.
    TVXOp_JsonObject empty;
    EXPECT_FALSE(empty.HasParseError());
    EXPECT_EQ(empty.getInt("a", 3), 3);

    rapidjson::Document bad;
    bad.Parse("{oops");
    TVXOp_JsonObject taken(R"({"a":1})");
    // Taking over a broken document replaces the good content: "a" was 1 before and now gives the
    // default.
    taken.setJsonDocumnet(bad);
    EXPECT_TRUE(taken.HasParseError());
    EXPECT_EQ(taken.getInt("a", 3), 3);
}

TEST(JsonReaders, RepliesNested100000DeepAreParseErrorsNotStackOverflows)
{
    // An operations reply is outside input: a valid text nested far past the
    // shared depth limit is refused by each wrapper.
    const std::string deepObject = testsupport::deepJsonObject();
    const std::string deepArray = testsupport::deepJsonArray();
    TVXOp_JsonObject object;
    EXPECT_FALSE(object.parse(deepObject));
    EXPECT_TRUE(object.HasParseError());
    TVXOp_Json json;
    EXPECT_FALSE(json.parse(deepArray));
    // A refused parse leaves no root, so code that reads through getRoot must expect null.
    EXPECT_EQ(json.getRoot(), nullptr);
    TVXOp_JsonArray array;
    EXPECT_FALSE(array.parse("[" + deepObject + "]"));
    EXPECT_TRUE(array.HasParseError());
}

// "[]" is the odd case: parse returns true although HasParseError is also true, while "[ ]", the
// same array with a blank, is refused. To accept an empty list, a caller must go by the result of
// parse and not by the error flag.
TEST(JsonArray, ParseRulesForEmptyAndBlankArrays)
{
    struct Case {
        const char* text;
        bool result;
        int length;
        bool error;
    } cases[] = {
        {"[]", true, 0, true},  {"[ ]", false, 0, true},        {"", false, 0, true},
        {"[1", false, 0, true}, {"{\"a\":1}", false, 0, true},  {"[{\"a\":1},2]", true, 2, false},
    };
    for (const Case& c : cases) {
        TVXOp_JsonArray array;
        EXPECT_EQ(array.parse(c.text), c.result) << c.text;
        EXPECT_EQ(array.length(), c.length) << c.text;
        EXPECT_EQ(array.HasParseError(), c.error) << c.text;
    }
}

TEST(JsonArray, ElementsBecomeObjectsAndPlainValuesAnswerDefaults)
{
    TVXOp_JsonArray array(R"([{"id":"3"},7,"x",null,[1],{"id":4}])");
    ASSERT_EQ(array.length(), 6);
    EXPECT_EQ(array.getJSONObject(0)->getInt("id", 0), 3);
    // Elements 1 to 4 are not objects, yet they give a usable pointer whose object reports a parse
    // error and answers defaults. Null is returned only for an index outside the array, here -1
    // and 6, so the two cases need different checks.
    for (int i = 1; i <= 4; ++i) {
        ASSERT_NE(array.getJSONObject(i), nullptr);
        EXPECT_TRUE(array.getJSONObject(i)->HasParseError()) << i;
        EXPECT_EQ(array.getJSONObject(i)->getInt("id", -1), -1) << i;
    }
    EXPECT_EQ(array.getJSONObject(5)->getInt("id", 0), 4);
    EXPECT_EQ(array.getJSONObject(-1), nullptr);
    EXPECT_EQ(array.getJSONObject(6), nullptr);
}

// The helpers accept a null root and answer the default, so the result of getRoot can be passed on
// unchecked.
TEST(JsonDocument, StaticHelpersCheckTypesWithoutConverting)
{
    TVXOp_Json json(kReply);
    ASSERT_NE(json.getRoot(), nullptr);
    const rapidjson::Value* root = json.getRoot();
    EXPECT_EQ(TVXOp_Json::getInt(root, "n", 1), 7);
    EXPECT_EQ(TVXOp_Json::getInt(root, "digits", 1), 1);  // texts are not converted
    EXPECT_EQ(TVXOp_Json::getInt(root, "real", 1), 1);
    EXPECT_EQ(TVXOp_Json::getString(root, "null", "d"), "null");  // not special here
    EXPECT_EQ(TVXOp_Json::getString(root, "n", "d"), "d");
    EXPECT_EQ(TVXOp_Json::getString(nullptr, "n", "d"), "d");
    ASSERT_NE(TVXOp_Json::getJsonObject(root, "obj"), nullptr);
    EXPECT_EQ(TVXOp_Json::getJsonObject(root, "arr"), nullptr);

    TVXOp_Json other(R"({"sentinel":5,"nulltext":"o","text":"t2"})");
    EXPECT_EQ(TVXOp_Json::getInt(root, other.getRoot(), "sentinel", 1), 5);
    EXPECT_EQ(TVXOp_Json::getInt(root, other.getRoot(), "n", 1), 7);
    // With a second root the text "null" counts as missing, although the single-root call above
    // returns it as it stands. Without another root the same key gives the default.
    EXPECT_EQ(TVXOp_Json::getString(root, other.getRoot(), "nulltext", "d"), "o");
    EXPECT_EQ(TVXOp_Json::getString(root, other.getRoot(), "text", "d"), "hello");
    EXPECT_EQ(TVXOp_Json::getString(root, nullptr, "nulltext", "d"), "d");
    TVXOp_Bundle bundle;
    // The default is stored too: "missing" is in neither root, and the bundle still holds 9
    // afterwards.
    EXPECT_EQ(TVXOp_Json::putInt(bundle, root, other.getRoot(), "missing", 9), 9);
    EXPECT_EQ(TVXOp_Json::putString(bundle, root, other.getRoot(), "nulltext", "d"), "o");
    EXPECT_EQ(bundle.getInt("missing", 0), 9);
    EXPECT_EQ(bundle.getString("nulltext", ""), "o");

    TVXOp_Json broken("{");
    EXPECT_TRUE(broken.HasParseError());
    EXPECT_EQ(broken.getRoot(), nullptr);
    TVXOp_Json array("[1,2]");
    EXPECT_EQ(TVXOp_Json::getInt(array.getRoot(), "n", 4), 4);  // a non-object root answers defaults
}

// A key has one entry with a separate value per kind, so putInt replaces the 3 with 4 and leaves
// "three" and true alone. Defaults apply to unknown keys only: once "code" exists, a kind that was
// never put reads as an empty text or false, whatever default is passed.
TEST(Bundle, EntriesKeepTheirOtherKindsAndKeysStayUnique)
{
    TVXOp_Bundle bundle;
    bundle.putInt("code", 3);
    EXPECT_EQ(bundle.getString("code", "d"), "");
    EXPECT_FALSE(bundle.getbool("code", true));
    bundle.putString("code", "three");
    bundle.putbool("code", true);
    bundle.putInt("code", 4);
    EXPECT_EQ(bundle.size(), 1u);
    EXPECT_EQ(bundle.getInt("code", 0), 4);
    EXPECT_EQ(bundle.getString("code", ""), "three");
    EXPECT_TRUE(bundle.getbool("code", false));
    EXPECT_EQ(bundle.getInt("none", -1), -1);
    EXPECT_EQ(bundle.getString("none", "d"), "d");
    EXPECT_TRUE(bundle.getbool("none", true));
}

}  // namespace
