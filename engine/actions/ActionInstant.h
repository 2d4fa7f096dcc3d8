#pragma once
// Instant actions: each does its work in update(1) on its first step.

#include <functional>

#include "engine/actions/Action.h"

namespace engine {

class Node;

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
};

// Removes its target from its parent (with clean-up by default). The target
// is kept alive until the end of the frame.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

private:
    bool m_cleanup = true;
};

// Calls a function: a lambda, or a member of an object (retained until the
// action goes).
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);
    static CallFunc* create(Ref* target, RefMemberFunc selector);
    ~CallFunc() override;
    void update(float t) override;
    virtual void execute();

protected:
    std::function<void()> m_function;
    Ref* m_selectorTarget = nullptr;
    RefMemberFunc m_selector = nullptr;
};

using RefMemberFuncNode = void (Ref::*)(Node*);

// Calls a function with the target node.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);
    static CallFuncN* create(Ref* target, RefMemberFuncNode selector);
    void execute() override;

private:
    std::function<void(Node*)> m_functionN;
    RefMemberFuncNode m_selectorN = nullptr;
};

} // namespace engine
