// Util's file and JSON readers: the records' loaders read their files
// through them, so they live on the records' floor.
#include "Base/Data/TextUtil.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonText.h"

using engine::FileUtils;

namespace {

// Both file readers end up here. The caller supplies `text` because an in-place parse leaves the
// document pointing into that buffer, which a local here would destroy on return.
bool readJsonFile(const char* path, rapidjson::Document& document, std::string& text, bool inPlace, std::string* error)
{
    auto fail = [error](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    // Tested first because building a std::string from a null pointer is undefined.
    if (!path || !*path) return fail("no file name given");
    text = TextUtil::getStringFromFile(path);
    // A text holding one zero byte has length 1 and passes empty(), hence the second test.
    // Returning here skips the parser, so the document keeps whatever it held before.
    if (text.empty() || text[0] == 0) return fail(std::string("cannot read ") + path + " (missing or empty)");
    std::string reason;
    bool parsed = inPlace ? engine::parseJsonTextInPlace(text, document, &reason)
                          : engine::parseJsonText(text, document, &reason);
    if (!parsed) return fail(std::string(path) + " is not valid JSON: " + reason);
    return true;
}

} // namespace

bool TextUtil::readJson(const char* path, rapidjson::Document& document, std::string* error)
{
    // This buffer dies on return, so the parse must not be in place.
    std::string text;
    return readJsonFile(path, document, text, false, error);
}

bool TextUtil::readJsonInPlace(const char* path, rapidjson::Document& document, std::string& text, std::string* error)
{
    return readJsonFile(path, document, text, true, error);
}

bool TextUtil::readJson(const std::string& text, rapidjson::Document& document)
{
    return engine::parseJsonText(text, document);
}

std::string TextUtil::getStringFromFile(const std::string& path)
{
    return FileUtils::getInstance()->getStringFromFile(path);
}
