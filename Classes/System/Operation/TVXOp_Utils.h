#pragma once
// The operations SDK's lower layer: device facts, time and text helpers, the
// two scrambling routines and file helpers. Static operations only, run on
// the calling thread (the game thread for every caller).

#include <ctime>
#include <string>

class TVXOp_Utils {
public:
    // ---- Device facts (the Java side, through CDevInfo) --------------------
    static std::string getIMEI();
    static std::string getDeviceId();
    static std::string getApplicationName();
    static std::string getPackageName();
    static std::string getAppVer();
    static int getAppVerCode();
    static std::string getOS();
    static bool isNetworkConnected();

    // ---- Time and text -------------------------------------------------------
    // Device clock (Util's clock seam), whole seconds since the epoch; not
    // corrected by the server's offset.
    static int systemTimeInSec();
    // "%d-%d-%d/%d:%d:%d" (year-month-day/hour:minute:second, local time, no
    // daylight saving) as seconds since the epoch; 0 for an empty text or one
    // that does not follow the format.
    static int getTimeSec(const std::string& text);
    // False when the lengths differ; with the flag byte equality, without it
    // ASCII letters match regardless of case.
    static bool isEqual(const std::string& a, const std::string& b, bool caseSensitive);
    // Util::stringReplace on the text in place; returns a copy of the result.
    static std::string replaceString(std::string& text, const std::string& from, const std::string& to);
    // JSON fragments, written without escaping: "key"; "key":"value"; "key":n.
    static std::string keyStr(const std::string& key);
    static std::string keyValue_Str(const std::string& key, const std::string& value);
    static std::string keyValue_Int(const std::string& key, int number);

    // ---- Scrambling ------------------------------------------------------------
    // The file-name substitution of downloaded and cached files. One byte for
    // one byte (the length is kept), an involution: letters swap in pairs
    // within their case, digits with digits, "." with "~"; every other byte
    // ("/" and "_" among them) is unchanged. An encoded name of a name without
    // "~" therefore holds no ".", so no segment on disk is "." or "..".
    static std::string encFileName(const std::string& name);
    // The same mapping: it undoes encFileName.
    static std::string decFileName(const std::string& name);
    // Byte i of the output is data[i] ^ key[i % key.size()]. False, with
    // nothing written, when data is null, length is not positive or the key
    // is empty; otherwise `out` gets a new[] buffer of length + 1 bytes (the
    // last one 0) that the caller frees with delete[], and outLength = length.
    static bool xorEncDec(const unsigned char* data, int length, const std::string& key, unsigned char*& out,
                          int& outLength);
    // An asset file's bytes XORed with the key, as text up to the first zero
    // byte; "" when the file cannot be read.
    static std::string getEncContent(const std::string& file, const std::string& key);

    // ---- Downloaded files under substituted names ----------------------------
    // For a full path below `resourceDir` ("<dir>/<rest>"), the same path with
    // encFileName applied to <rest>; "" for any other path and for a <rest>
    // holding "~" (no plain name encodes to it), which is asked as it stands.
    static std::string updateFilePath(const std::string& resourceDir, const std::string& fullPath);
    // Installs updateFilePath for `resourceDir` as the engine file utilities'
    // lookup hook, so downloaded files shadow the packaged ones under their
    // plain names.
    static void installFileLookup(const std::string& resourceDir);

    // ---- Files -------------------------------------------------------------------
    static int deleteFile(const std::string& path);
    // Removes a file or a whole directory tree (CDevInfo::removeDiectory).
    static int removeDiectory(const std::string& path);
    static bool dirIsExist(const std::string& path);
    // Creates one directory level unless it exists; true when it exists afterwards.
    static bool createDirectory(const std::string& path);
    static bool fileIsExist(const std::string& path);
    // The file read in binary mode as text up to its first zero byte; "" when
    // it cannot be opened.
    static std::string getFileContent(const std::string& path);
    // Creates every missing parent directory, then writes the bytes to the
    // file in binary mode, replacing it. True when the whole file was written.
    static bool saveDataToFile(const std::string& path, const unsigned char* data, int length);
};
