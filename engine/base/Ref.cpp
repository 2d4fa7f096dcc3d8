/*
 * Keeps the reference count, weak handles and live total of Ref objects, and drains the pool of
 * deferred releases. The last release expires the weak handles and then deletes the object, whose
 * destructor runs the installed hooks. autorelease only queues the object; the matching release
 * comes when the pool is cleared.
 */
#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/WeakRef.h"

namespace engine {

namespace detail {
void releaseWeakBlock(WeakBlock* block)
{
    if (--block->holders == 0) delete block;
}
} // namespace detail

namespace {
unsigned int g_nextId = 1;
unsigned long g_liveCount = 0;
// The function-local static is built on the first call, so the hook is usable even while other
// globals are still being constructed.
Ref::DestructionHook& destructionHook()
{
    static Ref::DestructionHook hook;
    return hook;
}
Ref::DestructionHook& scriptReleaseHook()
{
    static Ref::DestructionHook hook;
    return hook;
}
} // namespace

Ref::Ref() : m_id(g_nextId++)
{
    ++g_liveCount;
}

Ref::~Ref()
{
    // Lets go of a block that a subclass destructor may have made after release() expired the
    // first one.
    expireWeakHandles();
    --g_liveCount;
    if (destructionHook()) destructionHook()(this);
    if (m_scriptBound && scriptReleaseHook()) scriptReleaseHook()(this);
}

unsigned long Ref::getLiveCount()
{
    return g_liveCount;
}

detail::WeakBlock* Ref::weakBlock() const
{
    if (!m_weakBlock) {
        m_weakBlock = new detail::WeakBlock();
        // A handle made while the object is being destroyed reads null at once.
        if (m_referenceCount == 0) m_weakBlock->alive = false;
    }
    return m_weakBlock;
}

void Ref::expireWeakHandles()
{
    detail::WeakBlock* block = m_weakBlock;
    if (!block) return;
    m_weakBlock = nullptr;
    block->alive = false;
    detail::releaseWeakBlock(block);
}

void Ref::retain()
{
    assert(m_referenceCount > 0);
    ++m_referenceCount;
}

void Ref::release()
{
    assert(m_referenceCount > 0);
    if (--m_referenceCount == 0) {
        // Done before the delete, so weak handles already read null while the subclass destructors
        // run.
        expireWeakHandles();
        delete this;
    }
}

Ref* Ref::autorelease()
{
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

void Ref::update(float) {}

void Ref::setDestructionHook(DestructionHook hook)
{
    destructionHook() = std::move(hook);
}

void Ref::setScriptReleaseHook(std::function<void(Ref*)> hook)
{
    scriptReleaseHook() = std::move(hook);
}

AutoreleasePool* AutoreleasePool::getInstance()
{
    static AutoreleasePool pool;
    return &pool;
}

// Takes over a reference without retaining, so an object added twice is released twice.
void AutoreleasePool::addObject(Ref* object)
{
    m_objects.push_back(object);
}

void AutoreleasePool::clear()
{
    m_clearing = true;
    // Releasing may autorelease more objects; they are drained here too.
    // The objects are scattered; asking for a few ahead hides the wait for
    // each one's count.
    constexpr size_t ahead = 8;
    // An index stays valid when a release appends and the vector moves its storage. With 10
    // objects, only i = 0 and 1 prefetch, reaching 8 and 9.
    size_t i = 0;
    while (i < m_objects.size()) {
        if (i + ahead < m_objects.size()) __builtin_prefetch(m_objects[i + ahead], 1);
        Ref* obj = m_objects[i];
        ++i;
        obj->release();
    }
    m_objects.clear();
    m_clearing = false;
}

bool AutoreleasePool::contains(const Ref* object) const
{
    for (Ref* o : m_objects)
        if (o == object) return true;
    return false;
}

} // namespace engine
