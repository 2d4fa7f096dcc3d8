#pragma once
// The frame shared by the actions that bind an element to something else for
// as long as they run (attraction, position and stat syncs, finger follow,
// axis pin).
//
// Open-ended duration: with a negative duration the action runs until its
// own done flag is set; otherwise it is done when elapsed >= duration. Each
// step advances elapsed by the first-tick rule with whatever time is passed
// in. The element the action runs on is held through a weak handle, so an
// action that outlives its element reads none instead of a freed object.
//
// Listeners an action registers on elements are keyed by `listenerKey()` (the
// action's identity), so several actions on one element coexist and each
// removes only its own. Their callbacks reach the action through a weak
// handle too: a listener left behind never calls into a destroyed action.
// The "updated" listener (an element's event after each of its updates)
// calls the action's `onEvent(sender)`.

#include <cstdint>
#include <string>

#include "Base/Element/BaseElement.h"
#include "engine/actions/Action.h"
#include "engine/base/WeakRef.h"

class OpenEndedAction : public engine::ActionInterval {
public:
    bool isDone() const override { return m_duration < 0.0f ? m_done : m_elapsed >= m_duration; }

    BaseElement* getElement() const { return m_element.get(); }
    bool isDoneFlagSet() const { return m_done; }

protected:
    OpenEndedAction() = default;

    // The node the action starts on, when it is an element; none otherwise.
    BaseElement* bindElement(engine::Node* target)
    {
        m_element = dynamic_cast<BaseElement*>(target);
        return m_element.get();
    }
    intptr_t listenerKey() const { return reinterpret_cast<intptr_t>(this); }

    // Registers `self->onEvent(sender)` as the action's "updated" listener on
    // `element`, while the action lives.
    template <typename Self>
    static void listenToUpdates(Self* self, BaseElement* element)
    {
        element->setEventListener(
            kUpdatedEvent, whileAlive(self, [](Self* a, BaseElement* sender, const std::string&) { a->onEvent(sender); }),
            self->listenerKey());
    }
    // Removes the action's "updated" listener from `element`.
    void stopListeningToUpdates(BaseElement* element) const
    {
        element->setEventListener(kUpdatedEvent, BaseElement::EventCallback(), listenerKey());
    }

    // A callback that calls `fn(action, args...)` while the action lives and
    // does nothing once it is gone.
    template <typename Self, typename Fn>
    static auto whileAlive(Self* self, Fn fn)
    {
        engine::WeakRef<Self> weak(self);
        return [weak, fn](auto&&... args) {
            if (Self* action = weak.get()) fn(action, args...);
        };
    }

    static constexpr const char* kUpdatedEvent = "updated";

    engine::WeakRef<BaseElement> m_element;
    bool m_done = false;
};
