#pragma once
// File access of the operations SDK through the engine's file utilities.
// Every helper reports failure only through its result.

#include <string>

class TVXOp_File {
public:
    // Writes the text to the file of the name (found on the search path, else
    // an absolute name as it stands, else below the writable path), replacing
    // it; false when it cannot be opened or written.
    static bool saveConent(const std::string& name, const std::string& text);
    // The engine's file data of the name as text up to the first zero byte;
    // "" when there is none.
    static std::string getContent(const std::string& name);
    static std::string getCachePath();
    static std::string getAssetPath() { return ""; }
    // The file data of the name: true with a new[] buffer (one zero byte after
    // the data; the caller frees it with delete[]) and its size when the size
    // is not 0, else false.
    static bool getContentFromAssetFile(const std::string& name, unsigned char*& data, int& size);
    static bool fileIsExists(const std::string& path);
    // Size in bytes; 0 when the file is missing or cannot be opened.
    static long long getFileSize(const std::string& path);
    // The path a name is written to: its full path when it exists, an absolute
    // name as it stands, else the writable path followed by the name.
    static std::string writePathFor(const std::string& name);
};
