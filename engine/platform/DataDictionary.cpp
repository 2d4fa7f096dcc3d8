/*
 * Builds reference-counted dictionaries from a ready map or a property-list file, and looks values
 * up in them.
 */
#include "engine/platform/DataDictionary.h"

#include "engine/base/MakeAutoreleased.h"
#include "engine/platform/PlistReader.h"
#include "engine/platform/ResourceLog.h"

namespace engine {

DataDictionary* DataDictionary::create(DataMap values)
{
    DataDictionary* d = autoreleased(new DataDictionary());
    d->m_values = std::move(values);
    return d;
}

DataDictionary* DataDictionary::createWithContentsOfFileThreadSafe(const std::string& filename)
{
    DataValue root;
    if (!PlistReader::readFile(filename, root)) return nullptr;
    if (!root.isMap()) {
        ResourceLog::error("plist: \"" + filename + "\": root is not a dictionary");
        return nullptr;
    }
    // Skips the autorelease that create() does, so the caller has to release the result.
    DataDictionary* d = new DataDictionary();
    d->m_values = root.asMap();
    return d;
}

const DataValue& DataDictionary::valueForKey(const std::string& key) const
{
    // One shared none value stands for a missing key, so a reference can be returned either way.
    static const DataValue none;
    auto it = m_values.find(key);
    return it == m_values.end() ? none : it->second;
}

} // namespace engine
