#pragma once
// The one place where an element's record class and native class are chosen.

#include <string>

class ElementData;

class ElementFactory {
public:
    // A new, empty record of the class registered for the class type.
    static ElementData* newElementData(const std::string& classType);
};
