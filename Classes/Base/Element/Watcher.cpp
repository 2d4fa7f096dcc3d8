/*
 * Fires an element's script lists as a watched integer reaches their trigger values, and repeats
 * the list in passes. Entries are added first; each runActions call then reads the integer once,
 * walks the sorted entries, and builds and runs the actions of those that match. The end of a pass
 * is polled in the same call, so a waiting watcher moves on only when runActions is called again.
 * Scripts can call back into the watcher, so entries are reached by index and objects in use are
 * held by Keep.
 */
#include "Base/Element/Watcher.h"

#include <algorithm>

#include "Base/Element/Actions/ActionProtocols.h"
#include "Base/Element/BaseElement.h"
#include "engine/actions/Action.h"

namespace {
// Keeps a reference counted object alive for a scope.
struct Keep {
    explicit Keep(engine::Ref* r) : ref(r)
    {
        if (ref) ref->retain();
    }
    ~Keep()
    {
        if (ref) ref->release();
    }
    // A copy would release the same reference twice.
    Keep(const Keep&) = delete;
    Keep& operator=(const Keep&) = delete;
    engine::Ref* ref;
};

// An action counts as running while it has a target.
bool isRunning(const engine::Action* action)
{
    return action && action->getTarget();
}
} // namespace

// ---- Watcher<T> ----

template <typename T>
Watcher<T>* Watcher<T>::create(const std::string& name, const T* value, T offset, int loopCount)
{
    auto* watcher = new Watcher(name, value, offset, loopCount);
    watcher->autorelease();
    return watcher;
}

template <typename T>
Watcher<T>::Watcher(const std::string& name, const T* value, T offset, int loopCount)
    : m_value(value), m_offset(offset), m_loopCount(loopCount)
{
    setName(name);
}

template <typename T>
Watcher<T>::~Watcher()
{
    for (Entry& e : m_entries) engine::safeRelease(e.action);
}

template <typename T>
void Watcher<T>::addEntry(T value, const std::vector<Script>* scripts, int loopCount)
{
    m_entries.push_back(Entry{value, nullptr, scripts, loopCount});
    // Any value unlike the previous one marks the list, even a rising one: 5 then 5 does not, 5
    // then 8 does. The first entry has nothing to compare with.
    if (!m_needsSort && m_hasLastEntry && value != m_lastEntryValue) m_needsSort = true;
    m_hasLastEntry = true;
    m_lastEntryValue = value;
}

template <typename T>
void Watcher<T>::stopOnElement(engine::Action* action)
{
    if (isRunning(action) && m_element) m_element->stopAction(action);
}

template <typename T>
void Watcher<T>::runActions()
{
    if (!m_element || m_stopped) return;
    Keep self(this); // a script may remove or replace this watcher
    // The loop's early break and the use of the final entry as the end of a pass both depend on
    // ascending order.
    if (m_needsSort) {
        m_needsSort = false;
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const Entry& a, const Entry& b) { return a.value < b.value; });
    }
    // One copy serves the whole call, even if a script changes the integer meanwhile.
    const T v = *m_value;
    const size_t n = m_entries.size();
    for (size_t i = 0; i < n && i < m_entries.size(); ++i) {
        const T target = m_entries[i].value + m_offset;
        if (v < target) break;
        if (v != target) continue;
        if (!m_entries[i].action && m_entries[i].scripts && m_element) {
            engine::Action* built =
                m_element->createActionFromScripts(*m_entries[i].scripts, m_entries[i].loopCount, this, 0);
            // Building calls out to the element, which may have changed the list, so the index is
            // checked again before the action is stored.
            if (built && i < m_entries.size()) {
                built->retain();
                m_entries[i].action = built;
                // setTimeScale reaches running actions only, so a new one gets the current scale
                // here.
                if (auto* scaled = dynamic_cast<CCScaleTimeProtocal*>(built)) scaled->setTimeScale(m_timeScale);
            }
        }
        if (i + 1 == n) {
            // m_passesDone starts at 1 and so counts the current pass: a loop count of 3 waits
            // after two passes and stops in the third.
            if (m_passesDone < m_loopCount || m_loopCount < 0) {
                m_waitingForLast = true;
                if (!m_entries[i].action) m_lastFinished = true;
            } else {
                // Only the watcher stops; the last entry's action is still run below.
                stop(false);
            }
        }
        engine::Action* action = i < m_entries.size() ? m_entries[i].action : nullptr;
        if (action && m_element) {
            Keep keep(action);
            stopOnElement(action);
            m_element->runAction(action);
            // A paused watcher still fires, but the action is held right after its start.
            if (m_paused)
                if (auto* pausable = dynamic_cast<CCPauseProtocol*>(action)) pausable->setPaused(true);
        }
    }
    if (m_waitingForLast && !m_entries.empty()) {
        const engine::Action* last = m_entries.back().action;
        if (!m_lastFinished && last && last->isDone()) m_lastFinished = true;
        if (m_lastFinished) {
            m_waitingForLast = false;
            m_lastFinished = false;
            ++m_passesDone;
            // With offset 5 and triggers 10 and 30, firing is at 15 and 35. If the last action is
            // done at 40, the period is 35 and the triggers become 46 and 66, firing at 51 and 71.
            if (m_period == 0) m_period = static_cast<int>(v - m_offset);
            for (size_t i = 0; i < m_entries.size(); ++i) {
                m_entries[i].value += static_cast<T>(m_period + 1);
                stopOnElement(m_entries[i].action);
            }
        }
    }
}

template <typename T>
void Watcher<T>::stop(bool stopActions)
{
    // Set first, so a runActions call made while actions are being stopped returns at once.
    m_stopped = true;
    if (!stopActions) return;
    Keep self(this);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        engine::Action* action = m_entries[i].action;
        if (!isRunning(action)) continue;
        Keep keep(action);
        stopOnElement(action);
        action->stop();
    }
}

template <typename T>
template <typename Mixin, typename Fn>
void Watcher<T>::forRunning(Fn fn)
{
    for (Entry& e : m_entries)
        if (isRunning(e.action))
            if (auto* mixin = dynamic_cast<Mixin*>(e.action)) fn(*mixin);
}

template <typename T>
void Watcher<T>::pause()
{
    WatcherInterface::pause();
    forRunning<CCPauseProtocol>([](CCPauseProtocol& a) { a.setPaused(true); });
}

template <typename T>
void Watcher<T>::resume()
{
    WatcherInterface::resume();
    forRunning<CCPauseProtocol>([](CCPauseProtocol& a) { a.setPaused(false); });
}

template <typename T>
void Watcher<T>::setTimeScale(float scale)
{
    WatcherInterface::setTimeScale(scale);
    forRunning<CCScaleTimeProtocal>([scale](CCScaleTimeProtocal& a) { a.setTimeScale(scale); });
}

// The template bodies are in this source file, so a watcher of another type needs its own
// instantiation here.
template class Watcher<int>;
