#pragma once
// A small ordered key/value bag for replies handed over as loose named
// values. Each entry holds a text, a bool and an int; a new entry starts with
// "", false and 0 apart from the value that created it. Keys are unique:
// putting an existing key sets that kind of value and keeps the others.

#include <string>
#include <vector>

class TVXOp_Bundle {
public:
    void putString(const std::string& key, const std::string& value);
    void putInt(const std::string& key, int value);
    void putbool(const std::string& key, bool value);

    std::string getString(const std::string& key, const std::string& defaultValue) const;
    int getInt(const std::string& key, int defaultValue) const;
    bool getbool(const std::string& key, bool defaultValue) const;

    bool has(const std::string& key) const { return find(key) != nullptr; }
    size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::string key;
        std::string text;
        bool flag = false;
        int number = 0;
    };
    const Entry* find(const std::string& key) const;
    Entry& entry(const std::string& key);

    std::vector<Entry> m_entries;
};
