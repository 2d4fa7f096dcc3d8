/*
 * Keeps the entries in insertion order and searches them linearly by key. Puts go through entry(),
 * which adds a missing key, while gets go through find(), which never does.
 */
#include "System/Operation/TVXOp_Bundle.h"

const TVXOp_Bundle::Entry* TVXOp_Bundle::find(const std::string& key) const
{
    for (const Entry& e : m_entries) {
        if (e.key == key) return &e;
    }
    return nullptr;
}

TVXOp_Bundle::Entry& TVXOp_Bundle::entry(const std::string& key)
{
    for (Entry& e : m_entries) {
        if (e.key == key) return e;
    }
    // Adding may move the vector's storage, so a returned reference is good only until the next
    // new key.
    m_entries.push_back(Entry{key, "", false, 0});
    return m_entries.back();
}

void TVXOp_Bundle::putString(const std::string& key, const std::string& value)
{
    entry(key).text = value;
}
void TVXOp_Bundle::putInt(const std::string& key, int value)
{
    entry(key).number = value;
}
void TVXOp_Bundle::putbool(const std::string& key, bool value)
{
    entry(key).flag = value;
}

std::string TVXOp_Bundle::getString(const std::string& key, const std::string& defaultValue) const
{
    const Entry* e = find(key);
    // The default covers a missing key only: after putInt("a", 5), getString("a", "x") gives "".
    return e ? e->text : defaultValue;
}

int TVXOp_Bundle::getInt(const std::string& key, int defaultValue) const
{
    const Entry* e = find(key);
    return e ? e->number : defaultValue;
}

bool TVXOp_Bundle::getbool(const std::string& key, bool defaultValue) const
{
    const Entry* e = find(key);
    return e ? e->flag : defaultValue;
}
