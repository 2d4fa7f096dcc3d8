/*
 * Turns the announcement array of a reply into records. Each object's type word becomes a code,
 * and an image announcement, whose message is its picture's URL, also gets that picture into the
 * cache under a name derived from the URL.
 */
#include "System/Operation/TVXOp_NoticeEntry.h"

#include "Base/App/Util.h"
#include "System/Operation/TVXOp_DownloadApi.h"
#include "System/Operation/TVXOp_EntryList.h"
#include "System/Operation/TVXOp_File.h"
#include "System/Operation/TVXOp_Utils.h"

bool TVXOp_NoticeEntry::ParseJsonObject(const TVXOp_JsonObject* object)
{
    if (!object) return false;
    announceid = object->getInt("announceid", 0);
    title = object->getString("title", "");
    type = getType(object->getString("type", ""));
    message = object->getString("message", "");
    // This runs for each type and before the image check, so an image's URL passes through it too.
    Util::stringReplace(message, "<br>", "\\n");
    if (type == TYPE_IMAGE) getImageByURL(message);
    return true;
}

int TVXOp_NoticeEntry::ParseJsonArray(const TVXOp_JsonArray* array, std::vector<TVXOp_NoticeEntry*>& list)
{
    if (!array) return 0;
    TVXOp_clearEntries(list);
    // Only elements that are objects are announcements.
    TVXOp_appendValid(*array, list, [](TVXOp_NoticeEntry& e, const TVXOp_JsonObject* object) {
        return !object->HasParseError() && e.ParseJsonObject(object);
    });
    // This counts the array's elements, not the records: two objects and a number return 3 but
    // leave two records in the list.
    return array->length();
}

int TVXOp_NoticeEntry::getType(const std::string& text)
{
    if (text == "text") return TYPE_TEXT;
    if (text == "image") return TYPE_IMAGE;
    if (text == "html") return TYPE_HTML;
    return TYPE_OTHER;
}

std::string TVXOp_NoticeEntry::getFileName(const std::string& url)
{
    std::string name;
    for (char c : url) {
        if (c != '/' && c != ':') name += c;
    }
    return TVXOp_File::getCachePath() + "/" + TVXOp_Utils::encFileName(name) + ".png";
}

void TVXOp_NoticeEntry::getImageByURL(const std::string& url)
{
    if (url.empty()) return;
    std::string file = getFileName(url);
    // The name depends on the URL alone, so an announcement that comes again reuses the file.
    if (TVXOp_File::fileIsExists(file)) return;
    TVXOp_DownloadApi::downloadFile(url, file, nullptr, false);
}
