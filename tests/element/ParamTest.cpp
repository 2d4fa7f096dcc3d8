/*
 * Checks how argument text becomes values, named arguments and element references, using tables
 * whose rows pair a text with the expected result. Param parses plain numbers and lists at once,
 * while a recognised name in braces gets its number only when evaluate runs. InitParam splits a
 * name, an operator and a value that is itself a Param, and CName cuts a reference into key, group
 * and instance name. The dynamic tests work through process-wide state (stages_model,
 * ScriptSources and the attack rate reader), so each one that changes it puts it back at its end.
 */
#include "Base/Data/Param.h"
#include "Base/Data/ScriptSources.h"
#include "System/GameSetup.h"
#include "System/Model/StagesModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One text with the state expected after parsing it. When ok is false only the result of parse is
// compared, so the other columns of such a row have no effect.
struct ParamCase {
    const char* text;
    bool ok;
    // Stays 0 for lists and for braced names, since parsing does not evaluate them. Plain text
    // reads as far as it is a number, so "12abc" gives 12 and "abc" gives 0.
    float value;
    // Cut toward zero, not rounded down: "-3.9" gives -3.
    int intValue;
    // The text with outer blanks removed ("  7 " gives "7"). It is empty for lists and braced
    // names, but a lone "[" counts as plain text and is kept.
    const char* strValue;
    // A sign before the bracket applies to each item, so "-[1;2]" gives -1 and -2. A sign inside
    // an item is not read: the second item of "[1;-2]" becomes 0.
    std::vector<float> floats;
    std::vector<int> ints;
    // The raw item texts, without the sign that stood before the bracket. Square brackets split at
    // ";" and names in braces at ":"; an empty item keeps its place, as in "[1;;2]".
    std::vector<std::string> parts;
    // True only if the name is known and has the arguments it needs: "{skill:laser:2}" is dynamic,
    // while "{skill:laser}" and "{poison}" are just split into parts.
    bool dynamic;
};

// Call-argument form: the text is parsed over its whole length as a range.
const ParamCase kCallCases[] = {
    {"-3", true, -3.0f, -3, "-3", {}, {}, {}, false},
    {"+2.5", true, 2.5f, 2, "+2.5", {}, {}, {}, false},
    {"abc", true, 0.0f, 0, "abc", {}, {}, {}, false},
    {".5", true, 0.0f, 0, ".5", {}, {}, {}, false},
    {"3.9", true, 3.9f, 3, "3.9", {}, {}, {}, false},
    {"-3.9", true, -3.9f, -3, "-3.9", {}, {}, {}, false},
    {"  7 ", true, 7.0f, 7, "7", {}, {}, {}, false},
    {"12abc", true, 12.0f, 12, "12abc", {}, {}, {}, false},
    // The float conversion's own forms: exponents and hexadecimal.
    {"1e3", true, 1000.0f, 1000, "1e3", {}, {}, {}, false},
    {"2e", true, 2.0f, 2, "2e", {}, {}, {}, false},
    {"0x10", true, 16.0f, 16, "0x10", {}, {}, {}, false},
    {"0X1p3", true, 8.0f, 8, "0X1p3", {}, {}, {}, false},
    {"-0x1.8", true, -1.5f, -1, "-0x1.8", {}, {}, {}, false},
    {"0x", true, 0.0f, 0, "0x", {}, {}, {}, false},
    {"0xg", true, 0.0f, 0, "0xg", {}, {}, {}, false},
    {"[0x10;1e1]", true, 0.0f, 0, "", {16, 10}, {16, 10}, {"0x10", "1e1"}, false},
    {"", false, 0.0f, 0, "", {}, {}, {}, false},
    {" \t ", false, 0.0f, 0, "", {}, {}, {}, false},
    {"[1;2;3]", true, 0.0f, 0, "", {1, 2, 3}, {1, 2, 3}, {"1", "2", "3"}, false},
    {"-[1;2]", true, 0.0f, 0, "", {-1, -2}, {-1, -2}, {"1", "2"}, false},
    {"[1;-2]", true, 0.0f, 0, "", {1, 0}, {1, 0}, {"1", "-2"}, false},
    {"[ 1 ; 2 ]", true, 0.0f, 0, "", {1, 2}, {1, 2}, {"1", "2"}, false},
    {"[a;b]", true, 0.0f, 0, "", {0, 0}, {0, 0}, {"a", "b"}, false},
    {"[1;;2]", true, 0.0f, 0, "", {1, 0, 2}, {1, 0, 2}, {"1", "", "2"}, false},
    {"[1.5;2.7}", true, 0.0f, 0, "", {1.5f, 2.7f}, {1, 2}, {"1.5", "2.7"}, false},
    {"[]", true, 0.0f, 0, "", {}, {}, {}, false},
    {"{}", true, 0.0f, 0, "", {}, {}, {}, false},
    {"[", true, 0.0f, 0, "[", {}, {}, {}, false},
    {"{skill:laser}", true, 0.0f, 0, "", {}, {}, {"skill", "laser"}, false},
    {"{skill:laser:2}", true, 0.0f, 0, "", {}, {}, {"skill", "laser", "2"}, true},
    {"{other:1}", true, 0.0f, 0, "", {}, {}, {"other", "1"}, false},
    {"{sprint_waves}", true, 0.0f, 0, "", {}, {}, {"sprint_waves"}, true},
    {"{poison}", true, 0.0f, 0, "", {}, {}, {"poison"}, false},
    {"{ghost_boss_delay:2}", true, 0.0f, 0, "", {}, {}, {"ghost_boss_delay", "2"}, true},
    {"{ghost_missile_delay}", true, 0.0f, 0, "", {}, {}, {"ghost_missile_delay"}, true},
};

void expectParam(const Param& p, const ParamCase& c)
{
    EXPECT_FLOAT_EQ(p.value, c.value);
    EXPECT_EQ(p.intValue, c.intValue);
    EXPECT_EQ(p.strValue, c.strValue);
    // The sizes must match before the loop indexes both lists. A failure here leaves this helper
    // only, and the calling test goes on with its next row.
    ASSERT_EQ(p.floatArray.size(), c.floats.size());
    for (size_t i = 0; i < c.floats.size(); ++i) EXPECT_FLOAT_EQ(p.floatArray[i], c.floats[i]);
    EXPECT_EQ(p.intArray, c.ints);
    EXPECT_EQ(p.parts, c.parts);
    EXPECT_EQ(p.isDynamic(), c.dynamic);
}

} // namespace

TEST(ParamTest, CallFormValuesListsAndDynamicNames)
{
    for (const ParamCase& c : kCallCases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        // A new Param for each row keeps values of an earlier text from hiding a field that parse
        // failed to write.
        Param p;
        EXPECT_EQ(p.parse(text, 0, text.size()), c.ok);
        if (c.ok) expectParam(p, c);
    }
}

TEST(ParamTest, RangeFormReadsOnlyItsRange)
{
    std::string text = "move(10, -4)";
    Param p;
    // Start 8 and length 3 cover " -4": the blank is trimmed and the closing parenthesis stays
    // outside.
    ASSERT_TRUE(p.parse(text, 8, 3));
    EXPECT_EQ(p.strValue, "-4");
    EXPECT_EQ(p.intValue, -4);
    // A range running past the text is cut at its end.
    ASSERT_TRUE(p.parse(text, 5, 100));
    // The range now holds "10, -4)", and the number ends at the comma.
    EXPECT_EQ(p.intValue, 10);
    // A start beyond the end of the text leaves nothing to read, so parse fails rather than
    // throwing.
    EXPECT_FALSE(p.parse(text, 200, 3));
}

// The one-argument parse takes the text as it stands. Unlike the range form it rejects "{}", keeps
// outer blanks, and does not treat the two ghost delays as dynamic, though "{sprint_waves}" still
// is.
TEST(ParamTest, WholeTextFormDiffersOnlyWhereItShould)
{
    struct Case {
        const char* text;
        bool ok;
        const char* strValue;
        bool dynamic;
        // Expected length of the float list; the item values are not compared in this table.
        size_t items;
    } cases[] = {
        {"[]", true, "", false, 0},
        {"{}", false, "", false, 0},
        {"-5", true, "-5", false, 0},
        {" 5", true, " 5", false, 0}, // not trimmed: the number does not start with a digit
        {"5 ", true, "5 ", false, 0},
        {"{ghost_boss_delay:2}", true, "", false, 0},
        {"{ghost_missile_delay}", true, "", false, 0},
        {"{sprint_waves}", true, "", true, 0},
        {"[4;5]", true, "", false, 2},
        {"", false, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Param p;
        EXPECT_EQ(p.parse(std::string(c.text)), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(p.strValue, c.strValue);
        EXPECT_EQ(p.isDynamic(), c.dynamic);
        EXPECT_EQ(p.floatArray.size(), c.items);
    }
    Param p;
    ASSERT_TRUE(p.parse(std::string(" 5")));
    // The range form trims and would read 5 here. The untrimmed text still parses, but its number
    // is 0.
    EXPECT_EQ(p.intValue, 0);
}

TEST(ParamTest, DynamicValuesApplyTheSignWhereTheyShould)
{
    GameSetup::installSeams(); // the dynamic values read the models
    // The model is the source behind "{sprint_waves}", so the expected 4 and -4 below come from
    // this assignment.
    stages_model.sprintWaves = 4;
    struct Case {
        const char* text;
        float expected;
    } cases[] = {
        {"{sprint_waves}", 4.0f},
        {"-{sprint_waves}", -4.0f},
        {"+{sprint_waves}", 4.0f},
        // No Lua module answers yet: 0 either way, and never a negated value.
        {"-{ghost_boss_delay:2}", 0.0f},
        {"{ghost_missile_delay}", 0.0f},
        // No plane or skill is held yet.
        {"{skill:laser:1}", 0.0f},
        {"{dead_skill_waves:plane1}", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        Param p;
        ASSERT_TRUE(p.parse(text, 0, text.size()));
        ASSERT_TRUE(p.isDynamic());
        // Both numbers start at 99 so that an expected 0 proves evaluate wrote it, instead of
        // matching a value left by parse.
        p.value = 99.0f;
        p.intValue = 99;
        p.evaluate(nullptr);
        EXPECT_FLOAT_EQ(p.value, c.expected);
        EXPECT_EQ(p.intValue, static_cast<int>(c.expected));
    }

    // Each evaluation reads the state afresh; copies carry the source.
    std::string text = "-{sprint_waves}";
    Param p;
    ASSERT_TRUE(p.parse(text, 0, text.size()));
    // Copied before any evaluation. The model then changes to 7, so -7 in the copy shows that the
    // value is read when evaluate runs and that the sign was copied too.
    Param copy = p;
    stages_model.sprintWaves = 7;
    copy.evaluate(nullptr);
    EXPECT_EQ(copy.intValue, -7);
    // The original was never evaluated, so it still holds the 0 from parsing; evaluating a copy
    // does not reach back to it.
    EXPECT_EQ(p.intValue, 0);
    // The model outlives this test, and a later one expects "{sprint_waves}" to give 0.
    stages_model.sprintWaves = 0;
}

TEST(ParamTest, DynamicValuesReadTheInstalledSources)
{
    // The dead-skill waves: ceil(force / 2000) + 2, signed; an unknown plane gives 0.
    ScriptSources& sources = ScriptSources::get();
    // Returning false means the plane is unknown. The result is then 0, without the + 2 that a
    // known plane with no force would get.
    sources.planeTotalForce = [](const std::string& plane, int& force) {
        if (plane != "plane1") return false;
        // Just above a multiple of 2000, so rounding up shows: 4001 / 2000 is 2.0005, which
        // becomes 3, and adding 2 gives 5. Rounding down would give 4.
        force = 4001;
        return true;
    };
    // The third part of the name arrives as the integer type, so "{skill:laser:2}" gives 1.5 x 2 =
    // 3.
    sources.skillParam = [](const std::string& skill, int type) { return skill == "laser" ? 1.5f * type : 0.0f; };
    struct Case {
        const char* text;
        float expected;
    } cases[] = {
        {"{dead_skill_waves:plane1}", 5.0f}, {"-{dead_skill_waves:plane1}", -5.0f},
        {"{dead_skill_waves:plane9}", 0.0f}, {"{skill:laser:2}", 3.0f},
        {"-{skill:laser:2}", -3.0f},         {"{sprint_waves}", 0.0f}, // the default source: no sprint
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        Param p;
        ASSERT_TRUE(p.parse(text, 0, text.size()));
        p.evaluate(nullptr);
        EXPECT_FLOAT_EQ(p.value, c.expected);
    }
    // The sources are shared by the whole process; without the reset these lambdas would answer in
    // later tests.
    ScriptSources::reset();
}

TEST(ParamTest, PoisonDividesTheRunningElementsAttackRate)
{
    int anchor = 0;
    // The pointer serves only as an identity to compare and is never followed, so the address of a
    // local int is enough.
    BaseElement* element = reinterpret_cast<BaseElement*>(&anchor);
    // The reader gives 3 for the expected element and -1 for others, so a wrong element shows up
    // as a wrong sign. With no element the result must be 0, not -1 / 2.
    Param::setAttackRateReader([element](const BaseElement* e) { return e == element ? 3.0f : -1.0f; });

    struct Case {
        const char* text;
        BaseElement* element;
        float expected;
        // Cut toward zero after the division: 3 / 2 = 1.5 gives 1, and -3 / 4 = -0.75 gives 0.
        int intValue;
    } cases[] = {
        {"{poison:2}", element, 1.5f, 1},   {"-{poison:4}", element, -0.75f, 0},
        {"{poison:0.5}", element, 6.0f, 6}, {"{poison:0}", element, 0.0f, 0}, // divisor 0 gives 0
        {"{poison:abc}", element, 0.0f, 0},                                   // reads as divisor 0
        {"{poison:2}", nullptr, 0.0f, 0},                                     // no element, no rate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        Param p;
        ASSERT_TRUE(p.parse(text, 0, text.size()));
        p.evaluate(c.element);
        EXPECT_FLOAT_EQ(p.value, c.expected);
        EXPECT_EQ(p.intValue, c.intValue);
    }
    // Removes the reader before anchor goes out of scope, since the lambda holds its address.
    Param::setAttackRateReader(nullptr);
}

// The range form cuts at the first "=", and a "+" or "-" directly before it selects ADD or SUB. In
// "a==1" the second "=" therefore belongs to the value, whose text "=1" reads as 0.
TEST(InitParamTest, NamedCallArguments)
{
    struct Case {
        const char* text;
        bool ok;
        const char* name;
        InitParam::Op op;
        float value;
        const char* strValue;
    } cases[] = {
        {"hp+=5", true, "hp", InitParam::ADD, 5.0f, "5"},
        {"hp-=5", true, "hp", InitParam::SUB, 5.0f, "5"},
        {" speed = 3 ", true, "speed", InitParam::SET, 3.0f, "3"},
        {"x=-2", true, "x", InitParam::SET, -2.0f, "-2"},
        {"ease=sineInOut", true, "ease", InitParam::SET, 0.0f, "sineInOut"},
        {"a==1", true, "a", InitParam::SET, 0.0f, "=1"},
        {"=5", false, "", InitParam::SET, 0.0f, ""},
        {"x=", false, "x", InitParam::SET, 0.0f, ""},
        {"noequals", false, "", InitParam::SET, 0.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        InitParam ip;
        EXPECT_EQ(ip.parse(text, 0, text.size()), c.ok);
        // Rejected rows stop here, so the name given for "x=" is not compared.
        if (!c.ok) continue;
        EXPECT_EQ(ip.name, c.name);
        EXPECT_EQ(ip.op, c.op);
        EXPECT_FLOAT_EQ(ip.value.value, c.value);
        EXPECT_EQ(ip.value.strValue, c.strValue);
    }

    // The "=" must lie inside the range, and not at the front of the whole text.
    std::string text = "=a, b=1";
    InitParam ip;
    EXPECT_FALSE(ip.parse(text, 0, 2));
    EXPECT_FALSE(ip.parse(text, 4, 1)); // "b": the next "=" is past the range
    // Start 4 and length 3 cover "b=1", which brings the "=" at index 5 inside the range.
    EXPECT_TRUE(ip.parse(text, 4, 3));
    EXPECT_EQ(ip.name, "b");
}

// The whole-text form rejects an entry whose name is empty once the operator is taken off, as in
// "+=5". It also rejects "hp={}", in line with the whole-text form of Param. Blanks around the
// value do no harm here: " attack = 2.5 " gives 2.5.
TEST(InitParamTest, ElementDataEntries)
{
    struct Case {
        const char* text;
        bool ok;
        const char* name;
        InitParam::Op op;
        float value;
    } cases[] = {
        {"hp+=5", true, "hp", InitParam::ADD, 5.0f}, {"hp-=5", true, "hp", InitParam::SUB, 5.0f},
        {"hp=5", true, "hp", InitParam::SET, 5.0f},  {" attack = 2.5 ", true, "attack", InitParam::SET, 2.5f},
        {"v=-3", true, "v", InitParam::SET, -3.0f},  {"scale=[1;2]", true, "scale", InitParam::SET, 0.0f},
        {"a=b=c", true, "a", InitParam::SET, 0.0f},  {"+=5", false, "", InitParam::SET, 0.0f},
        {"-=5", false, "", InitParam::SET, 0.0f},    {"=5", false, "", InitParam::SET, 0.0f},
        {"hp", false, "", InitParam::SET, 0.0f},     {"hp=", false, "", InitParam::SET, 0.0f},
        {"hp={}", false, "", InitParam::SET, 0.0f},  {"", false, "", InitParam::SET, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InitParam ip;
        EXPECT_EQ(ip.parse(std::string(c.text)), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(ip.name, c.name);
        EXPECT_EQ(ip.op, c.op);
        EXPECT_FLOAT_EQ(ip.value.value, c.value);
    }
    InitParam list;
    ASSERT_TRUE(list.parse(std::string("scale=[1;2]")));
    // The table sees only 0 for this entry, because a list leaves the single number unset; its
    // content is in the arrays.
    EXPECT_EQ(list.value.intArray, (std::vector<int>{1, 2}));
}

// The last ":" separates the key from the instance name, so "a:b:c" gives "a:b" and "c". The group
// is the key up to its first "/", or the whole key if there is none.
TEST(CNameTest, CutsGroupAndInstance)
{
    struct Case {
        const char* text;
        const char* key;
        const char* iname;
        const char* group;
        // A resolver needs the closing brace inside the key. "{ghost_boss:2}" without a further
        // ":" is cut at the colon within the braces and gets none, while a trailing ":" is enough.
        // The argument need not be a number, as "x" shows.
        bool resolver;
    } cases[] = {
        {"enemies/boss1:b", "enemies/boss1", "b", "enemies", false},
        {"boss1", "boss1", "", "boss1", false},
        {"a:b:c", "a:b", "c", "a:b", false},
        {"scenes/startScene", "scenes/startScene", "", "scenes", false},
        {"a/b/c:", "a/b/c", "", "a", false},
        {"{ghost_boss:2}:boss", "{ghost_boss:2}", "boss", "{ghost_boss:2}", true},
        {"{ghost_boss:2}:", "{ghost_boss:2}", "", "{ghost_boss:2}", true},
        {"{ghost_boss:x}:b", "{ghost_boss:x}", "b", "{ghost_boss:x}", true},
        {"{ghost_boss:2}", "{ghost_boss", "2}", "{ghost_boss", false},
        {"{ghost_boss}:b", "{ghost_boss}", "b", "{ghost_boss}", false},
        {"{other:2}:b", "{other:2}", "b", "{other:2}", false},
        {"", "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CName n;
        n.parse(c.text);
        EXPECT_EQ(n.key, c.key);
        EXPECT_EQ(n.iname, c.iname);
        EXPECT_EQ(n.group, c.group);
        EXPECT_EQ(n.hasResolver(), c.resolver);
    }

    // Without ":" the instance name keeps its previous value.
    CName n;
    n.parse("g/a:first");
    n.parse("g/b");
    // The key is replaced while the instance name stays, so a reused CName can carry over a name
    // that its new text does not contain.
    EXPECT_EQ(n.key, "g/b");
    EXPECT_EQ(n.iname, "first");
}

TEST(CNameTest, GhostBossResolverLeavesTheReferenceWhenNoEnemyAnswers)
{
    CName n;
    n.parse("{ghost_boss:3}:boss");
    ASSERT_TRUE(n.hasResolver());
    CName copy = n;
    copy.resolve(nullptr);
    // With no answer the braced text remains as key and group, so the reference can still be
    // recognised as unresolved.
    EXPECT_EQ(copy.key, "{ghost_boss:3}");
    EXPECT_EQ(copy.group, "{ghost_boss:3}");
    EXPECT_EQ(copy.iname, "boss");
}
