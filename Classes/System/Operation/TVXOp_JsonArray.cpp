/*
 * Turns array text into owned objects, one per element in the array's order, which getJSONObject
 * lends out by index until the next parse.
 */
#include "System/Operation/TVXOp_JsonArray.h"

#include <climits>

#include "engine/platform/JsonText.h"

bool TVXOp_JsonArray::parse(const std::string& text)
{
    m_objects.clear();
    m_count = 0;
    // Set first, so each early return leaves the flag on and the length at 0.
    m_parseError = true;
    if (text.empty()) return false;
    if (text == "[]") return true;
    rapidjson::Document doc;
    if (!engine::parseJsonText(text, doc) || !doc.IsArray() || doc.Empty() || doc.Size() > static_cast<unsigned>(INT_MAX)) {
        return false;
    }
    for (const rapidjson::Value& element : doc.GetArray()) {
        auto object = std::make_unique<TVXOp_JsonObject>();
        // Going through text gives each object its own document, since doc ends with this call.
        object->parse(TVXOp_JsonObject::toText(element));
        m_objects.push_back(std::move(object));
    }
    m_count = static_cast<int>(m_objects.size());
    m_parseError = false;
    return true;
}

TVXOp_JsonObject* TVXOp_JsonArray::getJSONObject(int index) const
{
    if (index < 0 || index >= m_count) return nullptr;
    return m_objects[static_cast<size_t>(index)].get();
}
