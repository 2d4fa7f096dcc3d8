#pragma once
// A named, computed, bindable value of a view model. It stores nothing: every
// read calls the getter. The owning model calls notifyListener() when the
// inputs changed; the bound widgets then read the value again.
//
// Removing a listener empties its entry; a pass calls a copy of each stored
// callable, looked up again just before its call, so a listener may remove
// itself or another one (or add one) during notifyListener(). Game thread only.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

template <class T>
class ModelValue {
public:
    using Getter = std::function<T()>;
    using Listener = std::function<void()>;

    ModelValue() = default;
    explicit ModelValue(Getter getter) : m_getter(std::move(getter)) {}

    // The current value: the getter's result (the type's default without one).
    T get() const { return m_getter ? m_getter() : T(); }
    T operator()() const { return get(); }
    operator T() const { return get(); }

    void setGetter(Getter getter) { m_getter = std::move(getter); }

    // Stores fn under key, replacing an earlier one.
    void addListener(Listener fn, intptr_t key) { m_listeners[key] = std::move(fn); }
    // Empties the entry of that key; the entry stays.
    void removeListener(intptr_t key)
    {
        auto it = m_listeners.find(key);
        if (it != m_listeners.end()) it->second = nullptr;
    }

    void notifyListener()
    {
        std::vector<intptr_t> keys;
        keys.reserve(m_listeners.size());
        for (const auto& entry : m_listeners) keys.push_back(entry.first);
        for (intptr_t key : keys) {
            auto it = m_listeners.find(key);
            if (it == m_listeners.end() || !it->second) continue;
            Listener copy = it->second;
            copy();
        }
    }

    // True when some listener is set (a removed one is not).
    bool hasActiveListener() const
    {
        for (const auto& entry : m_listeners)
            if (entry.second) return true;
        return false;
    }
    size_t entryCount() const { return m_listeners.size(); }

private:
    Getter m_getter;
    std::unordered_map<intptr_t, Listener> m_listeners;
};
