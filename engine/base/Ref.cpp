#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace engine {

namespace {
unsigned int g_nextId = 1;
Ref::DestructionHook& destructionHook() {
    static Ref::DestructionHook hook;
    return hook;
}
Ref::DestructionHook& scriptReleaseHook() {
    static Ref::DestructionHook hook;
    return hook;
}
} // namespace

Ref::Ref() : m_id(g_nextId++) {}

Ref::~Ref() {
    if (destructionHook()) destructionHook()(this);
    if (m_scriptBound && scriptReleaseHook()) scriptReleaseHook()(this);
}

void Ref::retain() {
    assert(m_referenceCount > 0);
    ++m_referenceCount;
}

void Ref::release() {
    assert(m_referenceCount > 0);
    if (--m_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

void Ref::update(float) {}

void Ref::setDestructionHook(DestructionHook hook) { destructionHook() = std::move(hook); }

void Ref::setScriptReleaseHook(std::function<void(Ref*)> hook) { scriptReleaseHook() = std::move(hook); }

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return &pool;
}

void AutoreleasePool::addObject(Ref* object) { m_objects.push_back(object); }

void AutoreleasePool::clear() {
    m_clearing = true;
    // Releasing may autorelease more objects; they are drained here too.
    size_t i = 0;
    while (i < m_objects.size()) {
        Ref* obj = m_objects[i];
        ++i;
        obj->release();
    }
    m_objects.clear();
    m_clearing = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    for (Ref* o : m_objects)
        if (o == object) return true;
    return false;
}

} // namespace engine
