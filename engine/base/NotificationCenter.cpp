/*
 * Keeps observers in one list and calls those matching a posted name in list order. Removal only
 * marks entries; purge() erases them once no post is running, so callbacks can add or remove
 * observers without shifting the indexes a post is using.
 */
#include "engine/base/NotificationCenter.h"

#include <algorithm>
#include <memory>

namespace engine {

namespace {
std::unique_ptr<NotificationCenter>& instance()
{
    static std::unique_ptr<NotificationCenter> center;
    return center;
}
} // namespace

NotificationCenter* NotificationCenter::getInstance()
{
    if (!instance()) instance().reset(new NotificationCenter());
    return instance().get();
}

void NotificationCenter::destroyInstance()
{
    instance().reset();
}

void NotificationCenter::addObserver(void* observer, const std::string& name, std::function<void(Ref*)> cb)
{
    // A repeated registration keeps the first callback and drops the new one. Entries marked
    // removed do not count, so an observer can register again during a post.
    if (hasObserver(observer, name)) return;
    m_entries.push_back(Entry{observer, name, std::move(cb), false});
}

void NotificationCenter::addObserver(Ref* observer, RefMemberFuncRef selector, const std::string& name)
{
    if (!observer || !selector) return;
    // The lambda holds a plain pointer and no reference, so the observer must be removed before it
    // is destroyed.
    addObserver(observer, name, [observer, selector](Ref* obj) { (observer->*selector)(obj); });
}

void NotificationCenter::removeObserver(void* observer, const std::string& name)
{
    for (Entry& e : m_entries)
        if (e.observer == observer && e.name == name) e.removed = true;
    purge();
}

void NotificationCenter::removeAllObservers(void* observer)
{
    for (Entry& e : m_entries)
        if (e.observer == observer) e.removed = true;
    purge();
}

bool NotificationCenter::hasObserver(void* observer, const std::string& name) const
{
    for (const Entry& e : m_entries)
        if (!e.removed && e.observer == observer && e.name == name) return true;
    return false;
}

size_t NotificationCenter::getObserverCount() const
{
    size_t n = 0;
    for (const Entry& e : m_entries)
        if (!e.removed) ++n;
    return n;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object)
{
    ++m_posting;
    // Entries added by callbacks land past this count and wait for a later post.
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_entries[i].removed || m_entries[i].name != name) continue;
        auto cb = m_entries[i].callback; // the entry may move while the callback runs
        if (cb) cb(object);
    }
    --m_posting;
    purge();
}

void NotificationCenter::purge()
{
    // With nested posts the inner one leaves m_posting at 1, so only the outermost erases.
    if (m_posting > 0) return;
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.removed; }),
                    m_entries.end());
}

} // namespace engine
