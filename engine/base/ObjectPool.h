#pragma once
// A free list of fixed-size cells carved from chunks, for the small records a
// manager makes and drops every frame (action and scheduler entries): no
// allocator call per record, and records made together sit together. Cells
// go back to the list they came from; the chunks live as long as the pool.
// Under the address or thread sanitizer every record is its own allocation,
// so a record used after it was dropped is still reported.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/base/Sanitizers.h"

namespace engine {
namespace detail {

template <typename T, size_t CellsPerChunk = 256>
class ObjectPool {
public:
    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    template <typename... Args>
    T* make(Args&&... args)
    {
#if ENGINE_PLAIN_ALLOC
        return new T(std::forward<Args>(args)...);
#else
        if (!m_free) grow();
        Cell* cell = m_free;
        m_free = cell->next;
        return new (cell->storage) T(std::forward<Args>(args)...);
#endif
    }

    void destroy(T* object)
    {
#if ENGINE_PLAIN_ALLOC
        delete object;
#else
        object->~T();
        Cell* cell = reinterpret_cast<Cell*>(object);
        cell->next = m_free;
        m_free = cell;
#endif
    }

private:
    union Cell {
        Cell* next;
        alignas(T) unsigned char storage[sizeof(T)];
    };

    void grow()
    {
        m_chunks.emplace_back(new Cell[CellsPerChunk]);
        Cell* chunk = m_chunks.back().get();
        // Hand the cells out in address order.
        for (size_t i = CellsPerChunk; i-- > 0;) {
            chunk[i].next = m_free;
            m_free = &chunk[i];
        }
    }

    std::vector<std::unique_ptr<Cell[]>> m_chunks;
    Cell* m_free = nullptr;
};

} // namespace detail
} // namespace engine
