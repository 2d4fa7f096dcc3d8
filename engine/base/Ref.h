#pragma once
// Intrusive reference counting.
//
// An object starts with count 1, owned by its creator. `release` deletes it at
// 0. `autorelease` hands one reference to the one autorelease pool, which
// releases it when the frame ends (Director::stepFrame drains the pool last).
// The usual `create()` pattern is: new, init, autorelease (the helpers in
// engine/base/MakeAutoreleased.h), so a fresh object has count 1 with one
// pending pool release; whoever keeps it retains it.

#include <cstdint>
#include <functional>

namespace engine {

namespace detail {
struct WeakBlock;
} // namespace detail
class Scheduler;

class Ref {
public:
    void retain();
    void release();     // deletes at 0
    Ref* autorelease(); // adds to the per-frame pool (drained at the end of stepFrame)
    unsigned int getReferenceCount() const { return m_referenceCount; }

    // Process-unique id, increasing in creation order.
    unsigned int getId() const { return m_id; }

    // Objects handed to the scripts are marked (LuaStack::pushObject does it);
    // only marked objects reach the script-release hook when they die, so an
    // object the scripts never saw costs nothing more to destroy.
    void markScriptBound() { m_scriptBound = true; }
    bool isScriptBound() const { return m_scriptBound; }
    // Called from the destructor of every marked object (the script host
    // installs it to drop the object from the scripts' map).
    static void setScriptReleaseHook(std::function<void(Ref*)> hook);

    virtual void update(float dt); // called by Scheduler::scheduleUpdate
    virtual ~Ref();

    // Called from every Ref's destructor (after the subclasses are gone) with
    // the dying object; the script host uses it to forget its wrappers.
    using DestructionHook = std::function<void(Ref*)>;
    static void setDestructionHook(DestructionHook hook);

    // Number of Refs alive in the process (tests compare it with a baseline).
    static unsigned long getLiveCount();

    // The block shared with this object's weak handles (engine/base/WeakRef.h),
    // made on first use.
    detail::WeakBlock* weakBlock() const;

protected:
    Ref();

private:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    // Clears this object's weak handles; runs when the last reference goes,
    // before the destructors, and again (doing nothing) from ~Ref.
    void expireWeakHandles();

    friend class Scheduler;

    bool m_scriptBound = false;
    unsigned int m_referenceCount = 1;
    unsigned int m_id = 0;
    // The number of this object's state in the first scheduler that
    // scheduled it (0: none); only schedulers read it (see Scheduler).
    uint32_t m_schedulerState = 0;
    mutable detail::WeakBlock* m_weakBlock = nullptr;
};

// Member-function pointers of Ref-derived targets, as held by callbacks.
using RefMemberFunc = void (Ref::*)();
using RefMemberFuncFloat = void (Ref::*)(float);
using RefMemberFuncRef = void (Ref::*)(Ref*);

// Release `p` when not null and clear it.
template <typename T>
inline void safeRelease(T*& p)
{
    if (p) {
        T* q = p;
        p = nullptr;
        q->release();
    }
}

// Store `value` in `slot`, retaining the new value before releasing the old.
template <typename T>
inline void assignRetained(T*& slot, T* value)
{
    if (slot == value) return;
    if (value) value->retain();
    T* old = slot;
    slot = value;
    if (old) old->release();
}

} // namespace engine
