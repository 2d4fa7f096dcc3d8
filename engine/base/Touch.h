#pragma once
// Touches, the targeted touch dispatcher and the keypad (back key) dispatcher.
//
// Points are in design-resolution coordinates (origin lower left), as the
// game's nodes use them; the host and tests inject them that way.
//
// Targeted dispatch: delegates are ordered by priority (lower first), equal
// priorities in registration order. A new touch is offered to each delegate's
// onTouchBegan in order; a delegate that answers true claims it, and when it
// swallows, later delegates never see the touch. Moved, ended and cancelled go
// to the claimers only, in the same order. Adding or removing delegates while
// a dispatch runs takes effect when that dispatch ends (the list is not
// touched during it); a delegate removed during a dispatch is not called
// again in it, an added one is first called in the next dispatch. Delegates
// are not retained: remove a delegate before it goes away.

#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace engine {

class Touch : public Ref {
public:
    Touch() = default;
    int getId() const { return m_id; }
    const Vec2& getLocation() const { return m_location; }
    const Vec2& getPreviousLocation() const { return m_previous; }
    const Vec2& getStartLocation() const { return m_start; }
    Vec2 getDelta() const { return m_location - m_previous; }

    void setTouchInfo(int id, const Vec2& location); // first call also sets the start

private:
    int m_id = 0;
    Vec2 m_location;
    Vec2 m_previous;
    Vec2 m_start;
    bool m_started = false;
};

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}
};

class TouchDispatcher {
public:
    TouchDispatcher() = default;
    ~TouchDispatcher();

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const TouchDelegate* delegate) const; // as the registration stands now
    void setDispatchEvents(bool dispatch) { m_dispatchEvents = dispatch; }
    bool isDispatchEvents() const { return m_dispatchEvents; }

    // Injection (host, tests): one touch at a time by id.
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);

    bool isDispatching() const { return m_dispatching; }

private:
    enum class Phase { Moved, Ended, Cancelled };
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        unsigned long long order;
        std::vector<int> claimed; // touch ids
        bool removed;
    };
    struct Change {
        bool add;
        TouchDelegate* delegate;
        int priority;
        bool swallows;
    };

    Touch* touchFor(int id, const Vec2& location, bool create);
    void finishTouch(int id);
    void dispatchFollowUp(int id, const Vec2& location, Phase phase);
    void applyAdd(TouchDelegate* delegate, int priority, bool swallows);
    void applyRemove(TouchDelegate* delegate);
    void applyPending();

    std::vector<Handler> m_handlers;
    std::vector<Change> m_pending;
    std::map<int, Touch*> m_touches; // retained
    unsigned long long m_order = 0;
    bool m_dispatching = false;
    bool m_dispatchEvents = true;
};

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

// The back and menu keys go to every delegate in registration order; changes
// during a dispatch take effect when it ends (a delegate removed during it is
// not called again in it).
class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool hasDelegate(const KeypadDelegate* delegate) const;
    void dispatchBackClicked();
    void dispatchMenuClicked();

private:
    struct Change {
        bool add;
        KeypadDelegate* delegate;
    };
    template <typename Fn>
    void dispatch(Fn fn);
    void apply(const Change& change);

    std::vector<KeypadDelegate*> m_delegates;
    std::vector<KeypadDelegate*> m_removedDuringDispatch;
    std::vector<Change> m_pending;
    bool m_dispatching = false;
};

} // namespace engine
