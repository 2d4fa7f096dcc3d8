#pragma once
// A reference-counted property dictionary (a parsed particle definition and
// the like).

#include "engine/base/Ref.h"
#include "engine/platform/DataValue.h"

#include <string>

namespace engine {

class DataDictionary : public Ref {
public:
    // Auto-released, holding the given map.
    static DataDictionary* create(DataMap values = {});
    // Reads an XML property list whose root is a dictionary. The result is NOT
    // auto-released: the caller owns its one reference (safe off the game
    // thread). None on failure, logged with the file's name.
    static DataDictionary* createWithContentsOfFileThreadSafe(const std::string& filename);

    const DataMap& getValues() const { return m_values; }
    DataMap& values() { return m_values; }
    const DataValue& valueForKey(const std::string& key) const;
    bool hasKey(const std::string& key) const { return m_values.count(key) > 0; }
    size_t count() const { return m_values.size(); }

protected:
    DataDictionary() = default;

private:
    DataMap m_values;
};

} // namespace engine
