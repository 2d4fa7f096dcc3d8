// The blocks of destroyed elements, kept per size for the next element. An
// element is over a kilobyte, past the allocator's per-thread cache, so each
// new one otherwise takes the allocator's slow path (and often a merge of its
// freed small blocks); a kept block is also still in the processor's cache.
// Per thread, like reference counting; the sanitizer builds use the plain
// allocator, so they still see every use of a destroyed element.
#include <cstddef>
#include <new>

#include "Base/Element/BaseElement.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VIRETH_ELEMENT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VIRETH_ELEMENT_POOL 0
#endif
#endif
#ifndef VIRETH_ELEMENT_POOL
#define VIRETH_ELEMENT_POOL 1
#endif

#if VIRETH_ELEMENT_POOL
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

// Cleared when the thread's pool goes: an element destroyed later (at exit)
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

void* BaseElement::operator new(size_t size)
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

void BaseElement::operator delete(void* block, size_t size)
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
#else
void* BaseElement::operator new(size_t size)
{
    return ::operator new(size);
}

void BaseElement::operator delete(void* block, size_t)
{
    ::operator delete(block);
}
#endif
