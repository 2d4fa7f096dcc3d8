#include "ElementData.h"

ElementData::ElementData() = default;
ElementData::~ElementData() = default;

void ElementData::Load(const rapidjson::Value& json)
{
    readString(json, "c_name", c_name);
    readString(json, "i_name", i_name);
    readString(json, "class_type", class_type);
}
