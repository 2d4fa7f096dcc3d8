/*
 * Routes touches and key clicks to registered delegates. A touch that begins is offered to the
 * handlers in priority order, and those that accept it record its id as claimed; moves, ends and
 * cancels then go only to claimants. The id map owns each Touch from its began until it ends or is
 * cancelled. Both dispatchers queue additions and removals made by callbacks and apply them, in
 * order, once the dispatch is over.
 */
#include "engine/base/Touch.h"

#include <algorithm>

namespace engine {

// The first call sets start, previous and current to the same point. A touch at (10, 10) that
// moves to (15, 12) then has previous and start (10, 10); later moves leave start alone.
void Touch::setTouchInfo(int id, const Vec2& location)
{
    m_id = id;
    m_previous = m_started ? m_location : location;
    m_location = location;
    if (!m_started) {
        m_start = location;
        m_started = true;
    }
}

TouchDispatcher::~TouchDispatcher()
{
    for (auto& kv : m_touches) kv.second->release();
}

// A delegate already listed keeps its old priority and swallow setting. upper_bound places a new
// handler after its equals: adding priority 0 to 0, 0, 5 inserts at index 2.
void TouchDispatcher::applyAdd(TouchDelegate* delegate, int priority, bool swallows)
{
    for (const Handler& h : m_handlers)
        if (h.delegate == delegate && !h.removed) return;
    Handler h{delegate, priority, swallows, ++m_order, {}, false};
    auto pos = std::upper_bound(m_handlers.begin(), m_handlers.end(), priority,
                                [](int p, const Handler& x) { return p < x.priority; });
    m_handlers.insert(pos, h);
}

void TouchDispatcher::applyRemove(TouchDelegate* delegate)
{
    m_handlers.erase(std::remove_if(m_handlers.begin(), m_handlers.end(),
                                    [delegate](const Handler& h) { return h.delegate == delegate; }),
                     m_handlers.end());
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches)
{
    if (!delegate) return;
    // Inserting now would shift the handlers under the dispatch loop, so the new delegate waits
    // and does not see the current event.
    if (m_dispatching)
        m_pending.push_back(Change{true, delegate, priority, swallowsTouches});
    else
        applyAdd(delegate, priority, swallowsTouches);
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate)
{
    if (!delegate) return;
    if (m_dispatching) {
        // Applied at the end of the dispatch; from now on it is not called.
        for (Handler& h : m_handlers)
            if (h.delegate == delegate) h.removed = true;
        m_pending.push_back(Change{false, delegate, 0, false});
    } else {
        applyRemove(delegate);
    }
}

void TouchDispatcher::removeAllDelegates()
{
    if (m_dispatching) {
        for (Handler& h : m_handlers) {
            h.removed = true;
            m_pending.push_back(Change{false, h.delegate, 0, false});
        }
    } else {
        m_handlers.clear();
    }
}

// Answers as if the queued changes were already applied: the last one for the delegate wins, so a
// remove followed by an add reads true.
bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const
{
    bool present = false;
    for (const Handler& h : m_handlers)
        if (h.delegate == delegate && !h.removed) present = true;
    for (const Change& c : m_pending)
        if (c.delegate == delegate) present = c.add;
    return present;
}

void TouchDispatcher::applyPending()
{
    // Works on a local copy of the queue; a moved-from vector has no promised contents, hence the
    // explicit clear.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (const Change& c : pending) {
        if (c.add)
            applyAdd(c.delegate, c.priority, c.swallows);
        else
            applyRemove(c.delegate);
    }
}

// Only a began passes create as true. Other phases get null for an unknown id and are dropped by
// the caller. The reference from new belongs to the map and is given back by finishTouch or the
// destructor.
Touch* TouchDispatcher::touchFor(int id, const Vec2& location, bool create)
{
    auto it = m_touches.find(id);
    if (it == m_touches.end()) {
        if (!create) return nullptr;
        Touch* t = new Touch();
        m_touches[id] = t;
        t->setTouchInfo(id, location);
        return t;
    }
    it->second->setTouchInfo(id, location);
    return it->second;
}

void TouchDispatcher::finishTouch(int id)
{
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    it->second->release();
    m_touches.erase(it);
}

void TouchDispatcher::touchBegan(int id, const Vec2& location)
{
    if (!m_dispatchEvents) return;
    // A began for an id still down restarts it.
    if (m_touches.count(id)) {
        // Old claims go first, or a handler that refuses the new touch would still receive its
        // moves.
        for (Handler& h : m_handlers)
            h.claimed.erase(std::remove(h.claimed.begin(), h.claimed.end(), id), h.claimed.end());
        finishTouch(id);
    }
    Touch* touch = touchFor(id, location, true);
    // Keeps the touch valid through the loop even if its map entry is released meanwhile.
    touch->retain();
    m_dispatching = true;
    for (size_t i = 0; i < m_handlers.size(); ++i) {
        Handler& h = m_handlers[i];
        if (h.removed) continue;
        TouchDelegate* d = h.delegate;
        bool swallows = h.swallows;
        if (d->onTouchBegan(touch)) {
            m_handlers[i].claimed.push_back(id);
            // Swallowing counts only for a handler that accepted. If A accepts without swallowing
            // and B accepts and swallows, C after them is never asked.
            if (swallows) break;
        }
    }
    m_dispatching = false;
    applyPending();
    touch->release();
}

void TouchDispatcher::dispatchFollowUp(int id, const Vec2& location, Phase phase)
{
    if (!m_dispatchEvents) return;
    Touch* touch = touchFor(id, location, false);
    if (!touch) return;
    touch->retain();
    m_dispatching = true;
    for (size_t i = 0; i < m_handlers.size(); ++i) {
        Handler& h = m_handlers[i];
        if (h.removed) continue;
        auto c = std::find(h.claimed.begin(), h.claimed.end(), id);
        if (c == h.claimed.end()) continue;
        TouchDelegate* d = h.delegate;
        bool swallows = h.swallows;
        // A finished touch loses its claim before the callback, while the iterator c is still
        // known to be valid.
        if (phase != Phase::Moved) h.claimed.erase(c);
        switch (phase) {
        case Phase::Moved: d->onTouchMoved(touch); break;
        case Phase::Ended: d->onTouchEnded(touch); break;
        case Phase::Cancelled: d->onTouchCancelled(touch); break;
        }
        if (swallows) break;
    }
    m_dispatching = false;
    if (phase != Phase::Moved) {
        // Handlers that were skipped or not reached may still list the id; a later touch reusing
        // it must not match an old claim.
        for (Handler& h : m_handlers)
            h.claimed.erase(std::remove(h.claimed.begin(), h.claimed.end(), id), h.claimed.end());
        finishTouch(id);
    }
    applyPending();
    touch->release();
}

void TouchDispatcher::touchMoved(int id, const Vec2& location)
{
    dispatchFollowUp(id, location, Phase::Moved);
}
void TouchDispatcher::touchEnded(int id, const Vec2& location)
{
    dispatchFollowUp(id, location, Phase::Ended);
}
void TouchDispatcher::touchCancelled(int id, const Vec2& location)
{
    dispatchFollowUp(id, location, Phase::Cancelled);
}

// ---- keypad ----

void KeypadDispatcher::apply(const Change& c)
{
    // Adding a listed delegate or removing an unlisted one changes nothing, so queued duplicates
    // are harmless.
    auto it = std::find(m_delegates.begin(), m_delegates.end(), c.delegate);
    if (c.add) {
        if (it == m_delegates.end()) m_delegates.push_back(c.delegate);
    } else if (it != m_delegates.end()) {
        m_delegates.erase(it);
    }
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate)
{
    if (!delegate) return;
    Change c{true, delegate};
    if (m_dispatching)
        m_pending.push_back(c);
    else
        apply(c);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate)
{
    if (!delegate) return;
    Change c{false, delegate};
    if (m_dispatching) {
        // Remembered apart from the queue, so a delegate removed and added again in one dispatch
        // is still skipped until the next.
        m_removedDuringDispatch.push_back(delegate);
        m_pending.push_back(c);
    } else {
        apply(c);
    }
}

bool KeypadDispatcher::hasDelegate(const KeypadDelegate* delegate) const
{
    bool present = std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
    for (const Change& c : m_pending)
        if (c.delegate == delegate) present = c.add;
    return present;
}

// Calls fn on each delegate in the order they were added, with no claiming or swallowing. A
// dispatch started from inside a callback is ignored.
template <typename Fn>
void KeypadDispatcher::dispatch(Fn fn)
{
    if (m_dispatching) return;
    m_dispatching = true;
    std::vector<KeypadDelegate*> snapshot(m_delegates);
    for (KeypadDelegate* d : snapshot) {
        // A delegate removed during this dispatch is not called again.
        if (std::find(m_removedDuringDispatch.begin(), m_removedDuringDispatch.end(), d) !=
            m_removedDuringDispatch.end())
            continue;
        fn(d);
    }
    m_dispatching = false;
    m_removedDuringDispatch.clear();
    auto pending = std::move(m_pending);
    m_pending.clear();
    // Runs after the flag is cleared and keeps the order of the requests, so the last add or
    // remove for a delegate decides.
    for (const Change& c : pending) apply(c);
}

void KeypadDispatcher::dispatchBackClicked()
{
    dispatch([](KeypadDelegate* d) { d->keyBackClicked(); });
}

void KeypadDispatcher::dispatchMenuClicked()
{
    dispatch([](KeypadDelegate* d) { d->keyMenuClicked(); });
}

} // namespace engine
