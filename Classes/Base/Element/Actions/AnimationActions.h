#pragma once
// Animation actions over the element's animation queue.
//
// CCAnimationPlay (instant): BaseElement::playAm(names), each name queued in
// order with the animation's own loop setting.
//
// CCAnimationPlaySync (duration 0; its own step and done test): plays the
// names one after another, each waiting for the one before. Start: index
// -1; on a node that is not an element the index is the name count (done at
// once). Each step: while the playing name is not finished
// (isAmPlayingDone), wait; otherwise advance and, when a name remains,
// playAm(name, 0). Done when the index has passed every name, so an empty
// list ends on its first step. Every start plays the list from its first name.

#include <string>
#include <vector>

#include "engine/actions/Action.h"

class BaseElement;

class CCAnimationPlay : public engine::ActionInstant {
public:
    static CCAnimationPlay* create(const std::vector<std::string>& names);
    void update(float t) override;
    const std::vector<std::string>& getNames() const { return m_names; }

protected:
    CCAnimationPlay() = default;
    std::vector<std::string> m_names;
};

class CCAnimationPlaySync : public engine::ActionInterval {
public:
    static CCAnimationPlaySync* create(const std::vector<std::string>& names);
    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    const std::vector<std::string>& getNames() const { return m_names; }
    int getIndex() const { return m_index; }

protected:
    CCAnimationPlaySync() = default;
    std::vector<std::string> m_names;
    BaseElement* m_element = nullptr; // the running target, not retained
    int m_index = -1;
};
