#include "WatcherData.h"

WatcherData::WatcherData() = default;
WatcherData::~WatcherData() = default;

void WatcherData::Load(const rapidjson::Value& json)
{
    readString(json, "name", name);
    readString(json, "c_name", c_name);
}
