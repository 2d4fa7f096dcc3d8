#pragma once
// Weak handles to reference-counted objects.
//
// A WeakRef<T> names an object without keeping it alive. Reading it (`get`)
// gives the object while it lives and null from the moment its last
// reference is released (before any of its destructors run), so a holder
// never sees a dangling or half-destroyed object, even when a new object is
// later built at the same address.
//
// The object and its handles share one small block, made when the first
// handle to the object is made; objects that never get a handle carry only a
// null pointer. Game thread only, like reference counting itself.

#include <cstddef>
#include <type_traits>

#include "engine/base/Ref.h"

namespace engine {

namespace detail {
// Shared by an object and its handles: `alive` is cleared when the object
// goes; the block is freed when neither the object nor a handle holds it.
struct WeakBlock {
    bool alive = true;
    unsigned int holders = 1; // the object itself, plus one per handle
};
// Gives up one hold on the block and frees it with the last: the one place a
// block is freed, for the object and its handles alike. Out of line (in
// engine/base/Ref.cpp): inlined where two handles of one block go, the
// compiler cannot see that the first leaves the block held by the second, and
// reports the second's count as a use after free.
void releaseWeakBlock(WeakBlock* block);
} // namespace detail

template <typename T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* object) { attach(object); }
    WeakRef(const WeakRef& o) : m_block(o.m_block), m_object(o.m_object) { hold(); }
    WeakRef(WeakRef&& o) noexcept : m_block(o.m_block), m_object(o.m_object)
    {
        o.m_block = nullptr;
        o.m_object = nullptr;
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    WeakRef(const WeakRef<U>& o)
    {
        attach(o.get());
    }
    ~WeakRef() { drop(); }

    WeakRef& operator=(const WeakRef& o)
    {
        if (this != &o) {
            WeakRef copy(o);
            swap(copy);
        }
        return *this;
    }
    WeakRef& operator=(WeakRef&& o) noexcept
    {
        if (this != &o) {
            drop();
            m_block = o.m_block;
            m_object = o.m_object;
            o.m_block = nullptr;
            o.m_object = nullptr;
        }
        return *this;
    }
    WeakRef& operator=(T* object)
    {
        WeakRef other(object);
        swap(other);
        return *this;
    }
    WeakRef& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    // The object, or null once it is gone (or when the handle is empty).
    T* get() const { return (m_block && m_block->alive) ? m_object : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }

    // True when the handle named an object that is gone now.
    bool expired() const { return m_block && !m_block->alive; }
    void reset()
    {
        drop();
        m_block = nullptr;
        m_object = nullptr;
    }
    void swap(WeakRef& o) noexcept
    {
        std::swap(m_block, o.m_block);
        std::swap(m_object, o.m_object);
    }

    // Two handles are equal when they read the same object now (two handles
    // to gone objects are equal: both read null).
    friend bool operator==(const WeakRef& a, const WeakRef& b) { return a.get() == b.get(); }
    friend bool operator!=(const WeakRef& a, const WeakRef& b) { return a.get() != b.get(); }
    friend bool operator==(const WeakRef& a, const T* b) { return a.get() == b; }
    friend bool operator!=(const WeakRef& a, const T* b) { return a.get() != b; }

private:
    void attach(T* object)
    {
        // Checked here, not on the class, so a class may hold handles to itself.
        static_assert(std::is_base_of<Ref, T>::value, "WeakRef needs a Ref");
        if (!object) return;
        m_object = object;
        m_block = static_cast<const Ref*>(object)->weakBlock();
        hold();
    }
    void hold()
    {
        if (m_block) ++m_block->holders;
    }
    void drop()
    {
        if (m_block) detail::releaseWeakBlock(m_block);
    }

    detail::WeakBlock* m_block = nullptr;
    T* m_object = nullptr;
};

} // namespace engine
