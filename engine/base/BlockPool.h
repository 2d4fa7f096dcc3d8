#pragma once
// Blocks of destroyed objects kept per size for the next object of that size,
// for the kinds made and destroyed by the hundred a frame (elements and their
// sprites). Those blocks are past the allocator's small fast caches, so each
// new one would otherwise take its slow path (often merging freed blocks
// first); a kept block is also still in the processor's cache.
//
// Sizes are kept in steps of 64 bytes up to 4 KB, at most 4,096 blocks a
// step; larger blocks go straight to the allocator. Per thread, like
// reference counting; a block given back after the thread's pool is gone (at
// exit) goes to the allocator. The sanitizer builds use the plain allocator,
// so they still see every use of a destroyed object.
//
// A class takes it with its own operator new and a sized operator delete:
//     static void* operator new(size_t size) { return engine::BlockPool::take(size); }
//     static void operator delete(void* block, size_t size) { engine::BlockPool::give(block, size); }

#include <cstddef>

namespace engine {

class BlockPool {
public:
    static void* take(size_t size);
    // `size` is the one asked of take() (a sized delete gives it back).
    static void give(void* block, size_t size);
    // Blocks kept now for objects of `size` bytes (tests).
    static size_t keptFor(size_t size);
};

} // namespace engine
