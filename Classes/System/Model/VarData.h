#pragma once
// An observable server value: initial value, current value and listeners keyed
// by the registering owner (its address as an integer). Assigning a different
// value calls every listener with the previous one; the listener reads the new
// value from the VarData itself. Copyable: value, initial value and listener
// table are copied. Game thread only.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

template <class T>
class VarData {
public:
    using Listener = std::function<void(T)>;

    explicit VarData(T initial = T()) : initValue(initial), value(initial) {}

    VarData& operator=(T v)
    {
        T previous = value;
        value = std::move(v);
        if (value == previous) {
            return *this;
        }
        // A copy of the table, so a listener that adds or removes listeners
        // never disturbs the pass.
        auto listeners = m_listeners;
        for (auto& entry : listeners) {
            if (entry.second) {
                entry.second(previous);
            }
        }
        return *this;
    }

    operator const T&() const { return value; }

    // One listener per key; a second one under the same key replaces it.
    void addListener(Listener fn, intptr_t key) { m_listeners[key] = std::move(fn); }
    // Nothing happens when the key has no listener.
    void removeListener(intptr_t key) { m_listeners.erase(key); }
    size_t listenerCount() const { return m_listeners.size(); }
    bool hasListener(intptr_t key) const { return m_listeners.count(key) != 0; }

    // Back to the initial value without notification; every listener is removed.
    void reset()
    {
        value = initValue;
        m_listeners.clear();
    }

    T initValue;
    T value;

private:
    std::unordered_map<intptr_t, Listener> m_listeners;
};

// The listener key of an owner: its address.
template <class O>
inline intptr_t listenerKey(const O* owner)
{
    return reinterpret_cast<intptr_t>(owner);
}
