#pragma once
// Definition of a watcher: the watched value, its passes and, per trigger
// value, the scripts to run.

#include "ConfData.h"

#include <string>

class WatcherData : public ConfData {
public:
    WatcherData();
    ~WatcherData() override;

    void Load(const rapidjson::Value& json) override;

    const std::string& getName() const { return name; }
    const std::string& getCName() const { return c_name; }

    std::string name;
    std::string c_name;
};
