/*
 * Converts a watcher's definition between JSON and fields, and compares and copies definitions.
 * Load parses script texts into Script objects and keeps only those, so ToJsonVal writes each
 * trigger with an empty script list and its output cannot restore the scripts. Use copyFrom to
 * duplicate a definition with its scripts.
 */
#include "Base/Element/WatcherData.h"

WatcherData::WatcherData() = default;
WatcherData::~WatcherData() = default;

void WatcherData::Load(const rapidjson::Value& json)
{
    readString(json, "name", name);
    readString(json, "c_name", c_name);
    readString(json, "val_name", val_name);
    readInt(json, "loop_cnt", loop_cnt);
    readInt(json, "val_offset", val_offset);
    readBool(json, "pause", pause);
    readString(json, "reference", reference);

    const rapidjson::Value* list = member(json, "actions");
    // Returns before actions is touched, so entries already held stay as they are.
    if (!list || !list->IsArray() || list->Empty()) return;

    // Sized once, so the reference taken in each round stays valid and slot i matches JSON entry i
    // even when that entry is cut short below.
    actions.assign(list->Size(), ActionData());
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const rapidjson::Value& entry = (*list)[i];
        ActionData& action = actions[i];
        readInt(entry, "val", action.val);
        if (!readInt(entry, "loop_cnt", action.loop_cnt)) action.loop_cnt = 1;
        // A trigger with a count of 0 keeps its slot and value but gets no scripts.
        if (action.loop_cnt == 0) continue;

        const rapidjson::Value* scripts = member(entry, "scripts");
        if (!scripts || !scripts->IsArray()) continue;
        action.scripts.assign(scripts->Size(), Script());
        for (rapidjson::SizeType j = 0; j < scripts->Size(); ++j) {
            const rapidjson::Value& text = (*scripts)[j];
            // A text that is not a string leaves a default Script in its slot, so the size still
            // equals the JSON count.
            if (!text.IsString()) continue;
            Script& script = action.scripts[j];
            if (script.parse(std::string(text.GetString(), text.GetStringLength())) && script.timeScale)
                hasTimeScaleScript = true;
        }
    }
}

void WatcherData::ToJsonVal(rapidjson::Value& json, rapidjson::Document::AllocatorType& allocator) const
{
    using rapidjson::Value;
    if (!json.IsObject()) json.SetObject();
    // Passing the allocator makes rapidjson copy the text, so the JSON does not point into this
    // object.
    json.AddMember("name", Value(name.c_str(), allocator), allocator);
    json.AddMember("c_name", Value(c_name.c_str(), allocator), allocator);
    json.AddMember("val_name", Value(val_name.c_str(), allocator), allocator);
    json.AddMember("loop_cnt", loop_cnt, allocator);
    json.AddMember("val_offset", val_offset, allocator);
    json.AddMember("pause", pause, allocator);
    Value list(rapidjson::kArrayType);
    for (const ActionData& action : actions) {
        Value entry(rapidjson::kObjectType);
        entry.AddMember("val", action.val, allocator);
        entry.AddMember("loop_cnt", action.loop_cnt, allocator);
        // Script texts are not kept after parsing.
        entry.AddMember("scripts", Value(rapidjson::kArrayType), allocator);
        // PushBack moves the value and leaves entry null, which is why each round builds a new
        // one.
        list.PushBack(entry, allocator);
    }
    json.AddMember("actions", list, allocator);
}

// Names and reference are not compared, and scripts only by their number: two definitions with
// trigger 5 and two scripts each are equal whatever those scripts do. The order of the triggers
// matters.
bool WatcherData::isEqual(const WatcherData* other) const
{
    if (!other) return false;
    if (val_name != other->val_name || loop_cnt != other->loop_cnt || val_offset != other->val_offset ||
        pause != other->pause || actions.size() != other->actions.size())
        return false;
    for (size_t i = 0; i < actions.size(); ++i) {
        const ActionData& a = actions[i];
        const ActionData& b = other->actions[i];
        if (a.val != b.val || a.loop_cnt != b.loop_cnt || a.scripts.size() != b.scripts.size()) return false;
    }
    return true;
}

void WatcherData::copyFrom(const WatcherData& other)
{
    setIndex(other.getIndex());
    name = other.name;
    c_name = other.c_name;
    reference = other.reference;
    val_name = other.val_name;
    val_offset = other.val_offset;
    loop_cnt = other.loop_cnt;
    pause = other.pause;
    // Watcher entries point at the script lists in here, so copy before a running watcher refers
    // to this object.
    actions = other.actions;
    hasTimeScaleScript = other.hasTimeScaleScript;
}
