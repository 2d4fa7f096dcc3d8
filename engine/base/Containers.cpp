/*
 * Implements an ordered array and a string-keyed map that own one reference per stored entry.
 * Adding retains the object before storing it, and null objects are ignored. Removal takes the
 * entry out of the container before releasing it, so a destructor triggered by that release finds
 * the container already consistent.
 */
#include "engine/base/Containers.h"

#include "engine/base/MakeAutoreleased.h"

#include <algorithm>

namespace engine {

Array* Array::create()
{
    return createWithCapacity(0);
}

Array* Array::createWithCapacity(size_t capacity)
{
    auto* a = autoreleased(new Array());
    a->m_data.reserve(capacity);
    return a;
}

Array::~Array()
{
    removeAllObjects();
}

bool Array::containsObject(const Ref* object) const
{
    return indexOfObject(object) >= 0;
}

long Array::indexOfObject(const Ref* object) const
{
    for (size_t i = 0; i < m_data.size(); ++i)
        if (m_data[i] == object) return static_cast<long>(i);
    return -1;
}

void Array::addObject(Ref* object)
{
    if (!object) return;
    object->retain();
    m_data.push_back(object);
}

void Array::insertObject(Ref* object, size_t index)
{
    if (!object) return;
    object->retain();
    if (index >= m_data.size())
        m_data.push_back(object);
    else
        m_data.insert(m_data.begin() + static_cast<long>(index), object);
}

void Array::removeObject(Ref* object)
{
    long i = indexOfObject(object);
    if (i >= 0) removeObjectAtIndex(static_cast<size_t>(i));
}

void Array::removeObjectAtIndex(size_t index)
{
    if (index >= m_data.size()) return;
    // The pointer is copied out first because erase() overwrites or drops its slot, and the
    // release has to come last.
    Ref* obj = m_data[index];
    m_data.erase(m_data.begin() + static_cast<long>(index));
    obj->release();
}

void Array::removeLastObject()
{
    if (!m_data.empty()) removeObjectAtIndex(m_data.size() - 1);
}

void Array::removeAllObjects()
{
    // Swapping the contents out means an object destroyed by the loop sees an empty array, and
    // anything it adds is not released here.
    std::vector<Ref*> old;
    old.swap(m_data);
    // The swap gave the storage away, so the old capacity is reserved again for refilling without
    // reallocation.
    m_data.reserve(old.capacity());
    for (Ref* r : old) r->release();
}

Dictionary* Dictionary::create()
{
    return autoreleased(new Dictionary());
}

Dictionary::~Dictionary()
{
    removeAllObjects();
}

Ref* Dictionary::objectForKey(const std::string& key) const
{
    auto it = m_data.find(key);
    return it == m_data.end() ? nullptr : it->second;
}

void Dictionary::setObject(Ref* object, const std::string& key)
{
    if (!object) return;
    // Retaining before the old value is released keeps an object alive when it is set again under
    // its own key: its count goes 1, 2, 1 rather than reaching 0.
    object->retain();
    auto it = m_data.find(key);
    if (it == m_data.end()) {
        m_data.emplace(key, object);
        return;
    }
    Ref* old = it->second;
    it->second = object;
    old->release();
}

void Dictionary::removeObjectForKey(const std::string& key)
{
    auto it = m_data.find(key);
    if (it == m_data.end()) return;
    Ref* old = it->second;
    m_data.erase(it);
    old->release();
}

void Dictionary::removeAllObjects()
{
    std::map<std::string, Ref*> old;
    old.swap(m_data);
    for (auto& kv : old) kv.second->release();
}

std::vector<std::string> Dictionary::allKeys() const
{
    std::vector<std::string> keys;
    for (auto& kv : m_data) keys.push_back(kv.first);
    return keys;
}

} // namespace engine
