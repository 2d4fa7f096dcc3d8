/*
 * Checks the text helpers of Util by exact results: formatting, splitting, trimming, joining,
 * replacing, base names and UTF-8 offsets. Most tests walk a table of cases and attach the input
 * to a failure, so the broken row shows in the report. The tests share no state and set up no
 * scene, so they can run in any order.
 */
#include "Base/App/Util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(UtilCreateString, FormatsTextsOfAnyLength)
{
    std::string big(10000, 'x');
    EXPECT_EQ(Util::createString("%s", big.c_str()), big);
    // The first buffer (twice the format) is far too small: it grows once.
    EXPECT_EQ(Util::createString("%d", 1234567890), "1234567890");
    EXPECT_EQ(Util::createString("%d-%s-%.2f", 42, "ab", 0.5), "42-ab-0.50");
    EXPECT_EQ(Util::createString("%s%s", "", ""), "");
}

// An empty result does not tell a caller what happened: an empty format, a null format and a
// failed conversion all give the same text. On failure the part already formatted, here the
// leading "a", is dropped too.
TEST(UtilCreateString, EmptyFormatAndFormatterErrorGiveEmptyText)
{
    const char* empty = "";
    EXPECT_EQ(Util::createString(empty), "");
    EXPECT_EQ(Util::createString(nullptr), "");
    // A wide character that the C locale cannot convert: the formatter fails.
    EXPECT_EQ(Util::createString("a%lsb", L"\u65e5"), "");
}

struct SplitCase {
    const char* text;
    const char* separator;
    // False trims blanks, tabs and line ends around each piece; true keeps them, except with an
    // empty separator, where " x " still gives "x".
    bool keepRaw;
    std::vector<std::string> pieces;
};

// Each match of the whole separator ends a piece, even an empty one, so "a," gives "a" and "". In
// "a::b:c::" the single colon is no match and stays in "b:c". An empty text gives no pieces at
// all, not one empty piece.
TEST(UtilSplit, Pieces)
{
    const SplitCase cases[] = {
        {" a , b ", ",", false, {"a", "b"}},
        {" a , b ", ",", true, {" a ", " b "}},
        {"", ",", false, {}},
        {"", "", true, {}},
        {" x ", "", true, {"x"}},
        {" x ", "", false, {"x"}},
        {"a,,b", ",", false, {"a", "", "b"}},
        {"a,", ",", false, {"a", ""}},
        {",", ",", true, {"", ""}},
        {"abc", ",", false, {"abc"}},
        {"a::b:c::", "::", false, {"a", "b:c", ""}},
        {"\ta\r\n|b", "|", false, {"a", "b"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' at '" + c.separator + "'");
        EXPECT_EQ(Util::split(c.text, c.separator, c.keepRaw), c.pieces);
        // The vector starts filled to show that this overload replaces the old contents instead of
        // adding to them.
        std::vector<std::string> out{"left", "over"};
        std::vector<std::string>& ret = Util::split(c.text, c.separator, out, c.keepRaw);
        EXPECT_EQ(&ret, &out);
        EXPECT_EQ(out, c.pieces);
    }
}

TEST(UtilTrimJoin, Cases)
{
    const std::pair<const char*, const char*> trims[] = {
        {"", ""}, {"   ", ""}, {" \t\r\na b\n ", "a b"}, {"x", "x"}, {"x  ", "x"}, {"  x", "x"},
    };
    for (const auto& t : trims) {
        std::string text = t.first;
        // The text is trimmed in place and the same string is returned, so calls can be chained
        // without a copy.
        EXPECT_EQ(&Util::trim(text), &text);
        EXPECT_EQ(text, t.second) << "'" << t.first << "'";
    }
    EXPECT_EQ(Util::join({}, ", "), "");
    EXPECT_EQ(Util::join({"a"}, ", "), "a");
    // An empty piece still gets its separators, which is why two commas stand side by side.
    EXPECT_EQ(Util::join({"a", "", "c"}, ", "), "a, , c");
    EXPECT_EQ(Util::join(Util::split("a/b/c", "/"), "/"), "a/b/c");
}

// Two ways of replacing meet here. Normally the search goes on until no match is left: "aab"
// becomes "ab", then "b". That would never end when the replacement holds the searched text, so
// such a case gets a single pass.
TEST(UtilStringReplace, Cases)
{
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* result;
    };
    const Case cases[] = {
        {"aaa", "a", "b", "bbb"},
        {"a.b.c", ".", "", "abc"},
        {"hello", "xyz", "q", "hello"},
        // Occurrences formed by a replacement are replaced too.
        {"aab", "ab", "b", "b"},
        {"xaabby", "ab", "", "xy"},
        // Nothing to do.
        {"abc", "", "x", "abc"},
        {"abc", "b", "b", "abc"},
        {"", "a", "b", ""},
        // A replacement holding the searched text: one left-to-right pass.
        {"abab", "ab", "xaby", "xabyxaby"},
        {"aa", "a", "aa", "aaaa"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        Util::stringReplace(text, c.search, c.replacement);
        EXPECT_EQ(text, c.result) << "'" << c.text << "' '" << c.search << "' -> '" << c.replacement << "'";
    }
}

TEST(UtilFileBaseName, Cases)
{
    // The directory is cut at the last slash and the extension at the last dot after it. The dot
    // in "sfx.d/boom" belongs to the directory, so "boom" stays whole.
    const std::pair<const char*, const char*> cases[] = {
        {"a/b/hero.ExportJson", "hero"},
        {"hero.tar.gz", "hero.tar"},
        {"sfx.d/boom", "boom"},
        {"boom", "boom"},
        {"dir/", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Util::getFileBaseName(c.first), c.second) << c.first;
}

TEST(UtilUtf8, CountsAndOffsets)
{
    const std::string text = "日本a";
    EXPECT_EQ(Util::getCharCount(text.c_str()), 3);
    EXPECT_EQ(Util::getCharCount(""), 0);
    EXPECT_EQ(Util::getCharCount(nullptr), 0);
    EXPECT_EQ(Util::getCharCount("网络连接中"), 5);

    // Pairs of character count and byte offset. The first two characters take three bytes each and
    // "a" takes one, so 2 gives 6 and 3 gives 7. Counts past the end stop at the byte length;
    // negative ones give 0.
    const std::pair<int, int> offsets[] = {{0, 0}, {1, 3}, {2, 6}, {3, 7}, {5, 7}, {-1, 0}};
    for (const auto& o : offsets) EXPECT_EQ(Util::getCharSize(text, o.first), o.second) << "n=" << o.first;
    EXPECT_EQ(Util::getCharSize("", 0), 0);
    EXPECT_EQ(Util::getCharSize("", 3), 0);
    // A four-byte character.
    EXPECT_EQ(Util::getCharSize("\xF0\x9F\x98\x80z", 1), 4);
}

} // namespace
