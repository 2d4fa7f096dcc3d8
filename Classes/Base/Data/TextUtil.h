#pragma once
// TextUtil: the helpers of the records' floor, static members only: text,
// number, time, scrambling and hex helpers (TextUtil.cpp), file and JSON
// readers (TextUtilFiles.cpp). The application shell's Util (Base/App/Util.h)
// derives from it and adds the node, sprite and cache members, so every floor
// above spells these TextUtil::split and the like; this floor spells TextUtil.
//
// Conventions:
// - Texts are UTF-8 byte strings.
// - Times are signed 32-bit counts of seconds since the Unix epoch. The game
//   clock is the device clock plus a server offset (setTimeOffset); dates and
//   clock times are taken in the device's local time zone.
// - Divisions and remainders truncate towards zero.

#include <rapidjson/document.h>

#include <cstdarg>
#include <cstddef>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

class TextUtil {
public:
    // ---- Text ---------------------------------------------------------------

    // printf-style formatting into a text of any length. An empty or missing
    // format gives an empty text, and so does a formatter error.
    static std::string createString(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static std::string createStringV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

    // Clears `pieces` and fills it with the pieces of `text` between
    // occurrences of `separator`; empty pieces are kept ("a,,b" gives "a", "",
    // "b"). Unless keepRaw is set, each piece is trimmed. An empty text gives no
    // piece; an empty separator gives the whole text, always trimmed.
    static std::vector<std::string>& split(const std::string& text, const std::string& separator,
                                           std::vector<std::string>& pieces, bool keepRaw = false);
    static std::vector<std::string> split(const std::string& text, const std::string& separator, bool keepRaw = false);

    // Removes leading and trailing spaces, line feeds, carriage returns and tabs.
    static std::string& trim(std::string& text);

    // The pieces in order with the separator between neighbours.
    static std::string join(const std::vector<std::string>& pieces, const std::string& separator);

    // Replaces occurrences of `search` until none is left, always taking the
    // first one from the start (so occurrences formed by a replacement are
    // replaced as well). An empty search text, or a replacement equal to it,
    // changes nothing. A replacement that contains the search text is applied
    // in a single left-to-right pass instead, which would otherwise never end.
    static void stringReplace(std::string& text, const std::string& search, const std::string& replacement);

    // A path's file name without its directories and its extension: the text
    // after the last "/" up to its last "." (a dot in a directory name is never
    // taken for the extension).
    static std::string getFileBaseName(const std::string& path);

    // Number of UTF-8 characters: the bytes that are not continuation bytes
    // (0x80..0xBF). A null text counts 0.
    static int getCharCount(const char* text);
    // Byte offset at which character n (from 0) starts; the whole byte length
    // when the text has n characters or fewer; 0 for n <= 0.
    static int getCharSize(const std::string& text, int n);

    // ---- Game clock ---------------------------------------------------------

    // The device clock: the one seam through which the game reads the time.
    // Default time(nullptr); nullptr restores the default. Tests set a fixed
    // clock here.
    using DeviceClock = std::time_t (*)();
    static void setDeviceClock(DeviceClock clock);
    static std::time_t getDeviceTime();

    // Device time plus the server offset. Safe from any thread.
    static int getCurrTime();
    // Server time minus device time, set after each login reply; 0 at start.
    static void setTimeOffset(int seconds);
    static int getTimeOffset();

    // ---- Time texts ---------------------------------------------------------

    // "%Y-%m-%d" of the game clock in local time; "" when the game clock is 0.
    static std::string getTodayDateString();
    // Reads "%d-%d-%d/%d:%d:%d" (year, month, day, hour, minute, second) as
    // local standard time (mktime with tm_isdst 0); fields that cannot be read
    // are 0. An empty text, a number past the int range, or a result outside
    // the 32-bit range, gives 0.
    static int timeFromStr(const std::string& text);
    // Chinese remaining-time text until `endTime`: "0秒", "%02d分%02d秒",
    // "%02d小时%02d分" or "%d天%02d小时" by the size of what is left.
    static std::string getRemainTime(int endTime);
    // "%02d:%02d:%02d" of what is left until `endTime`; "00:00:00" when nothing.
    static std::string getRemainTimeHMS(int endTime);
    // "今天HH:MM" when `time` falls on today's date, "明天HH:MM" when it lies 1 s
    // to 23:59:59 ahead, else "mm-dd HH:MM" (all in local time).
    static std::string getRefreshTime(int time);
    // "%02d:%02d:%02d" of s / 3600, (s % 3600) / 60, s % 60.
    static std::string secsToTimeStr(int seconds);
    // "%02d:%02d" of s / 60, s % 60 (minutes are not capped).
    static std::string secsToMinSecsStr(int seconds);

    // ---- Scrambling and hex -------------------------------------------------
    // These keep stored settings and network frames from being readable at a
    // glance; they are not encryption and carry no integrity check.

    // Substitutes each byte in place: lower-case letters, upper-case letters and
    // digits through the fixed tables of SharedConstants, a full stop by the
    // full-stop rule; other bytes stay. The length never changes, and distinct
    // texts always give distinct results.
    static std::string& strEnc(std::string& text);
    // XORs each byte i of the text with byte (i mod |K|) of K = strEnc(key).
    // Applying it twice restores the text; an empty key changes nothing.
    static void xorEncDec(std::string& text, const std::string& key);
    // The same over the first `length` bytes of a buffer; K is the key as it
    // stands, or strEnc(key) when `substitute` is set.
    static void xorEncDec(void* buffer, std::size_t length, const std::string& key, bool substitute);

    // Two lower-case hexadecimal digits per byte.
    static std::string bufToStr(const void* bytes, std::size_t length);
    // Reads pairs of hexadecimal digits: `length` = text length / 2 (an odd last
    // character is dropped); a pair that is not two hexadecimal digits gives 0.
    // The buffer holds `length` bytes followed by a 0 byte.
    static std::unique_ptr<unsigned char[]> bufFromStr(const std::string& text, std::size_t& length);

    // ---- Files and JSON (TextUtilFiles.cpp) ---------------------------------

    // A file (resolved through the search paths) parsed into `document`;
    // false for a missing name, an unreadable or empty file, a first byte 0,
    // or a parse error (the document then holds the parser's error; for an
    // empty file it is not touched). On failure `error`, when given, receives
    // the reason, naming the file.
    static bool readJson(const char* path, rapidjson::Document& document, std::string* error = nullptr);
    // The same, parsed in place in `text` (which receives the file), for a
    // document read once and dropped: `text` must outlive `document`.
    static bool readJsonInPlace(const char* path, rapidjson::Document& document, std::string& text,
                                std::string* error = nullptr);
    // A text parsed into `document`; true when it parsed without error.
    static bool readJson(const std::string& text, rapidjson::Document& document);
    // The whole file as a text of its exact length; "" when unreadable.
    static std::string getStringFromFile(const std::string& path);

protected:
    TextUtil() = default;
};
