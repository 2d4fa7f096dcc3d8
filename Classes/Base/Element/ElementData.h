#pragma once
// Definition of an element: one object of an element-group file, or one entry
// of another record's "elements" list.

#include "ConfData.h"

#include <string>

class ElementData : public ConfData {
public:
    ElementData();
    ~ElementData() override;

    void Load(const rapidjson::Value& json) override;

    const std::string& getCName() const { return c_name; }
    const std::string& getIName() const { return i_name; }
    const std::string& getClassType() const { return class_type; }

    std::string c_name;
    std::string i_name;
    std::string class_type;
};
