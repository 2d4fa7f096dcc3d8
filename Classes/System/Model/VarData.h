#pragma once
// An observable server value: initial value, current value and listeners keyed
// by an integer owner. Assigning a different value calls every listener with
// the previous one. Game thread only.

#include <functional>
#include <unordered_map>
#include <utility>

template <class T>
class VarData {
public:
    using Listener = std::function<void(T)>;

    explicit VarData(T initial = T()) : initValue(initial), value(initial) {}

    VarData& operator=(T v) {
        T previous = value;
        value = std::move(v);
        if (value == previous) {
            return *this;
        }
        // Copy the table so a listener may add or remove listeners.
        auto listeners = m_listeners;
        for (auto& entry : listeners) {
            if (entry.second) {
                entry.second(previous);
            }
        }
        return *this;
    }

    operator const T&() const { return value; }

    void addListener(Listener fn, int key) { m_listeners[key] = std::move(fn); }
    void removeListener(int key) { m_listeners.erase(key); }
    size_t listenerCount() const { return m_listeners.size(); }

    void reset() {
        value = initValue;
        m_listeners.clear();
    }

    T initValue;
    T value;

private:
    std::unordered_map<int, Listener> m_listeners;
};
