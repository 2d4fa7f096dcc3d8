#pragma once
// Value actions: change a named integer value of the element they run on, at
// once, through BaseElement::getValue / setValue. A target that is not an
// element is left alone.

#include <string>

#include "engine/actions/Action.h"

class CCValueBy : public engine::ActionInstant {
public:
    static CCValueBy* create(const std::string& name, int amount);
    bool init(const std::string& name, int amount);
    void update(float t) override;

protected:
    CCValueBy() = default;
    std::string m_name;
    int m_amount = 0;
};

// The amount is the value to set.
class CCValueTo : public CCValueBy {
public:
    static CCValueTo* create(const std::string& name, int value);
    void update(float t) override;

protected:
    CCValueTo() = default;
};
