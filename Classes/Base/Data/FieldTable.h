#pragma once
// A record's plain value fields, written once as a table of rows: the JSON
// key, the member, and where the member stands in the record's written form.
// The member's type picks its reader (ConfData's convention: integer, number,
// text, flag) and its JSON form; one table drives the record's Load, copy,
// ToJsonVal and isEqual, so a field cannot be read but forgotten in a copy.
//
// Rows are independent of each other: a row's key and member are all that is
// needed to apply one JSON member, so a loader may equally walk the rows or
// walk a JSON object once and dispatch each member to its row by key.

#include "Base/Data/ConfData.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace fields {

using Allocator = rapidjson::Document::AllocatorType;

// Readers by the member's type; true when a value was stored.
inline bool read(const rapidjson::Value& json, const char* key, int& out)
{
    return ConfData::readInt(json, key, out);
}
inline bool read(const rapidjson::Value& json, const char* key, float& out)
{
    return ConfData::readFloat(json, key, out);
}
inline bool read(const rapidjson::Value& json, const char* key, bool& out)
{
    return ConfData::readBool(json, key, out);
}
inline bool read(const rapidjson::Value& json, const char* key, std::string& out)
{
    return ConfData::readString(json, key, out);
}

// JSON forms. Texts are written with their length, so a NUL byte stays in.
inline rapidjson::Value toJson(int v, Allocator&)
{
    return rapidjson::Value(v);
}
inline rapidjson::Value toJson(float v, Allocator&)
{
    return rapidjson::Value(v);
}
inline rapidjson::Value toJson(bool v, Allocator&)
{
    return rapidjson::Value(v);
}
inline rapidjson::Value toJson(const std::string& v, Allocator& allocator)
{
    return rapidjson::Value(v.data(), static_cast<rapidjson::SizeType>(v.size()), allocator);
}

// Adds `key` (a literal, not copied) with the JSON form of `value`.
template <class T>
void add(rapidjson::Value& json, const char* key, const T& value, Allocator& allocator)
{
    json.AddMember(rapidjson::StringRef(key), toJson(value, allocator), allocator);
}

enum Compare { kCompared, kNotCompared };

template <class R>
struct Field {
    using Member = std::variant<int R::*, float R::*, bool R::*, std::string R::*>;
    const char* key;
    Member member;
    // 1-based place in the written form (ToJsonVal); 0: not written.
    int writtenAt = 0;
    // Whether isEqual compares the field (only written fields are compared).
    Compare compare = kCompared;
};

template <class R>
class Table {
public:
    template <size_t N>
    explicit Table(const Field<R> (&rows)[N]) : m_rows(rows, rows + N)
    {
        // Two rows of one key are both applied, as a walk over the rows does.
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (!m_byKey.emplace(m_rows[i].key, i).second) m_walkRows = true;
        for (const Field<R>& row : m_rows)
            if (row.writtenAt > 0) m_written.push_back(&row);
        std::sort(m_written.begin(), m_written.end(),
                  [](const Field<R>* a, const Field<R>* b) { return a->writtenAt < b->writtenAt; });
    }

    const std::vector<Field<R>>& rows() const { return m_rows; }

    // Applies one row to the record from a JSON object.
    static void loadRow(const Field<R>& row, const rapidjson::Value& json, R& record)
    {
        std::visit([&](auto member) { read(json, row.key, record.*member); }, row.member);
    }

    // Applies every row, walking the object's members once: each member goes
    // to its row by key. A key given twice counts once, by its first member
    // (what a look-up by name finds), even when that member is null.
    void load(const rapidjson::Value& json, R& record) const
    {
        if (!json.IsObject()) return;
        constexpr size_t kWords = 4;
        if (m_walkRows || m_rows.size() > kWords * 64) {
            for (const Field<R>& row : m_rows) loadRow(row, json, record);
            return;
        }
        uint64_t seen[kWords] = {};
        size_t next = 0; // rows and members usually come in the same order: try the row after the last first
        for (auto it = json.MemberBegin(); it != json.MemberEnd(); ++it) {
            const std::string_view key(it->name.GetString(), it->name.GetStringLength());
            size_t at = m_rows.size();
            if (next < m_rows.size() && key == m_rows[next].key) {
                at = next;
            } else {
                auto found = m_byKey.find(key);
                if (found == m_byKey.end()) continue;
                at = found->second;
            }
            next = at + 1;
            uint64_t& word = seen[at / 64];
            const uint64_t bit = uint64_t(1) << (at % 64);
            if (word & bit) continue;
            word |= bit;
            std::visit([&](auto member) { ConfData::takeValue(it->value, record.*member); }, m_rows[at].member);
        }
    }

    void copy(const R& from, R& to) const
    {
        for (const Field<R>& row : m_rows) std::visit([&](auto member) { to.*member = from.*member; }, row.member);
    }

    // Adds the written fields in their order.
    void write(const R& record, rapidjson::Value& json, Allocator& allocator) const
    {
        for (const Field<R>* row : m_written)
            std::visit([&](auto member) { add(json, row->key, record.*member, allocator); }, row->member);
    }

    // Equal on every written field that is compared.
    bool equal(const R& a, const R& b) const
    {
        for (const Field<R>* row : m_written) {
            if (row->compare == kNotCompared) continue;
            bool same = std::visit([&](auto member) { return a.*member == b.*member; }, row->member);
            if (!same) return false;
        }
        return true;
    }

private:
    std::vector<Field<R>> m_rows;
    std::unordered_map<std::string_view, size_t> m_byKey;
    bool m_walkRows = false;
    std::vector<const Field<R>*> m_written;
};

} // namespace fields
