// The element's watcher list. The list owns its watchers (one reference
// each); watchers are called from copies of the list, so a watcher may add
// or remove watchers while it runs.
#include "Base/Element/BaseElement.h"
#include "Base/Element/WatcherInterface.h"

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
    std::vector<WatcherInterface*> watchers(*m_watchers);
    for (WatcherInterface* w : watchers) w->retain();
    bool ran = false;
    for (WatcherInterface* w : watchers) {
        if (w->isStopped() || !w->isWatching(value)) continue;
        w->runActions();
        ran = true;
    }
    for (WatcherInterface* w : watchers) w->release();
    return ran;
}
