// Named events, the posted-event queue, on-remove listeners and the native
// listener record.
//
// Dispatch is safe against anything a callback does: the keys registered
// when the dispatch starts are taken first; each is looked up again just
// before its call (so a registration cleared meanwhile is not called) and its
// callback is copied before it runs (so it may replace or clear itself); the
// element is held for the length of the dispatch (so a callback may remove
// it). Registrations added during a dispatch are called from the next one.
#include "Base/Element/BaseElement.h"

namespace {

const char* const kUpdated = "updated";
const char* const kDead = "dead";
const char* const kRemoved = "removed";

} // namespace

void BaseElement::sendEvent(const std::string& name)
{
    if (!m_eventListeners) return;
    auto it = m_eventListeners->find(name);
    if (it == m_eventListeners->end() || it->second.empty()) return;
    std::vector<intptr_t> keys;
    keys.reserve(it->second.size());
    for (const auto& entry : it->second) keys.push_back(entry.first);

    retain();
    for (intptr_t key : keys) {
        if (!m_eventListeners) break;
        auto byName = m_eventListeners->find(name);
        if (byName == m_eventListeners->end()) break;
        auto byKey = byName->second.find(key);
        if (byKey == byName->second.end() || !byKey->second) continue;
        EventCallback callback = byKey->second;
        callback(this, name);
    }
    release();
}

void BaseElement::setEventListener(const std::string& name, const EventCallback& callback, intptr_t key)
{
    if (!m_eventListeners) {
        m_eventListeners.reset(new std::unordered_map<std::string, std::map<intptr_t, EventCallback>>());
        m_eventListeners->reserve(10);
    }
    auto& byKey = (*m_eventListeners)[name];
    // An empty callback is never called, so its entry is dropped rather than
    // kept: a target that many elements have aimed at keeps no trail of them.
    if (callback)
        byKey[key] = callback;
    else
        byKey.erase(key);

    int listened = byKey.empty() ? 0 : 1;
    if (name == kUpdated)
        m_updatedListened = listened;
    else if (name == kDead)
        m_deadListened = listened;
    else if (name == kRemoved)
        m_removedListened = listened;
}

bool BaseElement::isEventRegistered(const std::string& name) const
{
    if (!m_eventListeners) return false;
    auto it = m_eventListeners->find(name);
    if (it == m_eventListeners->end()) return false;
    for (const auto& entry : it->second)
        if (entry.second) return true;
    return false;
}

void BaseElement::postEvent(const std::string& name, int count)
{
    if (count <= 0) return;
    if (!m_eventQueue) m_eventQueue.reset(new std::deque<std::string>());
    for (int i = 0; i < count; ++i) m_eventQueue->push_back(name);
}

const std::deque<std::string>& BaseElement::getEventQueue() const
{
    static const std::deque<std::string> empty;
    return m_eventQueue ? *m_eventQueue : empty;
}

void BaseElement::setOnRemoveListener(const RemoveCallback& callback, intptr_t key)
{
    if (!m_removeListeners) m_removeListeners.reset(new std::map<intptr_t, RemoveCallback>());
    if (callback)
        (*m_removeListeners)[key] = callback;
    else
        m_removeListeners->erase(key);
}

bool BaseElement::hasOnRemoveListener(intptr_t key) const
{
    return m_removeListeners && m_removeListeners->count(key) > 0;
}

void BaseElement::runRemoveListeners()
{
    if (!m_removeListeners) return;
    std::vector<intptr_t> keys;
    keys.reserve(m_removeListeners->size());
    for (const auto& entry : *m_removeListeners) keys.push_back(entry.first);
    retain();
    for (intptr_t key : keys) {
        if (!m_removeListeners) break;
        auto it = m_removeListeners->find(key);
        if (it == m_removeListeners->end() || !it->second) continue;
        RemoveCallback callback = it->second;
        callback(this);
    }
    m_removeListeners.reset();
    release();
}

void BaseElement::setListener(const Listener& listener)
{
    if (!m_listener)
        m_listener.reset(new Listener(listener));
    else
        *m_listener = listener;
}

void BaseElement::clearListener()
{
    m_listener.reset();
}
