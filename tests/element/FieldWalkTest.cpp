// A field table loads a row by walking its members once. It must read what
// the readers by key read (a look-up by name finds the first member of that
// name): a key given twice counts by its first member, even when that one is
// null or of the wrong type; members in any order; unknown keys ignored.
#include "Base/Data/Tables/PlaneTables.h"
#include "Base/Data/ElementData.h"
#include "Base/Data/FieldTable.h"

#include <gtest/gtest.h>

#include "support/HeldRecord.h"

#include <rapidjson/document.h>

#include <string>

namespace {

using testsupport::Held;

struct Probe : ConfData {
    int i = -1;
    float f = -1.0f;
    std::string s = "default";
    bool b = false;
    void Load(const rapidjson::Value& json) override
    {
        static const fields::Field<Probe> kRows[] = {
            {"i", &Probe::i}, {"f", &Probe::f}, {"s", &Probe::s}, {"b", &Probe::b}};
        static const fields::Table<Probe> table(kRows);
        table.load(json, *this);
    }
    // The same row read field by field through the readers by key.
    void loadByKey(const rapidjson::Value& json)
    {
        readInt(json, "i", i);
        readFloat(json, "f", f);
        readString(json, "s", s);
        readBool(json, "b", b);
    }
};

struct Case {
    const char* json;
    int i;
    float f;
    const char* s;
    bool b;
};

const Case kCases[] = {
    {R"({"i": 1, "f": 2.5, "s": "x", "b": true})", 1, 2.5f, "x", true},
    {R"({"b": true, "s": "x", "f": 2.5, "i": 1})", 1, 2.5f, "x", true},             // reverse order
    {R"({"i": 1, "i": 2, "s": "first", "s": "second"})", 1, -1.0f, "first", false}, // first wins
    {R"({"i": null, "i": 2, "b": null, "b": true})", -1, -1.0f, "default", false},  // a null first keeps the default
    {R"({"i": "one", "i": 2, "f": "x", "f": 3})", -1, -1.0f, "default", false},     // a wrong type first too
    {R"({"zz": 1, "i": 4, "yy": {"i": 5}, "f": 1, "i": 6})", 4, 1.0f, "default", false}, // unknown keys
    {R"({"b": false, "b": true, "s": "a", "i": 7, "s": "b"})", 7, -1.0f, "a", false},
    {R"([1, 2])", -1, -1.0f, "default", false}, // not an object
    {R"({})", -1, -1.0f, "default", false},
};

} // namespace

TEST(FieldWalk, ReadsWhatTheReadersByKeyRead)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.json);
        rapidjson::Document doc;
        doc.Parse(c.json);
        ASSERT_FALSE(doc.HasParseError());
        Held<Probe> walked(new Probe()), byKey(new Probe());
        walked->Load(doc);
        byKey->loadByKey(doc);
        EXPECT_EQ(walked->i, c.i);
        EXPECT_EQ(walked->f, c.f);
        EXPECT_EQ(walked->s, c.s);
        EXPECT_EQ(walked->b, c.b);
        EXPECT_EQ(walked->i, byKey->i);
        EXPECT_EQ(walked->f, byKey->f);
        EXPECT_EQ(walked->s, byKey->s);
        EXPECT_EQ(walked->b, byKey->b);
    }
}

TEST(FieldWalk, TableRowsWithADuplicatedKeyKeepTheFirstValue)
{
    rapidjson::Document doc;
    doc.Parse(R"({"name": "plane_a", "attack": 10, "name": "plane_b", "attack": 20, "base_level": 3,
                  "base_level": 4})");
    Held<PlaneData> plane(new PlaneData());
    plane->Load(doc);
    EXPECT_EQ(plane->name, "plane_a");
    EXPECT_EQ(plane->attack, 10.0f);
    EXPECT_EQ(plane->base_level, 3);

    doc.Parse(R"({"c_name": "bullets/a", "hp": 5, "c_name": "bullets/b", "hp": 9})");
    Held<ElementData> element(new ElementData());
    element->Load(doc);
    EXPECT_EQ(element->c_name, "bullets/a");
    EXPECT_EQ(element->hp, 5);
}
