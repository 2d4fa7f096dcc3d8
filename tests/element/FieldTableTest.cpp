// The value-field tables of the element and watcher records: every row is
// read, copied, written and compared as its table says; texts keep their NUL
// bytes through the written form; a clone keeps the record's own class.
#include "Base/Data/BulletData.h"
#include "Base/Data/ElementData.h"
#include "Base/Data/ElementKindsData.h"
#include "Base/Data/WatcherData.h"

#include <gtest/gtest.h>

#include "support/HeldRecord.h"

#include <rapidjson/document.h>

#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <variant>

namespace {

using testsupport::Held;

// A value unlike any default, as JSON, for the field's type.
template <class R>
void setDistinct(const fields::Field<R>& row, rapidjson::Value& json, rapidjson::Document::AllocatorType& a)
{
    // The overload is picked by the type of the member pointer in the row's variant; the pointer
    // itself is not used. std::visit needs an overload for each alternative, so a new field type
    // does not compile until it gets a value here.
    struct Make {
        rapidjson::Value operator()(int R::*) const { return rapidjson::Value(4711); }
        // 47.25 has an exact binary form, so it passes from double to float unchanged and can be
        // compared with == later.
        rapidjson::Value operator()(float R::*) const { return rapidjson::Value(47.25); }
        rapidjson::Value operator()(bool R::*) const { return rapidjson::Value(true); } // see setRow
        // C3 A9 is one character of two UTF-8 bytes, so the text covers bytes outside ASCII as
        // well.
        rapidjson::Value operator()(std::string R::*) const { return rapidjson::Value("t\xC3\xA9xt"); }
    };
    rapidjson::Value value = std::visit(Make{}, row.member);
    // StringRef keeps only the pointer, so the row's key must outlive the document. AddMember
    // moves the value and leaves the local one null.
    json.AddMember(rapidjson::StringRef(row.key), value, a);
}

// Whether the row's member of `r` holds the distinct value, or (for a flag)
// differs from the default record's.
template <class R>
bool holdsDistinct(const fields::Field<R>& row, const R& r, const R& fresh)
{
    // Just one branch is compiled for each member type, and it returns bool. The values must match
    // those in setDistinct: changing a number there means changing it here.
    return std::visit(
        [&](auto member) {
            using T = std::decay_t<decltype(r.*member)>;
            if constexpr (std::is_same_v<T, int>) return r.*member == 4711;
            if constexpr (std::is_same_v<T, float>) return r.*member == 47.25f;
            if constexpr (std::is_same_v<T, std::string>) return r.*member == "t\xC3\xA9xt";
            if constexpr (std::is_same_v<T, bool>) return r.*member == !(fresh.*member);
        },
        row.member);
}

// A flag is set to the opposite of its default: false where true is the
// default, else true.
template <class R>
void setRow(const fields::Field<R>& row, const R& fresh, rapidjson::Value& json, rapidjson::Document::AllocatorType& a)
{
    // get_if gives null for rows that are not flags. A flag needs the default record, since no
    // fixed bool differs from both defaults: a default of true is written as false.
    if (auto flag = std::get_if<bool R::*>(&row.member)) {
        json.AddMember(rapidjson::StringRef(row.key), rapidjson::Value(!(fresh.**flag)), a);
        return;
    }
    setDistinct(row, json, a);
}

// Each row gets a record of its own, which is loaded, cloned, written, loaded again and compared.
// The loop follows the table, so a row added there is tested without a change here.
TEST(FieldTableTest, EveryElementRowIsReadCopiedWrittenAndCompared)
{
    const auto& table = ElementData::valueFields();
    Held<ElementData> fresh(new ElementData());
    std::set<int> places;
    for (const auto& row : table.rows()) {
        SCOPED_TRACE(row.key);
        // A place of 0 or less marks a field that is read but not written; such rows may share it,
        // while a positive place must be unique.
        if (row.writtenAt > 0) {
            EXPECT_TRUE(places.insert(row.writtenAt).second) << "place used twice";
        }

        rapidjson::Document doc;
        doc.SetObject();
        // The document holds this one key, so any difference from the default record comes from
        // this row.
        setRow(row, *fresh, doc, doc.GetAllocator());
        Held<ElementData> d(new ElementData());
        d->Load(doc);
        EXPECT_TRUE(holdsDistinct(row, *d, *fresh)) << "not read";
        Held<ElementData> copy(d->clone());
        EXPECT_TRUE(holdsDistinct(row, *copy, *fresh)) << "not copied";

        rapidjson::Document out;
        out.SetObject();
        d->ToJsonVal(out, out.GetAllocator());
        EXPECT_EQ(out.HasMember(row.key), row.writtenAt > 0);
        Held<ElementData> back(new ElementData());
        back->Load(out);
        // A field counts for equality only if it is both written and marked as compared. For other
        // rows the record must still equal the default one, although the field differs.
        const bool compared = row.writtenAt > 0 && row.compare == fields::kCompared;
        EXPECT_EQ(!d->isEqual(fresh.get()), compared) << "compared as the table says";
        // A field that is not written cannot survive the round trip, so it is not looked for in
        // the reloaded record.
        if (row.writtenAt > 0) {
            EXPECT_TRUE(holdsDistinct(row, *back, *fresh)) << "not read back";
        }
    }
    // The written places run from 1 without a gap.
    ASSERT_FALSE(places.empty());
    // The set is sorted and has no duplicates, so a first place of 1 and a last place equal to the
    // size leave no room for a gap. Places 1, 2, 4 would fail: the last is 4, the size 3.
    EXPECT_EQ(*places.begin(), 1);
    EXPECT_EQ(*places.rbegin(), static_cast<int>(places.size()));
}

TEST(FieldTableTest, EveryWatcherRowIsReadCopiedWrittenAndCompared)
{
    WatcherData fresh;
    for (const auto& row : WatcherData::valueFields().rows()) {
        SCOPED_TRACE(row.key);
        rapidjson::Document doc;
        doc.SetObject();
        setRow(row, fresh, doc, doc.GetAllocator());
        WatcherData w;
        w.Load(doc);
        EXPECT_TRUE(holdsDistinct(row, w, fresh));
        WatcherData copy;
        // Watchers are copied into an existing record with copyFrom, where elements use clone.
        copy.copyFrom(w);
        EXPECT_TRUE(holdsDistinct(row, copy, fresh));
        rapidjson::Document out;
        out.SetObject();
        w.ToJsonVal(out, out.GetAllocator());
        EXPECT_EQ(out.HasMember(row.key), row.writtenAt > 0);
        EXPECT_EQ(!w.isEqual(&fresh), row.writtenAt > 0 && row.compare == fields::kCompared);
    }
}

TEST(FieldTableTest, TextsKeepTheirNulBytesWhenWritten)
{
    // The length is needed: built from the literal alone, the string would end at the NUL and hold
    // just "ab". With it, all 5 bytes are kept.
    const std::string withNul("ab\0cd", 5);
    rapidjson::Document doc;
    doc.SetObject();
    auto& a = doc.GetAllocator();
    // The explicit length carries the bytes after the NUL into the document, and the allocator
    // makes it own a copy.
    doc.AddMember("c_name", rapidjson::Value(withNul.data(), 5, a), a);
    doc.AddMember("am_file", rapidjson::Value(withNul.data(), 5, a), a);
    rapidjson::Value watcher(rapidjson::kObjectType);
    watcher.AddMember("name", rapidjson::Value(withNul.data(), 5, a), a);
    watcher.AddMember("val_name", rapidjson::Value(withNul.data(), 5, a), a);
    rapidjson::Value watchers(rapidjson::kArrayType);
    // PushBack and AddMember move their argument, so each inner value is filled completely before
    // it is attached to its parent.
    watchers.PushBack(watcher, a);
    doc.AddMember("watchers", watchers, a);
    rapidjson::Value slot(rapidjson::kObjectType);
    slot.AddMember("name", rapidjson::Value(withNul.data(), 5, a), a);
    rapidjson::Value actions(rapidjson::kObjectType);
    actions.AddMember("normal", slot, a);
    doc.AddMember("am_actions", actions, a);

    Held<ElementData> d(new ElementData());
    d->Load(doc);
    // Reading is checked first, so that a later mismatch points to the writing.
    ASSERT_EQ(d->c_name, withNul);
    ASSERT_EQ(d->watchers.size(), 1u);

    rapidjson::Document out;
    out.SetObject();
    d->ToJsonVal(out, out.GetAllocator());
    for (const char* key : {"c_name", "am_file"}) {
        ASSERT_TRUE(out[key].IsString()) << key;
        // GetString alone would be read up to the NUL, so the text is rebuilt with its stored
        // length.
        EXPECT_EQ(std::string(out[key].GetString(), out[key].GetStringLength()), withNul) << key;
    }
    const rapidjson::Value& normal = out["am_actions"]["normal"]["name"];
    EXPECT_EQ(std::string(normal.GetString(), normal.GetStringLength()), withNul);
    const rapidjson::Value& w = out["watchers"][0];
    for (const char* key : {"name", "val_name"})
        EXPECT_EQ(std::string(w[key].GetString(), w[key].GetStringLength()), withNul) << key;

    Held<ElementData> back(new ElementData());
    back->Load(out);
    EXPECT_EQ(back->am_file, withNul);
    EXPECT_EQ(back->am_actions.normal.name, withNul);
    ASSERT_EQ(back->watchers.size(), 1u);
    EXPECT_EQ(back->watchers[0]->val_name, withNul);
    // A text cut at its NUL byte would differ here.
    Held<ElementData> cut(new ElementData());
    cut->Load(out);
    // Compared as C strings, "ab" and the full text would be equal; isEqual must look at the whole
    // length.
    cut->am_file = "ab";
    EXPECT_FALSE(cut->isEqual(d.get()));
    EXPECT_TRUE(back->isEqual(d.get()));
}

TEST(FieldTableTest, CloneKeepsTheRecordsOwnClassWhateverItsClassTypeNames)
{
    rapidjson::Document doc;
    // The class_type names a grid although the record is a button, so a clone that chose its class
    // by this text would get the wrong one.
    doc.Parse(R"({"class_type": "GridElement", "normal_text": "go", "pressed_am_idx": 3, "hp": 2})");
    ButtonElementData button;
    button.Load(doc);
    Held<ElementData> copy(button.clone());
    // typeid on the dereferenced record gives its run-time class. The static_cast below does not
    // check this itself and relies on it.
    EXPECT_EQ(typeid(*copy), typeid(ButtonElementData));
    auto* b = static_cast<ButtonElementData*>(copy.get());
    EXPECT_EQ(b->normal_text, "go");
    EXPECT_EQ(b->pressed_am_idx, 3);
    // The mismatched name is copied as it stands, not adjusted to the record's class.
    EXPECT_EQ(b->class_type, "GridElement");
    EXPECT_FLOAT_EQ(b->hp, 2.0f);

    // A plain record naming a kind stays plain.
    doc.Parse(R"({"class_type": "ButtonElement"})");
    ElementData plain;
    plain.Load(doc);
    Held<ElementData> plainCopy(plain.clone());
    EXPECT_EQ(typeid(*plainCopy), typeid(ElementData));

    // Each kind's clone is of its own class.
    Held<ElementData> kinds[] = {
        Held<ElementData>(new LaserBulletData()),     Held<ElementData>(new FlameBulletData()),
        Held<ElementData>(new ShortCircuitData()),    Held<ElementData>(new GridElementData()),
        Held<ElementData>(new ProgressElementData()), Held<ElementData>(new RichTextElementData()),
        Held<ElementData>(new TextInputElementData())};
    for (const auto& kind : kinds) {
        Held<ElementData> c(kind->clone());
        // A kind that inherited clone from its base without overriding it would come back as the
        // base class and fail here. The list is kept by hand, so a new kind has to be added to it.
        EXPECT_EQ(typeid(*c), typeid(*kind));
    }
}

} // namespace
