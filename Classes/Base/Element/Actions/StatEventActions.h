#pragma once
// Stat, event and sound actions.
//
// The instant ones do their work in the progress update of their first step
// and are done at once, so a run of them inside a script container executes
// within one frame. The element-only ones act when the node they run on is an
// element and do nothing otherwise; the sounds play on any node.
//
// CCHpBy / CCHpTo change the hit points of the element they run on over a
// duration: start hp is read when they start, every step writes
// setHp(start + change x t) (which clamps and may kill). CCHpTo computes the
// change as destination - hp at start.

#include <string>

#include "Base/Element/Actions/MakeAction.h"
#include "engine/actions/Action.h"

class BaseElement;

// An instant action with one name argument.
class CCNamedInstant : public engine::ActionInstant {
public:
    const std::string& getName() const { return m_name; }

protected:
    CCNamedInstant() = default;
    template <typename T>
    static T* make(const std::string& name)
    {
        auto* action = new T();
        action->m_name = name;
        return engine::autoreleased(action);
    }
    BaseElement* element() const;
    std::string m_name;
};

// BaseElement::sendEvent(name).
class CCEventSend : public CCNamedInstant {
public:
    static CCEventSend* create(const std::string& event) { return make<CCEventSend>(event); }
    void update(float t) override;
};

// The element's startWatch(name).
class CCWatcherStart : public CCNamedInstant {
public:
    static CCWatcherStart* create(const std::string& watcher) { return make<CCWatcherStart>(watcher); }
    void update(float t) override;
};

// BaseElement::stopWatch(name).
class CCWatcherStop : public CCNamedInstant {
public:
    static CCWatcherStop* create(const std::string& watcher) { return make<CCWatcherStop>(watcher); }
    void update(float t) override;
};

// The element becomes the element kind of that data name; an unknown name is
// logged and changes nothing.
class CCTransformTo : public CCNamedInstant {
public:
    static CCTransformTo* create(const std::string& element) { return make<CCTransformTo>(element); }
    void update(float t) override;
};

// SoundMgr::playMusicFile(name), which plays nothing.
class CCBackgroudMusicPlay : public CCNamedInstant {
public:
    static CCBackgroudMusicPlay* create(const std::string& music) { return make<CCBackgroudMusicPlay>(music); }
    void update(float t) override;
};

// SoundMgr::playEffectFile(path): the effect "sfx/" + file name without
// folder and extension, unless muted.
class CCSoundEffectPlay : public CCNamedInstant {
public:
    static CCSoundEffectPlay* create(const std::string& path) { return make<CCSoundEffectPlay>(path); }
    void update(float t) override;
};

class CCHpBy : public engine::ActionInterval {
public:
    static CCHpBy* create(float duration, float change);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

    float getChange() const { return m_change; }

protected:
    CCHpBy() = default;
    float m_change = 0.0f;
    float m_startHp = 0.0f;
    BaseElement* m_element = nullptr; // the running target, not retained
};

class CCHpTo : public CCHpBy {
public:
    static CCHpTo* create(float duration, float destination);
    void startWithTarget(engine::Node* target) override;

protected:
    CCHpTo() = default;
    float m_destination = 0.0f;
};
