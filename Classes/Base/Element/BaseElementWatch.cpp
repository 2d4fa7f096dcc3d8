// The element's watcher list. The list owns its watchers (one reference
// each); watchers are called from copies of the list, so a watcher may add
// or remove watchers while it runs.
#include "Base/Element/BaseElement.h"
#include "Base/Element/Watcher.h"
#include "Base/Element/WatcherInterface.h"
#include "engine/actions/Action.h"

#include <algorithm>

void BaseElement::addWatcher(WatcherInterface* watcher)
{
    if (!watcher) return;
    if (!m_watchers) m_watchers.reset(new std::vector<WatcherInterface*>());
    watcher->retain();
    m_watchers->push_back(watcher);
}

bool BaseElement::updateWatcherOfVal(const void* value)
{
    if (!m_watchers || m_watchers->empty()) return false;
    // A held copy, as a watcher's actions may add or remove watchers; an
    // element has a watcher or two (every dying bullet asks), so the copy
    // stays on the stack.
    constexpr size_t kOnStack = 4;
    WatcherInterface* onStack[kOnStack];
    std::vector<WatcherInterface*> large;
    const size_t count = m_watchers->size();
    WatcherInterface** watchers = onStack;
    if (count > kOnStack) {
        large = *m_watchers;
        watchers = large.data();
    } else {
        std::copy(m_watchers->begin(), m_watchers->end(), onStack);
    }
    for (size_t i = 0; i < count; ++i) watchers[i]->retain();
    bool ran = false;
    for (size_t i = 0; i < count; ++i) {
        WatcherInterface* w = watchers[i];
        if (w->isStopped() || !w->isWatching(value)) continue;
        w->runActions();
        ran = true;
    }
    for (size_t i = 0; i < count; ++i) watchers[i]->release();
    return ran;
}

bool BaseElement::isActionOfValDone(const int* watched, int value) const
{
    if (!m_watchers) return true;
    for (const WatcherInterface* watcher : *m_watchers) {
        if (!watcher->isWatching(watched)) continue;
        const auto* ints = dynamic_cast<const Watcher<int>*>(watcher);
        if (!ints) continue;
        for (const Watcher<int>::Entry& entry : ints->getEntries()) {
            if (entry.value + ints->getOffset() != value || !entry.action) continue;
            // Stopped before its end (the watcher stopped it), it has nothing left to do.
            if (!entry.action->isDone() && entry.action->getTarget()) return false;
        }
    }
    return true;
}
