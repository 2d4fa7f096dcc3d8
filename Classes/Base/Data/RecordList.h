#pragma once
// An ordered list of sub-records held by a table record (rewards, costs,
// materials). Records are not copyable, so the list owns each entry on the
// heap; indexing and iteration give the records themselves.

#include "Base/Data/ConfData.h"

#include <cstddef>
#include <memory>
#include <vector>

template <class T>
class RecordList {
public:
    using Storage = std::vector<std::unique_ptr<T>>;

    class const_iterator {
    public:
        explicit const_iterator(typename Storage::const_iterator it) : m_it(it) {}
        const T& operator*() const { return **m_it; }
        const T* operator->() const { return m_it->get(); }
        const_iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_it == o.m_it; }
        bool operator!=(const const_iterator& o) const { return m_it != o.m_it; }

    private:
        typename Storage::const_iterator m_it;
    };

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    const T& operator[](std::size_t i) const { return *m_items[i]; }
    T& operator[](std::size_t i) { return *m_items[i]; }
    const_iterator begin() const { return const_iterator(m_items.begin()); }
    const_iterator end() const { return const_iterator(m_items.end()); }

    // New entries are default-constructed; surplus entries are destroyed.
    void resize(std::size_t n)
    {
        if (n < m_items.size()) {
            m_items.resize(n);
            return;
        }
        while (m_items.size() < n) m_items.push_back(std::make_unique<T>());
    }
    void clear() { m_items.clear(); }

private:
    Storage m_items;
};

// Reads the array under `key` into `out`: the list takes the array's length
// and entry i loads from element i. Absent, null or non-array values keep the
// list as it was.
template <class T>
bool readRecordList(const rapidjson::Value& json, const char* key, RecordList<T>& out)
{
    const rapidjson::Value* v = ConfData::member(json, key);
    if (!v || !v->IsArray()) return false;
    out.resize(v->Size());
    for (rapidjson::SizeType i = 0; i < v->Size(); ++i) out[i].Load((*v)[i]);
    return true;
}

// The common "name" + "count" pair that many tables list (item costs,
// rewards, materials).
class NameCountRecord : public ConfData {
public:
    void Load(const rapidjson::Value& json) override
    {
        if (!json.IsObject()) return;
        readInt(json, "count", count);
        readString(json, "name", name);
    }

    int count = 0;
    std::string name;
};
