// Element and watcher group registries of GameData: the group lists, lazy
// loading of a group's records, look-ups by full name and the editing
// operations used by tools.

#include "Base/Data/Tables/GameData.h"

#include "engine/platform/Log.h"

#include "Base/Data/ElementData.h"
#include "Base/Data/Param.h"
#include "Base/Data/WatcherData.h"

#include <algorithm>

namespace {

// Reads "groupname" and "shortname" of a group-list entry; false when the
// entry lacks either.
bool readGroupEntry(const rapidjson::Value& entry, std::string& name, std::string& shortname)
{
    // The second read is skipped when the first fails, so on false the outputs may be half filled;
    // both loaders declare fresh strings for each entry and drop them on failure.
    return ConfData::readString(entry, "groupname", name) && ConfData::readString(entry, "shortname", shortname);
}

// Picks the concrete class from the record's own "class_type" before anything else of it is
// loaded. The result is checked for null by the callers, which then skip the entry or give up the
// edit.
ElementData* newElement(const rapidjson::Value& object)
{
    std::string classType;
    ConfData::readString(object, "class_type", classType);
    return ElementData::newElementData(classType);
}

// Ignores "class_type": groups handed over as an array by addElementGroup and reloadElementGroup
// hold plain ElementData objects, while groups read from file go through newElement. The unused
// parameter keeps the signature loadRecords expects.
ElementData* newPlainElement(const rapidjson::Value&)
{
    return new ElementData();
}
WatcherData* newWatcher(const rapidjson::Value&)
{
    return new WatcherData();
}

// Appends one record per element of `array`, made by `make`, numbered by its
// position in the array and loaded from it.
template <class R>
void loadRecords(const rapidjson::Value& array, std::vector<R*>& out, R* (*make)(const rapidjson::Value&))
{
    // Callers check IsArray first; Size and operator[] on any other JSON value would trip a
    // rapidjson assertion.
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
        R* data = make(array[i]);
        // A skipped entry still uses up its number. If the second of three entries yields null,
        // the vector holds two records with indexes 0 and 2, so an index is the position in the
        // JSON array and not always the position in the vector.
        if (!data) continue;
        data->setIndex(static_cast<int>(i));
        data->Load(array[i]);
        out.push_back(data);
    }
}

// The vectors hold raw pointers, so clearing or destroying one frees no record; the release has to
// come first. The vector object itself survives, empty.
template <class R>
void releaseAll(std::vector<R*>& records)
{
    for (R* r : records)
        if (r) r->release();
    records.clear();
}

void appendGroupEntry(rapidjson::Document& doc, const std::string& name, const std::string& shortname)
{
    // PushBack needs an array, and the document is null when no list was loaded. Any other
    // non-array content is replaced by an empty array here.
    if (!doc.IsArray()) doc.SetArray();
    auto& alloc = doc.GetAllocator();
    rapidjson::Value entry(rapidjson::kObjectType);
    // Passing the allocator makes rapidjson copy the text, so the kept document does not point
    // into the caller's strings.
    entry.AddMember("groupname", rapidjson::Value(name.c_str(), alloc), alloc);
    entry.AddMember("shortname", rapidjson::Value(shortname.c_str(), alloc), alloc);
    doc.PushBack(entry, alloc);
}

} // namespace

// ---------------------------------------------------------------- elements

void GameData::loadElementGroup(const char* file)
{
    // Must run before m_elemGroups is cleared: destroying a group frees its vector but not the
    // records the vector points to.
    clearElementGroupData();
    m_elemGroups.clear();
    m_elemGroupNames.clear();
    m_elemFileNames.clear();
    m_elemGroupDoc.SetNull();

    // The two-argument overload is used because this document is kept as a member; the in-place
    // one would also need its text buffer kept alive.
    if (!readJsonFile(file, m_elemGroupDoc)) return;
    if (!m_elemGroupDoc.IsArray()) {
        engine::logError("GameData: %s is not a JSON array; no element groups", file);
        return;
    }
    for (const auto& entry : m_elemGroupDoc.GetArray()) {
        std::string name, shortname;
        if (!readGroupEntry(entry, name, shortname)) {
            engine::logError("GameData: %s: skipped an entry without \"groupname\" and \"shortname\"", file);
            continue;
        }
        auto info = std::make_unique<ElemGroupInfo>();
        info->name = name;
        info->file = groupFileName(shortname);
        // The three lists grow together, so index i means the same group in each of them;
        // addElementGroup keeps this too.
        m_elemGroupNames.push_back(info->name);
        m_elemFileNames.push_back(info->file);
        m_elemGroups.push_back(std::move(info));
    }
}

void GameData::loadElementGroupData(ElemGroupInfo* info)
{
    // A non-null vector means loaded, even when it is empty, so repeated calls cost nothing.
    if (!info || info->elements) return;
    // Created before the file is read, so a missing or malformed file leaves an empty group that
    // is not read again on every look-up, and callers can rely on a non-null vector afterwards.
    info->elements = std::make_unique<std::vector<ElementData*>>();
    // Declared before the document because locals are destroyed in reverse order and the parsed
    // values point into this buffer.
    std::string text;
    rapidjson::Document doc;
    if (!readJsonFile(info->file, doc, text)) return;
    if (!doc.IsArray()) {
        engine::logError("GameData: %s is not a JSON array; the group stays empty", info->file.c_str());
        return;
    }
    loadRecords(doc, *info->elements, newElement);
}

// Searches in list order and loads the match on the way out, so callers get a group with its
// records present. If a name is listed twice, the first entry is the one found.
GameData::ElemGroupInfo* GameData::getElementGroup(const std::string& group)
{
    for (auto& info : m_elemGroups) {
        if (info->name != group) continue;
        loadElementGroupData(info.get());
        return info.get();
    }
    return nullptr;
}

// The vector stays owned by the registry. clearElementGroupData destroys it, so the pointer must
// not be kept across a clear or reload of the lists.
std::vector<ElementData*>* GameData::getElements(const std::string& group)
{
    ElemGroupInfo* info = getElementGroup(group);
    return info ? info->elements.get() : nullptr;
}

ElementData* GameData::getElementDataByCName(const std::string& cname)
{
    return getElementDataByCName(cname, CName::groupOf(cname));
}

// The name is compared with the whole c_name, group part included; the group argument just selects
// which records to search. The first match in file order wins.
ElementData* GameData::getElementDataByCName(const std::string& name, const std::string& group)
{
    std::vector<ElementData*>* records = getElements(group);
    if (!records) return nullptr;
    for (ElementData* data : *records)
        if (data->c_name == name) return data;
    return nullptr;
}

std::vector<ElementData*> GameData::getElementDataByContactGroup(int contactGroup)
{
    std::vector<ElementData*> found;
    for (auto& info : m_elemGroups) {
        // Loads whatever is still unloaded, so the first call can read the file of every group.
        // The loop below depends on the non-null vector this leaves behind.
        loadElementGroupData(info.get());
        for (ElementData* data : *info->elements)
            if (data->contact_group == contactGroup) found.push_back(data);
    }
    return found;
}

// Drops the records but keeps the groups registered, so the next look-up reads the file again.
// Edits held only in memory are lost, and record pointers handed out earlier must not be used
// afterwards.
void GameData::clearElementGroupData()
{
    for (auto& info : m_elemGroups) {
        if (!info->elements) continue;
        releaseAll(*info->elements);
        info->elements.reset();
    }
}

// Records of both registries go before either list is read again. Groups added at run time
// disappear unless the list files name them.
void GameData::reloadElementData()
{
    clearElementGroupData();
    clearWatcherGroupData();
    loadElementGroup("newData/data_elementgroup.json");
    loadWatcherGroup("newData/data_watchergroup.json");
}

std::string GameData::getElementFileName(const std::string& group) const
{
    for (const auto& info : m_elemGroups)
        if (info->name == group) return info->file;
    return "";
}

void GameData::addElementGroup(const std::string& name, const std::string& shortname, const rapidjson::Value& array)
{
    auto info = std::make_unique<ElemGroupInfo>();
    info->name = name;
    info->file = groupFileName(shortname);
    // Set even when the input is not an array, which marks the group as loaded and keeps look-ups
    // from going to its file.
    info->elements = std::make_unique<std::vector<ElementData*>>();
    if (array.IsArray()) loadRecords(array, *info->elements, newPlainElement);
    m_elemGroupNames.push_back(info->name);
    m_elemFileNames.push_back(info->file);
    m_elemGroups.push_back(std::move(info));
    appendGroupEntry(m_elemGroupDoc, name, shortname);
}

// Refills the existing vector instead of replacing it, so a pointer from getElements stays valid
// while the old records do not. A non-array value empties the group; an unknown name changes
// nothing.
void GameData::reloadElementGroup(const std::string& name, const rapidjson::Value& array)
{
    for (auto& info : m_elemGroups) {
        if (info->name != name) continue;
        if (info->elements)
            releaseAll(*info->elements);
        else
            info->elements = std::make_unique<std::vector<ElementData*>>();
        if (array.IsArray()) loadRecords(array, *info->elements, newPlainElement);
        return;
    }
}

ElementData* GameData::appendElement(const std::string& group, const rapidjson::Value& object)
{
    // Loads the group from its file first, so the new record lands behind the stored ones.
    std::vector<ElementData*>* records = getElements(group);
    if (!records) return nullptr;
    ElementData* data = newElement(object);
    if (!data) return nullptr;
    data->Load(object);
    // Taken before the push, so the size is the new 0-based position: the fourth record gets 3.
    data->setIndex(static_cast<int>(records->size()));
    records->push_back(data);
    return data;
}

ElementData* GameData::updateElement(const std::string& group, ElementData* record, const rapidjson::Value& object)
{
    std::vector<ElementData*>* records = getElements(group);
    if (!records || !record) return nullptr;
    // Confirms that the record belongs to this group before it is released.
    auto it = std::find(records->begin(), records->end(), record);
    if (it == records->end()) return nullptr;
    // The replacement is complete before the old record is let go, so a failure here leaves the
    // group unchanged.
    ElementData* data = newElement(object);
    if (!data) return nullptr;
    data->Load(object);
    data->setIndex(static_cast<int>(it - records->begin()));
    // The caller's old pointer is finished from here on; the returned one takes its place at the
    // same position.
    record->release();
    *it = data;
    return data;
}

void GameData::removeElement(const std::string& group, ElementData* record)
{
    std::vector<ElementData*>* records = getElements(group);
    if (!records || !record) return;
    auto it = std::find(records->begin(), records->end(), record);
    if (it == records->end()) return;
    // Erased before the release so the vector does not hold a released pointer. The records behind
    // it move up but keep their index values.
    records->erase(it);
    record->release();
}

// ---------------------------------------------------------------- watchers

void GameData::loadWatcherGroup(const char* file)
{
    // As with elements, records are released while the map still reaches them.
    clearWatcherGroupData();
    m_watcherFiles.clear();
    m_watcherGroups.clear();
    m_watcherGroupNames.clear();
    m_watcherFileNames.clear();
    m_watcherGroupDoc.SetNull();

    if (!readJsonFile(file, m_watcherGroupDoc)) return;
    if (!m_watcherGroupDoc.IsArray()) {
        engine::logError("GameData: %s is not a JSON array; no watcher groups", file);
        return;
    }
    for (const auto& entry : m_watcherGroupDoc.GetArray()) {
        std::string name, shortname;
        if (!readGroupEntry(entry, name, shortname)) {
            engine::logError("GameData: %s: skipped an entry without \"groupname\" and \"shortname\"", file);
            continue;
        }
        std::string groupFile = groupFileName(shortname);
        // A repeated name keeps the last file and is listed twice.
        m_watcherFiles[name] = groupFile;
        // Creates a null slot, meaning known but not loaded. reloadWatcherGroup finds the group
        // through this key.
        m_watcherGroups[name].reset();
        m_watcherGroupNames.push_back(name);
        m_watcherFileNames.push_back(groupFile);
    }
}

std::vector<WatcherData*>* GameData::loadWatcherGroupData(const std::string& group)
{
    // Indexing adds a slot for an unknown name as well, so the result is never null; such a group
    // is simply empty.
    auto& slot = m_watcherGroups[group];
    if (slot) return slot.get();
    slot = std::make_unique<std::vector<WatcherData*>>();
    std::string file = getWatcherFileName(group);
    if (file.empty()) return slot.get(); // a group the list does not know
    std::string text;
    rapidjson::Document doc;
    if (!readJsonFile(file, doc, text)) return slot.get();
    if (!doc.IsArray()) {
        engine::logError("GameData: %s is not a JSON array; the group stays empty", file.c_str());
        return slot.get();
    }
    loadRecords(doc, *slot, newWatcher);
    return slot.get();
}

WatcherData* GameData::getWatcherDataByCName(const std::string& cname)
{
    // Needs no null check, unlike the element version, because an unknown group yields an empty
    // vector.
    std::vector<WatcherData*>* records = loadWatcherGroupData(CName::groupOf(cname));
    for (WatcherData* data : *records)
        if (data->c_name == cname) return data;
    return nullptr;
}

void GameData::clearWatcherGroupData()
{
    for (auto& entry : m_watcherGroups) {
        if (!entry.second) continue;
        releaseAll(*entry.second);
        entry.second.reset();
    }
}

std::string GameData::getWatcherFileName(const std::string& group) const
{
    auto it = m_watcherFiles.find(group);
    return it == m_watcherFiles.end() ? std::string() : it->second;
}

void GameData::addWatcherGroup(const std::string& name, const std::string& shortname, const rapidjson::Value& array)
{
    std::string file = groupFileName(shortname);
    auto records = std::make_unique<std::vector<WatcherData*>>();
    if (array.IsArray()) loadRecords(array, *records, newWatcher);
    auto& slot = m_watcherGroups[name];
    // Watcher groups are keyed by name, so adding an existing name replaces its records; they are
    // released first because the assignment below frees just the old vector.
    if (slot) releaseAll(*slot);
    slot = std::move(records);
    m_watcherFiles[name] = file;
    m_watcherGroupNames.push_back(name);
    m_watcherFileNames.push_back(file);
    appendGroupEntry(m_watcherGroupDoc, name, shortname);
}

void GameData::reloadWatcherGroup(const std::string& name, const rapidjson::Value& array)
{
    auto it = m_watcherGroups.find(name);
    if (it == m_watcherGroups.end()) return;
    if (it->second)
        releaseAll(*it->second);
    else
        it->second = std::make_unique<std::vector<WatcherData*>>();
    if (array.IsArray()) loadRecords(array, *it->second, newWatcher);
}

WatcherData* GameData::appendWatcher(const std::string& group, const rapidjson::Value& object)
{
    // Checked up front because loadWatcherGroupData would accept an unknown name and the record
    // would join a group that has no file.
    if (m_watcherFiles.find(group) == m_watcherFiles.end()) return nullptr;
    std::vector<WatcherData*>* records = loadWatcherGroupData(group);
    WatcherData* data = new WatcherData();
    data->Load(object);
    data->setIndex(static_cast<int>(records->size()));
    records->push_back(data);
    return data;
}

WatcherData* GameData::updateWatcher(const std::string& group, WatcherData* record, const rapidjson::Value& object)
{
    if (!record || m_watcherFiles.find(group) == m_watcherFiles.end()) return nullptr;
    std::vector<WatcherData*>* records = loadWatcherGroupData(group);
    // An unknown record ends the call before anything is created or released.
    auto it = std::find(records->begin(), records->end(), record);
    if (it == records->end()) return nullptr;
    WatcherData* data = new WatcherData();
    data->Load(object);
    data->setIndex(static_cast<int>(it - records->begin()));
    record->release();
    *it = data;
    return data;
}

void GameData::removeWatcher(const std::string& group, WatcherData* record)
{
    if (!record || m_watcherFiles.find(group) == m_watcherFiles.end()) return;
    std::vector<WatcherData*>* records = loadWatcherGroupData(group);
    auto it = std::find(records->begin(), records->end(), record);
    if (it == records->end()) return;
    // Same order as removeElement: out of the vector first, then released.
    records->erase(it);
    record->release();
}
