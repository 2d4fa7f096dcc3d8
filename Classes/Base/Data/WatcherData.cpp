/*
 * Reads, writes, compares and copies watcher definitions. Plain values go through one shared field
 * table, while the nested action list is handled by hand in each operation. Loading also parses
 * the script texts and raises hasTimeScaleScript when one of them carries a time scale. The texts
 * are gone after parsing, so the written form has an empty script list for each action.
 */
#include "Base/Data/WatcherData.h"

#include "Base/Data/FieldTable.h"

namespace {

using fields::kNotCompared;
using W = WatcherData;

// The value fields in reading order; the number is the place in the written
// form, which isEqual compares except for the names ("reference" is neither
// written nor compared).
const fields::Field<WatcherData> kValueFields[] = {
    {"name", &W::name, 1, kNotCompared}, {"c_name", &W::c_name, 2, kNotCompared}, {"val_name", &W::val_name, 3},
    {"loop_cnt", &W::loop_cnt, 4},       {"val_offset", &W::val_offset, 5},       {"pause", &W::pause, 6},
    {"reference", &W::reference},
};

} // namespace

const fields::Table<WatcherData>& WatcherData::valueFields()
{
    // Built on the first call and shared by every watcher from then on.
    static const fields::Table<WatcherData> table(kValueFields);
    return table;
}

WatcherData::WatcherData() = default;
WatcherData::~WatcherData() = default;

void WatcherData::Load(const rapidjson::Value& json)
{
    valueFields().load(json, *this);

    const rapidjson::Value* list = member(json, "actions");
    // Without a non-empty array, actions keeps what it held before the load.
    if (!list || !list->IsArray() || list->Empty()) return;

    actions.assign(list->Size(), ActionData());
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const rapidjson::Value& entry = (*list)[i];
        ActionData& action = actions[i];
        readInt(entry, "val", action.val);
        // A count that cannot be read becomes 1, so only a 0 given in the data reaches the skip
        // below.
        if (!readInt(entry, "loop_cnt", action.loop_cnt)) action.loop_cnt = 1;
        // An entry with zero loops keeps its place and its val but gets no scripts.
        if (action.loop_cnt == 0) continue;

        const rapidjson::Value* scripts = member(entry, "scripts");
        if (!scripts || !scripts->IsArray()) continue;
        action.scripts.assign(scripts->Size(), Script());
        for (rapidjson::SizeType j = 0; j < scripts->Size(); ++j) {
            const rapidjson::Value& text = (*scripts)[j];
            if (!text.IsString()) continue;
            Script& script = action.scripts[j];
            // One parsed script with a time scale is enough to set the flag for the whole watcher.
            if (script.parse(std::string(text.GetString(), text.GetStringLength())) && script.timeScale)
                hasTimeScaleScript = true;
        }
    }
}

void WatcherData::ToJsonVal(rapidjson::Value& json, rapidjson::Document::AllocatorType& allocator) const
{
    using rapidjson::Value;
    // AddMember needs an object; one that is passed in keeps the members it already has.
    if (!json.IsObject()) json.SetObject();
    valueFields().write(*this, json, allocator);
    Value list(rapidjson::kArrayType);
    for (const ActionData& action : actions) {
        Value entry(rapidjson::kObjectType);
        entry.AddMember("val", action.val, allocator);
        entry.AddMember("loop_cnt", action.loop_cnt, allocator);
        // Script texts are not kept after parsing.
        entry.AddMember("scripts", Value(rapidjson::kArrayType), allocator);
        // PushBack moves entry into the list and leaves it null, so each pass builds a new one.
        list.PushBack(entry, allocator);
    }
    json.AddMember("actions", list, allocator);
}

bool WatcherData::isEqual(const WatcherData* other) const
{
    if (!other) return false;
    // Equal sizes are settled here, so the loop can index both lists with i.
    if (!valueFields().equal(*this, *other) || actions.size() != other->actions.size()) return false;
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
    valueFields().copy(other, *this);
    actions = other.actions;
    hasTimeScaleScript = other.hasTimeScaleScript;
}
