/*
 * Checks the script language from its smallest piece to the whole. Exp reads one call with its
 * arguments, Condition one test, ConditionStatement a row of joined tests, and Script combines
 * them as "tests ? call & other call". Only the parsed structures are compared; no command is run.
 * An Exp used again can keep its earlier path until reset, whereas a Script starts afresh on each
 * parse. The last test feeds random text to these parsers and to CName.
 */
#include "Base/Data/Script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One call text and the parts it should split into. A row with ok false is compared only for the
// result of parse and for isParsed.
struct ExpCase {
    const char* text;
    bool ok;
    // The text before the last ".", so "a.b.fadeOut(1)" has the path "a.b" and the command
    // "fadeOut".
    const char* path;
    std::vector<std::string> parts;
    const char* cmd;
    // Positional arguments only, closed up where named ones were taken out: "moveBy(1, x=2, 3,
    // y+=4)" leaves "1" and "3". Lists and dynamic names appear as "" because Param keeps no plain
    // text for them.
    std::vector<std::string> args; // argument texts
    // Runs parallel to args and must have the same length. A blank between the parentheses counts
    // as one invalid argument, while "move()" has no argument at all.
    std::vector<bool> argValid;
    // An item with "=" but no name still takes an entry, with an empty name, as in "f(=5, 2)".
    std::vector<std::string> named; // named argument names
    const char* ease;
};

// The closing parenthesis must be the last character, so even a trailing blank is rejected, and
// calls cannot be nested. The command name is not trimmed: " move(1)" keeps its leading blank.
const ExpCase kExpCases[] = {
    {"move(1,2)", true, "", {}, "move", {"1", "2"}, {true, true}, {}, ""},
    {"move()", true, "", {}, "move", {}, {}, {}, ""},
    {"move( )", true, "", {}, "move", {""}, {false}, {}, ""},
    {"a.b.fadeOut(1)", true, "a.b", {"a", "b"}, "fadeOut", {"1"}, {true}, {}, ""},
    {"panel.fadeOut(1)", true, "panel", {"panel"}, "fadeOut", {"1"}, {true}, {}, ""},
    {"moveBy(1,2,)", true, "", {}, "moveBy", {"1", "2,", ""}, {true, true, false}, {}, ""},
    {"blink(1, 3, ease=sineInOut)", true, "", {}, "blink", {"1", "3"}, {true, true}, {"ease"}, "sineInOut"},
    {"moveBy(1, x=2, 3, y+=4)", true, "", {}, "moveBy", {"1", "3"}, {true, true}, {"x", "y"}, ""},
    // Every "=" counts as a named item in the raw text, but only items count
    // here: nothing is written past a list.
    {"f(a==1)", true, "", {}, "f", {}, {}, {"a"}, ""},
    {"f(a==1, 2, 3)", true, "", {}, "f", {"2", "3"}, {true, true}, {"a"}, ""},
    {"f(=5, 2)", true, "", {}, "f", {"2"}, {true}, {""}, ""},
    {"f([1;2], {sprint_waves}, -x)", true, "", {}, "f", {"", "", "-x"}, {true, true, true}, {}, ""},
    {" move(1)", true, "", {}, " move", {"1"}, {true}, {}, ""},
    {"fadeOut(1))", false, "", {}, "", {}, {}, {}, ""},
    {"fadeOut(1) ", false, "", {}, "", {}, {}, {}, ""},
    {"(1)", false, "", {}, "", {}, {}, {}, ""},
    {"f(g(1))", false, "", {}, "", {}, {}, {}, ""},
    {"f)1(", false, "", {}, "", {}, {}, {}, ""},
    {"fadeOut", false, "", {}, "", {}, {}, {}, ""},
    {"", false, "", {}, "", {}, {}, {}, ""},
};

} // namespace

TEST(ExpTest, CallsArgumentsAndNamedArguments)
{
    for (const ExpCase& c : kExpCases) {
        SCOPED_TRACE(c.text);
        // A new Exp for each row is needed because a call without a path would otherwise show the
        // path of an earlier row.
        Exp e;
        EXPECT_EQ(e.parse(c.text), c.ok);
        EXPECT_EQ(e.isParsed(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(e.instancePath, c.path);
        EXPECT_EQ(e.pathParts, c.parts);
        EXPECT_EQ(e.cmdName, c.cmd);
        // The loop below indexes both lists, so a difference in size must end the test first.
        ASSERT_EQ(e.params.size(), c.args.size());
        for (size_t i = 0; i < c.args.size(); ++i) {
            EXPECT_EQ(e.params[i].strValue, c.args[i]) << "argument " << i;
            EXPECT_EQ(e.params[i].valid, c.argValid[i]) << "argument " << i;
        }
        ASSERT_EQ(e.initParams.size(), c.named.size());
        for (size_t i = 0; i < c.named.size(); ++i) EXPECT_EQ(e.initParams[i].name, c.named[i]);
        EXPECT_EQ(e.easeName, c.ease);
        EXPECT_FALSE(e.isCreate());
    }

    Exp moveBy;
    ASSERT_TRUE(moveBy.parse("moveBy(1,2,)"));
    // The text of this argument is "2,", with the comma left in. Its number is still 2, because
    // reading stops at the comma.
    EXPECT_FLOAT_EQ(moveBy.params[1].value, 2.0f);

    Exp list;
    ASSERT_TRUE(list.parse("f([1;2], {sprint_waves}, -x)"));
    // The table could see only an empty text for these arguments; the content of the list and the
    // dynamic name are checked here.
    EXPECT_EQ(list.params[0].intArray, (std::vector<int>{1, 2}));
    EXPECT_TRUE(list.params[1].isDynamic());
}

TEST(ExpTest, TimeScaleFlagAndReset)
{
    Exp e;
    ASSERT_TRUE(e.parse("setTimeScale(0.5)"));
    EXPECT_TRUE(e.timeScale);
    // This also sets the path "a.b" that the next parse is expected to keep.
    ASSERT_TRUE(e.parse("a.b.setTimeScale(2)"));
    EXPECT_TRUE(e.timeScale);

    // Without reset a head without "." keeps the previous path.
    ASSERT_TRUE(e.parse("fadeOut(1)"));
    EXPECT_FALSE(e.timeScale);
    EXPECT_EQ(e.instancePath, "a.b");
    // Clears the path and its parts along with the arguments, so the same text parsed again now
    // gives an empty path.
    e.reset();
    EXPECT_FALSE(e.isParsed());
    EXPECT_TRUE(e.params.empty());
    ASSERT_TRUE(e.parse("fadeOut(1)"));
    EXPECT_EQ(e.instancePath, "");
    EXPECT_TRUE(e.pathParts.empty());
}

// A spawn call takes its leading arguments out of params: the duration, one reference or a list of
// them, then an optional pattern name. The widget and element forms take the name of the place
// before these. What remains in params belongs to the pattern, such as "5" and "30" after
// "divergent".
TEST(ExpTest, SpawnForms)
{
    struct RefCase {
        const char* key;
        const char* iname;
    };
    struct Case {
        const char* text;
        // False when the reference is missing or the name differs in case. The text is still a
        // valid call then, so parse succeeds and isCreate tells the two apart.
        bool create;
        const char* place;
        float duration;
        std::vector<RefCase> refs;
        const char* pattern;
        // When a spawn call is incomplete nothing is taken out: "createInWidget(panel, 0.5)" keeps
        // both of its arguments.
        std::vector<std::string> rest;
    } cases[] = {
        {"createInWorld(0, enemies/e1)", true, "world", 0.0f, {{"enemies/e1", ""}}, "", {}},
        {"createInThis(0.5, bullets/b1:shot, divergent, 5, 30)",
         true,
         "this",
         0.5f,
         {{"bullets/b1", "shot"}},
         "divergent",
         {"5", "30"}},
        {"createInUI(1, [g/a;g/b:i])", true, "ui", 1.0f, {{"g/a", ""}, {"g/b", "i"}}, "", {}},
        {"createInTarget(2, fx/hit)", true, "target", 2.0f, {{"fx/hit", ""}}, "", {}},
        {"createInParent(0, fx/hit)", true, "parent", 0.0f, {{"fx/hit", ""}}, "", {}},
        {"createInContact(0, fx/hit)", true, "contact", 0.0f, {{"fx/hit", ""}}, "", {}},
        {"createInWidget(panel, 0.5, [g/a;g/b], grid, 3)",
         true,
         "panel",
         0.5f,
         {{"g/a", ""}, {"g/b", ""}},
         "grid",
         {"3"}},
        {"createInElem(wing_up, 0, bullets/b2)", true, "wing_up", 0.0f, {{"bullets/b2", ""}}, "", {}},
        {"createInWorld(0, {ghost_boss:2}:boss)", true, "world", 0.0f, {{"{ghost_boss:2}", "boss"}}, "", {}},
        {"createInWorld(1)", false, "world", 0.0f, {}, "", {"1"}},
        {"createInWidget(panel, 0.5)", false, "panel", 0.0f, {}, "", {"panel", "0.5"}},
        {"createInWorld()", false, "", 0.0f, {}, "", {}},
        {"createinworld(0, a/b)", false, "", 0.0f, {}, "", {"0", "a/b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Exp e;
        ASSERT_TRUE(e.parse(c.text));
        EXPECT_EQ(e.isCreate(), c.create);
        // Compared before the skip below, since an incomplete spawn call with at least one
        // argument already has its place set.
        EXPECT_EQ(e.createPlace, c.place);
        ASSERT_EQ(e.cnames.size(), c.refs.size());
        for (size_t i = 0; i < c.refs.size(); ++i) {
            EXPECT_EQ(e.cnames[i].key, c.refs[i].key);
            EXPECT_EQ(e.cnames[i].iname, c.refs[i].iname);
        }
        ASSERT_EQ(e.params.size(), c.rest.size());
        for (size_t i = 0; i < c.rest.size(); ++i) EXPECT_EQ(e.params[i].strValue, c.rest[i]);
        if (!c.create) continue;
        EXPECT_FLOAT_EQ(e.createDuration, c.duration);
        EXPECT_EQ(e.patternName, c.pattern);
    }

    Exp ghost;
    // The list is split at ";" only, so the colons inside the braces stay with their own item, and
    // each reference gets a resolver or not by itself.
    ASSERT_TRUE(ghost.parse("createInWorld(0, [{ghost_boss:1}:b;enemies/e1])"));
    ASSERT_EQ(ghost.cnames.size(), 2u);
    EXPECT_TRUE(ghost.cnames[0].hasResolver());
    EXPECT_FALSE(ghost.cnames[1].hasResolver());
}

// The prefix is matched by letters alone, without regard to word boundaries, so "island()" is read
// as "is" followed by the command "land".
TEST(ConditionTest, PrefixesAndJoins)
{
    struct Case {
        const char* text;
        bool ok;
        const char* cmd;
        bool negate;
    } cases[] = {
        {"isDead()", true, "Dead", false}, {"notVisible()", true, "Visible", true},
        {"island()", true, "land", false}, {"isHpBelow(50)", true, "HpBelow", false},
        {"hasX()", false, "", false},      {"isDead", false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Condition cond;
        EXPECT_EQ(cond.parse(c.text), c.ok);
        EXPECT_EQ(cond.isParsed(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(cond.cmdName, c.cmd);
        EXPECT_EQ(cond.negate, c.negate);
    }

    struct StatementCase {
        const char* text;
        bool valid;
        bool conjunction;
        // Pieces that are not valid tests are dropped, and the statement stays valid while one is
        // left. If "&&" occurs the text is split there only: in "isA() && isB() || isC()" the
        // second piece still holds "||", fails as a test, and leaves just "A".
        std::vector<std::string> tests;
    } statements[] = {
        {"isA() && notB()", true, true, {"A", "B"}},
        {"isA() || isB() || isC()", true, false, {"A", "B", "C"}},
        {"isA() && isB() || isC()", true, true, {"A"}},
        {"isA() && bad && isC(1)", true, true, {"A", "C"}},
        {"bad", false, false, {}},
        {"", false, false, {}},
        {"isA()", true, false, {"A"}},
    };
    for (const StatementCase& c : statements) {
        SCOPED_TRACE(c.text);
        ConditionStatement st;
        EXPECT_EQ(st.parse(c.text), c.valid);
        EXPECT_EQ(st.valid, c.valid);
        EXPECT_EQ(st.conjunction, c.conjunction);
        std::vector<std::string> tests;
        for (const Condition& cond : st.conditions) tests.push_back(cond.cmdName);
        EXPECT_EQ(tests, c.tests);
    }
}

TEST(ScriptTest, Statements)
{
    struct Case {
        const char* text;
        bool ok;
        // Independent of ok. "bad ? fadeOut(1)" parses with an invalid statement, while "isDead()
        // ?" has a valid statement but fails for want of a call.
        bool statementValid;
        size_t conditions;
        const char* thenCmd;
        // The second call is parsed even when the first fails, as in "isDead() ? bad &
        // fadeOut(1)". With "a() & b() & c()" after the "?" the script is refused before its
        // condition is stored.
        bool elseParsed;
        const char* elseCmd;
    } cases[] = {
        {"fadeOut(0.5)", true, false, 0, "fadeOut", false, ""},
        {"isDead() ? die()", true, true, 1, "die", false, ""},
        {"isHurt() && notDead() ? fadeOut(0.5) & blink(1, 3)", true, true, 2, "fadeOut", true, "blink"},
        {"isDead() ? a() & b() & c()", false, false, 0, "", false, ""},
        {"a() & b()", false, false, 0, "", false, ""},
        {"bad ? fadeOut(1)", true, false, 0, "fadeOut", false, ""},
        {"isDead() ? bad & fadeOut(1)", false, true, 1, "", true, "fadeOut"},
        {"isDead() ? fadeOut(1) & bad", true, true, 1, "fadeOut", false, ""},
        {"a ? b ? c()", false, false, 0, "", false, ""},
        {"isDead() ?", false, true, 1, "", false, ""},
        {"", false, false, 0, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Script s;
        EXPECT_EQ(s.parse(c.text), c.ok);
        EXPECT_EQ(s.isParsed(), c.ok);
        EXPECT_EQ(s.statement.valid, c.statementValid);
        EXPECT_EQ(s.statement.conditions.size(), c.conditions);
        if (c.ok) {
            EXPECT_EQ(s.thenExp.cmdName, c.thenCmd);
        }
        EXPECT_EQ(s.elseExp.isParsed(), c.elseParsed);
        if (c.elseParsed) {
            EXPECT_EQ(s.elseExp.cmdName, c.elseCmd);
        }
    }

    struct TimeScaleCase {
        const char* text;
        // Set when either call is setTimeScale. The same word inside a condition, or without
        // parentheses, does not count.
        bool timeScale;
    } scales[] = {
        {"setTimeScale(0.5)", true},
        {"isDead() ? fadeOut(1) & setTimeScale(2)", true},
        {"isDead() ? setTimeScale(1) & fadeOut(1)", true},
        {"isSetTimeScale() ? fadeOut(1)", false},
        {"setTimeScale", false},
    };
    for (const TimeScaleCase& c : scales) {
        SCOPED_TRACE(c.text);
        Script s;
        // The result is not compared, because the last row is no valid script and only its flag
        // matters.
        s.parse(c.text);
        EXPECT_EQ(s.timeScale, c.timeScale);
    }

    // A script parses afresh: nothing of an earlier text survives.
    Script s;
    ASSERT_TRUE(s.parse("isDead() ? a(1) & b(2)"));
    // The first text fills the condition, both calls and one argument. A single argument
    // afterwards shows that "3" replaced the earlier one instead of being added to it.
    ASSERT_TRUE(s.parse("c(3)"));
    EXPECT_FALSE(s.statement.valid);
    EXPECT_FALSE(s.elseExp.isParsed());
    EXPECT_EQ(s.thenExp.params.size(), 1u);
}

TEST(ScriptTest, MalformedTextNeverCrashes)
{
    // Random texts over the language's own characters: whatever they give,
    // every list holds exactly what was written into it.
    const std::string alphabet = "ab1-+.=,;:()[]{}?&| \t";
    // A fixed seed gives the same texts on each run, so a failing round can be repeated.
    srand48(20240611);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Lengths run from 0 to 23, so empty texts are tried as well.
        const int len = static_cast<int>(lrand48() % 24);
        for (int i = 0; i < len; ++i) text += alphabet[lrand48() % alphabet.size()];
        Script s;
        // Either result is acceptable for random text; what counts is that the call returns.
        s.parse(text);
        Exp e;
        if (e.parse(text)) {
            // Both arrays are filled item by item from the same list, so code that walks one may
            // index the other.
            for (const Param& p : e.params) EXPECT_EQ(p.intArray.size(), p.floatArray.size());
        }
        ConditionStatement st;
        st.parse(text);
        CName n;
        n.parse(text);
    }
}
