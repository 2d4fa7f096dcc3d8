/*
 * Turns JSON text into a DataValue tree in two steps: parseJsonText checks syntax and depth, then
 * convert walks the document and copies its values out. readFile puts the file lookup in front and
 * logs whatever went wrong.
 */
#include "engine/platform/JsonData.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/ResourceLog.h"

#include <rapidjson/document.h>
#include "engine/platform/JsonText.h"


namespace engine {

// Recurses once per nesting level; parseJsonText has already refused anything deeper than
// kMaxJsonDepth, which bounds the stack used here.
static DataValue convert(const rapidjson::Value& v)
{
    if (v.IsBool()) return DataValue(v.GetBool());
    // Must come before IsNumber, which is true for integers too: 7 stays an integer, while
    // 3000000000 fails IsInt and becomes a real.
    if (v.IsInt()) return DataValue(v.GetInt());
    if (v.IsNumber()) return DataValue(v.GetDouble());
    // The explicit length keeps a string whole when it holds a NUL.
    if (v.IsString()) return DataValue(std::string(v.GetString(), v.GetStringLength()));
    if (v.IsArray()) {
        DataVector list;
        list.reserve(v.Size());
        for (const auto& item : v.GetArray()) list.push_back(convert(item));
        return DataValue(std::move(list));
    }
    if (v.IsObject()) {
        DataMap m;
        for (const auto& member : v.GetObject())
            m[std::string(member.name.GetString(), member.name.GetStringLength())] = convert(member.value);
        return DataValue(std::move(m));
    }
    return DataValue();
}

bool JsonData::parse(const std::string& text, DataValue& out, std::string* error)
{
    rapidjson::Document doc;
    if (!parseJsonText(text, doc, error)) return false;
    out = convert(doc);
    return true;
}

bool JsonData::readFile(const std::string& filename, DataValue& out, const char* what)
{
    FileUtils* fu = FileUtils::getInstance();
    std::string path = fu->fullPathForFilename(filename);
    if (path.empty()) {
        ResourceLog::error(std::string(what) + ": cannot find \"" + filename + "\"");
        return false;
    }
    std::string text = fu->getStringFromFile(path);
    std::string err;
    if (text.empty()) err = "empty file";
    if (!err.empty() || !parse(text, out, &err)) {
        ResourceLog::error(std::string(what) + ": \"" + filename + "\": " + err);
        return false;
    }
    return true;
}

} // namespace engine
