/*
 * Turns the raw bytes of an update pack into an index text, one unpacked blob and a list of named
 * ranges within that blob. The read function checks the header, unpacks the two gzip parts, parses
 * the index and then tests the entries one by one, stopping at the first that fails. The path
 * checks and the number reader serve that loop, and fail gives its checks a common exit that
 * records the reason and returns false.
 */
#include "System/Operation/TVXOp_Pack.h"

#include <cstdlib>
#include <set>

#include <rapidjson/document.h>

#include "System/Operation/TVXOp_Gzip.h"
#include "engine/platform/JsonText.h"

namespace TVXOp_Pack {

namespace {

bool fail(std::string* error, const std::string& reason)
{
    // The reason is optional: read passes its error pointer straight through, and that is null by
    // default.
    if (error) *error = reason;
    return false;
}

// A 64-bit number member: an integer, or a text holding a decimal number;
// anything else the default. False for a text that is not a plain number.
bool readNumber(const rapidjson::Value& object, const char* key, long long& out)
{
    // A missing key, a null, a boolean or an empty text leaves 0 and still counts as read.
    out = 0;
    if (!object.HasMember(key)) return true;
    const rapidjson::Value& v = object[key];
    if (v.IsInt64()) {
        out = v.GetInt64();
        return true;
    }
    if (v.IsString()) {
        const char* text = v.GetString();
        if (*text == '\0') return true;
        // The text is good only if strtoll stops at its end: "120" gives 120, while "12x" stops at
        // the x and is refused. Digits beyond 64 bits saturate at the largest value, which the
        // range check in read then has to judge.
        char* end = nullptr;
        out = std::strtoll(text, &end, 10);
        return end && *end == '\0';
    }
    return !v.IsNumber(); // a real number or an out-of-range one is refused
}

} // namespace

long long indexLength(const unsigned char bytes[4])
{
    // The bytes 0, 0, 1, 44 give 256 + 44 = 300. The casts keep the sum in 64 bits.
    return static_cast<long long>(bytes[0]) * 4096 + bytes[1] + static_cast<long long>(bytes[2]) * 256 + bytes[3];
}

bool isPlainPath(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    // The bound is <= so that a trailing slash is seen: for "a/" the second round starts at 2, the
    // size, and finds an empty segment.
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        const std::string segment = name.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = slash + 1;
    }
    return true;
}

bool isSafeName(const std::string& name)
{
    return isPlainPath(name) && name.find_first_of("\\~") == std::string::npos;
}

bool read(const unsigned char* bytes, std::size_t count, Contents& out, std::string* error)
{
    // After a false return out may still hold the blob and the entries accepted so far, so use it
    // only when read returns true.
    out = Contents();
    if (!bytes || count < 6) return fail(error, "shorter than six bytes");
    if (bytes[0] != 'D' || bytes[1] != 'R') return fail(error, "bad magic");
    const long long length = indexLength(bytes + 2);
    // Tested before unpacking, because the two gunzip calls below take their pointers and sizes
    // from this length.
    if (length + 6 > static_cast<long long>(count)) return fail(error, "index length past the end");

    std::string index;
    if (!TVXOp_Gzip::gunzip(bytes + 6, static_cast<std::size_t>(length), index)) return fail(error, "bad index gzip");
    const std::size_t blobOffset = 6 + static_cast<std::size_t>(length);
    if (!TVXOp_Gzip::gunzip(bytes + blobOffset, count - blobOffset, out.blob)) return fail(error, "bad blob gzip");
    out.index = std::string(index.c_str());

    rapidjson::Document doc;
    if (!engine::parseJsonText(out.index, doc) || !doc.IsObject()) return fail(error, "index is not an object");
    // Declared outside the branch because list may point into it for the whole loop below.
    rapidjson::Document listDoc;
    const rapidjson::Value* list = nullptr;
    if (doc.HasMember("filelist") && doc["filelist"].IsArray()) {
        list = &doc["filelist"];
    } else if (doc.HasMember("filelist") && doc["filelist"].IsString() &&
               engine::parseJsonText(doc["filelist"].GetString(), listDoc) && listDoc.IsArray()) {
        list = &listDoc;
    }
    if (!list) return fail(error, "\"filelist\" is not an array");

    const long long blobSize = static_cast<long long>(out.blob.size());
    std::set<std::string> names;
    int number = 0;
    for (const rapidjson::Value& element : list->GetArray()) {
        const std::string where = "entry " + std::to_string(number++) + ": ";
        if (!element.IsObject()) return fail(error, where + "not an object");
        Entry entry;
        if (element.HasMember("fileurl") && element["fileurl"].IsString()) {
            // Copied with its length, so a NUL inside the name survives and isPlainPath can refuse
            // it. A missing "fileurl" leaves the name empty, which is refused too.
            entry.name.assign(element["fileurl"].GetString(), element["fileurl"].GetStringLength());
        }
        if (!isSafeName(entry.name)) return fail(error, where + "refused name \"" + entry.name + "\"");
        if (!names.insert(entry.name).second) return fail(error, where + "\"" + entry.name + "\" named twice");
        if (!readNumber(element, "start", entry.start) || !readNumber(element, "size", entry.size)) {
            return fail(error, where + "bad range");
        }
        // Subtracting from blobSize avoids the overflow that start + size could have. With a blob
        // of 100 bytes, start 90 and size 10 pass, size 11 fails, and start 100 with size 0 is an
        // empty file.
        if (entry.start < 0 || entry.size < 0 || entry.start > blobSize || entry.size > blobSize - entry.start) {
            return fail(error, where + "range outside the blob");
        }
        out.entries.push_back(std::move(entry));
    }
    return true;
}

} // namespace TVXOp_Pack
