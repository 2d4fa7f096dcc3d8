/*
 * Parses script calls written as text and checks what BaseElement's static readers return for each
 * argument slot. argsOf turns a call into its parameter list, which the tests then read as single
 * values or as lists. The last test hands parseNames raw text, with no parsing before it.
 */
#include "Base/Element/BaseElement.h"
#include "Base/Data/Script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A failed parse is reported with the call's text but does not stop the test. The parameters are
// returned by value because e ends with this function.
std::vector<Param> argsOf(const std::string& call)
{
    Exp e;
    EXPECT_TRUE(e.parse(call)) << call;
    return e.params;
}

} // namespace

TEST(ArgumentReaderTest, PlainReadersUseTheDefaultOnlyPastTheEnd)
{
    // Slot 1 is present but did not parse (empty); slot 3 is a list.
    const std::vector<Param> args = argsOf("f(-2.5, , abc, [1;2])");
    // Fatal, since args[1] below would read outside a shorter vector.
    ASSERT_EQ(args.size(), 4u);
    ASSERT_FALSE(args[1].valid);

    // One slot and what the float, int and string readers give for it. For -2.5 the int is cut
    // toward zero to -2.
    struct Case {
        int index;
        float f;
        int i;
        const char* s;
    } cases[] = {
        {0, -2.5f, -2, "-2.5"}, {1, 0.0f, 0, ""}, // stored value, not the default
        {2, 0.0f, 0, "abc"},    {3, 0.0f, 0, ""}, // a list has no number and no text
        {4, 7.5f, 7, "dflt"},                     // past the end
        {-1, 7.5f, 7, "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The type of the default picks the reader. None of the three defaults equals a stored
        // value, so one used by mistake shows.
        EXPECT_FLOAT_EQ(BaseElement::parseParam(args, c.index, 7.5f), c.f);
        EXPECT_EQ(BaseElement::parseParam(args, c.index, 7), c.i);
        EXPECT_EQ(BaseElement::parseParam(args, c.index, std::string("dflt")), c.s);
    }
}

TEST(ArgumentReaderTest, ListReadersNeverUseTheDefault)
{
    const std::vector<Param> args = argsOf("f([1.5;-2;x], 3, {skill:laser:2})");
    const std::vector<float> df{9.0f};
    const std::vector<int> di{9};
    const std::vector<std::string> ds{"9"};

    // Inside a list -2 reads as 0 in both number readers, unlike the plain -2.5 above; the string
    // reader keeps it.
    EXPECT_EQ(BaseElement::parseParamArray(args, 0, df), (std::vector<float>{1.5f, 0.0f, 0.0f}));
    EXPECT_EQ(BaseElement::parseParamArray(args, 0, di), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(BaseElement::parseParamArray(args, 0, ds), (std::vector<std::string>{"1.5", "-2", "x"}));
    // A plain argument gives empty lists; a dynamic value gives its name and arguments as parts.
    EXPECT_TRUE(BaseElement::parseParamArray(args, 1, df).empty());
    EXPECT_TRUE(BaseElement::parseParamArray(args, 1, di).empty());
    EXPECT_TRUE(BaseElement::parseParamArray(args, 1, ds).empty());
    EXPECT_EQ(BaseElement::parseParamArray(args, 2, ds), (std::vector<std::string>{"skill", "laser", "2"}));
    // The float reader finds no list in a dynamic value, even though its last part is 2.
    EXPECT_TRUE(BaseElement::parseParamArray(args, 2, df).empty());
    // Past the end: empty, whatever the default.
    EXPECT_TRUE(BaseElement::parseParamArray(args, 3, df).empty());
    EXPECT_TRUE(BaseElement::parseParamArray(args, 3, di).empty());
    EXPECT_TRUE(BaseElement::parseParamArray(args, 3, ds).empty());
}

TEST(ArgumentReaderTest, NamesAlwaysGiveTwoEntries)
{
    // Parts are trimmed, a missing one becomes an empty string and those past the second are
    // dropped.
    struct Case {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"enemies/e1:leader", {"enemies/e1", "leader"}},
        {" enemies/e1 : leader ", {"enemies/e1", "leader"}},
        {"enemies/e1", {"enemies/e1", ""}},
        {"enemies/e1:", {"enemies/e1", ""}},
        {"a:b:c", {"a", "b"}},
        {"", {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Three old entries, one more than the result, show that parseNames replaces the content
        // instead of appending to it.
        std::vector<std::string> out{"old", "entries", "here"};
        BaseElement::parseNames(c.text, out);
        EXPECT_EQ(out, c.names);
    }
}
