#include "engine/base/BlockPool.h"

#include <new>

#include "engine/base/Sanitizers.h"

namespace engine {

#if !ENGINE_PLAIN_ALLOC
namespace {

constexpr size_t kGrain = 64;          // sizes are kept in steps of this
constexpr size_t kClasses = 64;        // up to 4 KB; larger blocks are not kept
constexpr size_t kKeptPerClass = 4096; // about the most a battle has alive

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    FreeBlock* head[kClasses] = {};
    size_t count[kClasses] = {};
    ~Pool();
};

// Cleared when the thread's pool goes: a block given back later (at exit)
// goes straight back to the allocator.
thread_local bool t_open = false;
thread_local Pool t_pool;

Pool::~Pool()
{
    t_open = false;
    for (FreeBlock*& h : head)
        while (h) {
            FreeBlock* b = h;
            h = b->next;
            ::operator delete(b);
        }
}

size_t sizeClass(size_t size)
{
    return (size + kGrain - 1) / kGrain;
}

} // namespace

void* BlockPool::take(size_t size)
{
    const size_t c = sizeClass(size);
    if (c < kClasses) {
        if (!t_open) {
            (void)t_pool; // constructed on first use; its destructor closes it
            t_open = true;
        }
        if (FreeBlock* b = t_pool.head[c]) {
            t_pool.head[c] = b->next;
            --t_pool.count[c];
            return b;
        }
        return ::operator new(c* kGrain);
    }
    return ::operator new(size);
}

void BlockPool::give(void* block, size_t size)
{
    if (!block) return;
    const size_t c = sizeClass(size);
    if (c < kClasses && t_open && t_pool.count[c] < kKeptPerClass) {
        auto* b = static_cast<FreeBlock*>(block);
        b->next = t_pool.head[c];
        t_pool.head[c] = b;
        ++t_pool.count[c];
        return;
    }
    ::operator delete(block);
}

size_t BlockPool::keptFor(size_t size)
{
    const size_t c = sizeClass(size);
    return (c < kClasses && t_open) ? t_pool.count[c] : 0;
}
#else
void* BlockPool::take(size_t size)
{
    return ::operator new(size);
}

void BlockPool::give(void* block, size_t)
{
    ::operator delete(block);
}

size_t BlockPool::keptFor(size_t)
{
    return 0;
}
#endif

} // namespace engine
