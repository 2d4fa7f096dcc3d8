#pragma once
// The run-time side of a watcher: an object an element owns (in its watcher
// list) that fires script lists when a watched integer of the element
// reaches its trigger values. This is the common base; the integer watcher
// builds on it.

#include <string>

#include "Base/Data/WatcherData.h"
#include "engine/base/Ref.h"

class BaseElement;

class WatcherInterface : public engine::Ref {
public:
    WatcherInterface() = default;
    ~WatcherInterface() override
    {
        if (m_data) m_data->release();
    }

    virtual void start(BaseElement* element)
    {
        m_element = element;
        m_stopped = false;
        m_paused = false;
    }
    virtual void stop(bool /*stopActions*/) { m_stopped = true; }
    virtual void pause() { m_paused = true; }
    virtual void resume() { m_paused = false; }
    virtual void runActions() {}
    virtual bool isWatching(const void* /*value*/) const { return false; }
    virtual const void* getWatchingValPtr() const { return nullptr; }
    virtual void setTimeScale(float scale) { m_timeScale = scale; }

    BaseElement* getElement() const { return m_element; }
    bool isStopped() const { return m_stopped; }
    bool isPaused() const { return m_paused; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    float getTimeScale() const { return m_timeScale; }
    WatcherData* getData() const { return m_data; }
    // Keeps a reference to the data, releasing any earlier one.
    void setData(WatcherData* data)
    {
        if (data == m_data) return;
        if (data) data->retain();
        if (m_data) m_data->release();
        m_data = data;
    }

protected:
    BaseElement* m_element = nullptr; // not retained: the element owns the watcher
    bool m_stopped = false;
    bool m_paused = false;
    std::string m_name;
    float m_timeScale = 1.0f;
    WatcherData* m_data = nullptr;
};
