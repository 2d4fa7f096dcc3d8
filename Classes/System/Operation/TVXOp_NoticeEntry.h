#pragma once
// One announcement of the "GetAnnounce" reply.

#include <string>
#include <vector>

class TVXOp_JsonArray;
class TVXOp_JsonObject;

class TVXOp_NoticeEntry {
public:
    enum Type { TYPE_OTHER = -1, TYPE_TEXT = 0, TYPE_IMAGE = 1, TYPE_HTML = 2 };

    int announceid = 0;
    std::string title;
    int type = TYPE_OTHER;
    // Every "<br>" is replaced by a backslash and the letter n.
    std::string message;

    // False for a null object; else reads the fields and, for an image,
    // fetches its cache file (synchronously, on the calling thread); true.
    bool ParseJsonObject(const TVXOp_JsonObject* object);
    // 0 for a null array; otherwise empties the list (deleting its records),
    // appends one record per element that is an object, and returns the
    // array's length.
    static int ParseJsonArray(const TVXOp_JsonArray* array, std::vector<TVXOp_NoticeEntry*>& list);
    // -1 for "", 0 "text", 1 "image", 2 "html", -1 for anything else.
    static int getType(const std::string& text);
    // The image's cache file: writable path, "/", encFileName of the URL with
    // every "/" and ":" removed, ".png".
    static std::string getFileName(const std::string& url);
    // Downloads the URL into its cache file unless that file exists.
    static void getImageByURL(const std::string& url);
};
