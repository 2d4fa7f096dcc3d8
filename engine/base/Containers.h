#pragma once
// Retaining containers: an ordered array and a text-keyed dictionary. Each
// holds one reference to every element it contains (an object added twice
// is held twice).

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Array : public Ref {
public:
    static Array* create();
    static Array* createWithCapacity(size_t capacity);
    ~Array() override;

    size_t count() const { return m_data.size(); }
    size_t capacity() const { return m_data.capacity(); }
    Ref* objectAtIndex(size_t index) const { return index < m_data.size() ? m_data[index] : nullptr; }
    Ref* lastObject() const { return m_data.empty() ? nullptr : m_data.back(); }
    bool containsObject(const Ref* object) const;
    // Index of the first occurrence, or -1.
    long indexOfObject(const Ref* object) const;

    void addObject(Ref* object);
    void insertObject(Ref* object, size_t index); // an index past the end appends
    void removeObject(Ref* object);               // the first occurrence
    void removeObjectAtIndex(size_t index);
    void removeLastObject();
    void removeAllObjects();

    const std::vector<Ref*>& data() const { return m_data; }
    std::vector<Ref*>::const_iterator begin() const { return m_data.begin(); }
    std::vector<Ref*>::const_iterator end() const { return m_data.end(); }

private:
    Array() = default;
    std::vector<Ref*> m_data;
};

// Keys are kept in text order.
class Dictionary : public Ref {
public:
    static Dictionary* create();
    ~Dictionary() override;

    size_t count() const { return m_data.size(); }
    Ref* objectForKey(const std::string& key) const;
    void setObject(Ref* object, const std::string& key); // replaces (retain new, release old)
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();
    std::vector<std::string> allKeys() const;
    const std::map<std::string, Ref*>& data() const { return m_data; }

private:
    Dictionary() = default;
    std::map<std::string, Ref*> m_data;
};

} // namespace engine
