#pragma once
// Definition of a watcher: the element value it watches ("m_frames",
// "m_dead", the stage's "m_waves"), from which offset, how many passes, whether
// it starts paused, and per trigger value the scripts to run.

#include "Base/Data/ConfData.h"
#include "Base/Data/FieldTable.h"
#include "Base/Data/Script.h"

#include <string>
#include <vector>

// One trigger entry: the value that fires it, its loop count and its scripts.
class ActionData {
public:
    ActionData() = default;
    ActionData(const ActionData&) = default;
    ActionData& operator=(const ActionData&) = default;

    int val = 0;
    int loop_cnt = 1;
    // One slot per script text; a text that did not parse keeps its slot
    // unparsed so the positions stay those of the texts.
    std::vector<Script> scripts;
};

class WatcherData : public ConfData {
public:
    WatcherData();
    ~WatcherData() override;

    void Load(const rapidjson::Value& json) override;
    virtual void ToJsonVal(rapidjson::Value& json, rapidjson::Document::AllocatorType& allocator) const;
    // Equal on the watched value, loops, offset, pause and, entry by entry,
    // "val", "loop_cnt" and the number of scripts; names are not compared.
    virtual bool isEqual(const WatcherData* other) const;

    // Copies every field of `other` (the element data's clone uses it).
    void copyFrom(const WatcherData& other);

    // The plain value fields; Load, copyFrom, ToJsonVal and isEqual walk it.
    static const fields::Table<WatcherData>& valueFields();

    const std::string& getName() const { return name; }
    const std::string& getCName() const { return c_name; }
    const std::string& getReference() const { return reference; }

    std::string name;
    std::string c_name;
    std::string reference;
    std::string val_name;
    int val_offset = 0;
    int loop_cnt = 1;
    bool pause = false;
    std::vector<ActionData> actions;

    bool hasTimeScaleScript = false;
};
