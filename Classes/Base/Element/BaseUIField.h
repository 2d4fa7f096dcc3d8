#pragma once
// The common base of the widget bindings a screen element owns (UIField,
// UIFieldModel). The screen deletes its bindings through the virtual
// destructor and keeps them in groups: addUIField writes the group, and
// clearing by group compares it.

class BaseUIField {
public:
    virtual ~BaseUIField() = default;

    // The owning screen's group of this binding; -1 until it is added.
    int group = -1;
};
