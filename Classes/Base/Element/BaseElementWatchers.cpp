// Watcher operations of the element: adding watchers by value name and from
// watcher data, finding, starting, stopping, pausing and removing them, and
// the named values of the value actions.
#include "Base/Element/BaseElement.h"

#include <algorithm>

#include "Base/Data/ElementData.h"
#include "Base/Element/ElementFactory.h"
#include "Base/Element/Watcher.h"
#include "Base/Data/WatcherData.h"

template <typename T>
Watcher<T>* BaseElement::addWatch(const std::string& name, const T* value, T offset, int loopCount, bool paused)
{
    removeWatcher(name); // a watcher of the same name is replaced
    Watcher<T>* watcher = Watcher<T>::create(name, value, offset, loopCount);
    watcher->WatcherInterface::setTimeScale(getElementTimeScale());
    addWatcher(watcher);
    if (!paused) watcher->start(this);
    return watcher;
}

template Watcher<int>* BaseElement::addWatch<int>(const std::string&, const int*, int, int, bool);

WatcherInterface* BaseElement::addWatchByName(const std::string& name, const std::string& valueName, int offset,
                                              int loopCount, bool paused)
{
    if (valueName == "m_frames") {
        // Triggers count from now.
        WatcherInterface* watcher = addWatch<int>(name, &m_frames, offset + m_frames, loopCount, paused);
        if (!paused) m_framesWatched = true;
        return watcher;
    }
    if (valueName == "m_dead") {
        WatcherInterface* watcher = addWatch<int>(name, &m_dead, offset, loopCount, paused);
        if (!paused) m_deadWatched = true;
        return watcher;
    }
    return nullptr;
}

WatcherInterface* BaseElement::addWatchByData(WatcherData* data)
{
    if (!data) return nullptr;
    if (!data->getReference().empty()) {
        data = ElementFactory::getWatcherDataByCName(data->getReference());
        if (!data) return nullptr;
    }
    WatcherInterface* made = addWatchByName(data->name, data->val_name, data->val_offset, data->loop_cnt, data->pause);
    if (!made) return nullptr;
    // The entries go to the watcher just made (the first of that name), which
    // keeps the data their scripts live in; with no watcher made they are not
    // handed to an older watcher that would not keep it.
    made->setData(data);
    if (auto* watcher = dynamic_cast<Watcher<int>*>(made))
        for (const ActionData& entry : data->actions) watcher->addEntry(entry.val, &entry.scripts, entry.loop_cnt);
    return made;
}

void BaseElement::addDataWatchers(const ElementData* data)
{
    if (!data) return;
    for (WatcherData* watcher : data->watchers)
        if (watcher && !watcher->pause) addWatchByData(watcher);
}

WatcherInterface* BaseElement::getWatcher(const std::string& name, bool createFromData)
{
    if (m_watchers)
        for (WatcherInterface* w : *m_watchers)
            if (w->getName() == name) return w;
    if (!createFromData || !m_data) return nullptr;
    for (WatcherData* data : m_data->watchers)
        if (data && data->pause && data->name == name) return addWatchByData(data);
    return nullptr;
}

void BaseElement::startWatch(const std::string& name)
{
    WatcherInterface* watcher = getWatcher(name, true);
    if (!watcher) return;
    watcher->start(this);
    if (watcher->isWatching(&m_frames)) {
        // Counting starts again from the current frame.
        if (auto* frames = dynamic_cast<Watcher<int>*>(watcher)) frames->setOffset(m_frames);
        m_framesWatched = true;
    } else if (watcher->isWatching(&m_dead)) {
        m_deadWatched = true;
    }
}

void BaseElement::stopWatch(const std::string& name)
{
    if (WatcherInterface* watcher = getWatcher(name, false)) watcher->stop(true);
}

void BaseElement::pauseWatch(const std::string& name)
{
    if (WatcherInterface* watcher = getWatcher(name, false)) watcher->pause();
}

void BaseElement::resumeWatch(const std::string& name)
{
    if (WatcherInterface* watcher = getWatcher(name, false)) watcher->resume();
}

void BaseElement::removeWatcher(const std::string& name)
{
    if (!m_watchers) return;
    auto it = std::find_if(m_watchers->begin(), m_watchers->end(),
                           [&name](WatcherInterface* w) { return w->getName() == name; });
    if (it == m_watchers->end()) return;
    WatcherInterface* watcher = *it;
    m_watchers->erase(it);
    watcher->stop(true);
    watcher->release();
}

bool BaseElement::isWatcherActionRunning(const std::string&, int, int) const
{
    return false;
}

void BaseElement::setValue(const std::string&, int) {}

int BaseElement::getValue(const std::string&) const
{
    return 0;
}
