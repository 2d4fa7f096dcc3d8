#pragma once
// The base of the widget bindings (UIField, UIFieldModel): what the screen
// element that owns them needs to know. The screen deletes a binding through
// the virtual destructor and keeps it under a group id, written when it adds
// the binding and compared when it clears the bindings of one group.

class BaseUIField {
public:
    BaseUIField() = default;
    BaseUIField(const BaseUIField&) = delete;
    BaseUIField& operator=(const BaseUIField&) = delete;
    virtual ~BaseUIField() = default;

    int group = -1; // -1 until the owner adds the binding
};
