#pragma once
// Shared by the attraction, sync, constraint and spawn tests: actions built
// from script text on an element, and a probe class whose death flag a test
// can set without removing the element.

#include <string>

#include "Base/Element/BaseElement.h"
#include "Base/Data/Script.h"
#include "support/ElementFixture.h"

class Probe : public BaseElement {
public:
    void markDead() { m_dead = 1; }
};

class AttractTest : public ElementTest {
protected:
    // The action a script call builds on the element (none when it builds nothing).
    static engine::Action* build(BaseElement* element, const std::string& text)
    {
        Exp call;
        EXPECT_TRUE(call.parse(text)) << text;
        return element->createActionFromExp(call);
    }
    // Builds and runs it on the element.
    template <typename T = engine::Action>
    static T* run(BaseElement* element, const std::string& text)
    {
        engine::Action* action = build(element, text);
        EXPECT_NE(action, nullptr) << text;
        if (!action) return nullptr;
        element->runAction(action);
        auto* typed = dynamic_cast<T*>(action);
        EXPECT_NE(typed, nullptr) << text;
        return typed;
    }
};
