#pragma once
// The game's own name-keyed observer list. Unlike the engine's notification
// centre, callbacks receive a text as well as the posted object. Game thread
// only.

#include "engine/base/Ref.h"

#include <functional>
#include <string>
#include <vector>

class NotificationObserver : public engine::Ref {
public:
    using Callback = std::function<void(engine::Ref* object, const std::string& name, const std::string& text)>;

    NotificationObserver(engine::Ref* target, Callback callback, const std::string& name);

    engine::Ref* getTarget() const { return m_target; }
    const std::string& getName() const { return m_name; }
    const Callback& getCallback() const { return m_callback; }
    void performCallback(engine::Ref* object, const std::string& name, const std::string& text);
    // Set when the centre drops the observer; a post in progress skips it.
    bool isRemoved() const { return m_removed; }
    void markRemoved() { m_removed = true; }

private:
    engine::Ref* m_target; // not retained
    Callback m_callback;
    std::string m_name;
    bool m_removed = false;
};

class NotificationCenter : public engine::Ref {
public:
    static NotificationCenter* getInstance();
    // Releases the singleton; the next getInstance makes a new one.
    static void purgeNotificationCenter();

    // Does nothing when the target already observes that name.
    void addObserver(engine::Ref* target, NotificationObserver::Callback callback, const std::string& name);
    bool observerExisted(engine::Ref* target, const std::string& name) const;
    // Removes the first observer of that target and name.
    void removeObserver(engine::Ref* target, const std::string& name);
    void removeAllObservers(engine::Ref* target);
    // Calls every observer of the name, in registration order. Callbacks may
    // add or remove observers: an observer removed during the post is not
    // called (its target may be gone); one added waits for the next post.
    void postNotification(const std::string& name, const std::string& text, engine::Ref* object);
    void postNotification(const std::string& name, const std::string& text);

    ~NotificationCenter() override;

private:
    NotificationCenter();
    std::vector<NotificationObserver*> m_observers; // each retained
};
