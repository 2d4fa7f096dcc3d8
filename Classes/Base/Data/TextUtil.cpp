/*
 * Gives the program its text helpers: formatting, splitting, trimming, replacing, counting UTF-8
 * characters, time texts, and XOR and hex conversion of bytes. The time texts rest on getCurrTime,
 * which adds a stored offset to a replaceable device clock; both settings are process-wide
 * atomics, so a change affects every later call. Times are Unix seconds held in an int and shown
 * in local time. Methods that take a non-const reference change the caller's object in place, and
 * some also return it so calls can be chained.
 */
#include "Base/Data/TextUtil.h"

#include "Base/Data/SharedConstants.h"

#include <atomic>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Wraps std::time, which takes a pointer argument, in the argument-free form that a DeviceClock is
// called with.
std::time_t systemClock()
{
    return std::time(nullptr);
}

std::atomic<TextUtil::DeviceClock> g_deviceClock{&systemClock};
std::atomic<int> g_timeOffset{0};

// Just these four characters count as blank for trim, independent of the locale.
bool isTrimmed(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// `format` (strftime) of a Unix time in local time.
std::string localTimeText(long long seconds, const char* format)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // A time that cannot be converted gives an empty text.
    if (!localtime_r(&t, &local)) return std::string();
    char text[64];
    // strftime returns 0 when the result and its terminator do not fit in 64 bytes, which also
    // ends as an empty text.
    std::size_t n = std::strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

// Gives 0 to 15 for a digit of either case, as in 'b' to 11, and -1 for anything else so the
// caller can tell a bad character from a zero.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// ---- Text -------------------------------------------------------------------

std::string TextUtil::createString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // createStringV works on copies of the list, so args is still in its initial state here and is
    // ended by the function that started it.
    std::string text = createStringV(format, args);
    va_end(args);
    return text;
}

std::string TextUtil::createStringV(const char* format, va_list args)
{
    if (!format || !*format) return std::string();
    // Start at twice the format's length; grow once to the exact size when the
    // text does not fit. Every attempt formats from its own copy of the list.
    std::vector<char> buffer(std::strlen(format) * 2);
    for (;;) {
        va_list attempt;
        va_copy(attempt, args);
        // vsnprintf returns the length the full text needs, even when it was cut. Format "%s" with
        // "abcdef" starts with 4 bytes and gets 6 back; the buffer grows to 7 and the second round
        // succeeds.
        int count = std::vsnprintf(buffer.data(), buffer.size(), format, attempt);
        va_end(attempt);
        if (count < 0) return std::string();
        // The comparison is strict because the terminator needs a byte too: a count equal to the
        // buffer size means the last character was lost.
        if (static_cast<std::size_t>(count) < buffer.size()) return std::string(buffer.data(), count);
        buffer.resize(static_cast<std::size_t>(count) + 1);
    }
}

// Empty pieces are kept: "a,,b" gives three pieces and "a," gives two, the last one empty. An
// empty text gives none. The old content of pieces is dropped first.
std::vector<std::string>& TextUtil::split(const std::string& text, const std::string& separator,
                                          std::vector<std::string>& pieces, bool keepRaw)
{
    pieces.clear();
    if (text.empty()) return pieces;
    // Without a separator the text is a single piece, and it is trimmed even when keepRaw is set.
    // Searching for an empty separator would match at every position without moving on.
    if (separator.empty()) {
        std::string whole = text;
        pieces.push_back(trim(whole));
        return pieces;
    }
    auto add = [&](std::string piece) {
        if (!keepRaw) trim(piece);
        pieces.push_back(std::move(piece));
    };
    std::size_t start = 0;
    for (std::size_t pos; (pos = text.find(separator, start)) != std::string::npos;) {
        add(text.substr(start, pos - start));
        start = pos + separator.size();
    }
    add(text.substr(start));
    return pieces;
}

std::vector<std::string> TextUtil::split(const std::string& text, const std::string& separator, bool keepRaw)
{
    std::vector<std::string> pieces;
    split(text, separator, pieces, keepRaw);
    return pieces;
}

std::string& TextUtil::trim(std::string& text)
{
    std::size_t end = text.size();
    while (end > 0 && isTrimmed(text[end - 1])) --end;
    std::size_t begin = 0;
    while (begin < end && isTrimmed(text[begin])) ++begin;
    // The tail is cut before the head, since erasing the head would shift the end index. For "  a
    // " end is 3 and begin is 2, leaving "a"; a text of blanks has end 0 and becomes empty.
    text.erase(end);
    text.erase(0, begin);
    return text;
}

std::string TextUtil::join(const std::vector<std::string>& pieces, const std::string& separator)
{
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) text += separator;
        text += pieces[i];
    }
    return text;
}

void TextUtil::stringReplace(std::string& text, const std::string& search, const std::string& replacement)
{
    // An empty search would match everywhere, and replacing a text by itself would find the same
    // occurrence forever.
    if (search.empty() || search == replacement) return;
    if (replacement.find(search) != std::string::npos) {
        // Repeating would never end: one pass, never looking inside what was put in.
        for (std::size_t pos = 0; (pos = text.find(search, pos)) != std::string::npos;) {
            text.replace(pos, search.size(), replacement);
            pos += replacement.size();
        }
        return;
    }
    // Always the first occurrence from the start. The text before a replaced
    // occurrence held none, so a new one can begin at most search.size() - 1
    // bytes earlier; searching from there finds the same first occurrence.
    const std::size_t back = search.size() - 1;
    // Also replaces occurrences that a replacement creates. Removing "ab" from "aabb" first cuts
    // at 1 and leaves "ab"; back is 1, so the search restarts at 0, finds the new one and ends
    // with an empty text.
    for (std::size_t from = 0, pos; (pos = text.find(search, from)) != std::string::npos;) {
        text.replace(pos, search.size(), replacement);
        from = pos > back ? pos - back : 0;
    }
}

// Cuts the folders first, so a dot in a folder name is never taken for an extension. Only the last
// extension goes: "a/b.tar.gz" gives "b.tar", and ".cfg" gives an empty name.
std::string TextUtil::getFileBaseName(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

int TextUtil::getCharCount(const char* text)
{
    if (!text) return 0;
    int count = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        // UTF-8 continuation bytes have the top bits 10, so counting the other bytes counts
        // characters.
        if ((*p & 0xC0) != 0x80) ++count;
    }
    return count;
}

// Gives the bytes taken by the first n characters, so a cut there never splits one. It stops at
// the start of character n + 1: for a digit followed by a 3-byte character, n = 1 gives 1 and n =
// 2 gives 4. A shorter text gives its full size.
int TextUtil::getCharSize(const std::string& text, int n)
{
    if (n <= 0) return 0;
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (count == n) return static_cast<int>(i);
        ++count;
    }
    return static_cast<int>(text.size());
}

// ---- Game clock ---------------------------------------------------------------

void TextUtil::setDeviceClock(DeviceClock clock)
{
    // Null restores the system clock, so the stored pointer is never null and getDeviceTime can
    // call it unchecked.
    g_deviceClock.store(clock ? clock : &systemClock);
}

std::time_t TextUtil::getDeviceTime()
{
    return g_deviceClock.load()();
}

int TextUtil::getCurrTime()
{
    long long now = static_cast<long long>(getDeviceTime()) + g_timeOffset.load();
    return static_cast<int>(now);
}

void TextUtil::setTimeOffset(int seconds)
{
    // Replaces the previous offset rather than adding to it.
    g_timeOffset.store(seconds);
}

int TextUtil::getTimeOffset()
{
    return g_timeOffset.load();
}

// ---- Time texts ---------------------------------------------------------------

std::string TextUtil::getTodayDateString()
{
    int now = getCurrTime();
    // A game time of exactly 0 counts as no time and gives an empty date.
    if (now == 0) return std::string();
    return localTimeText(now, "%Y-%m-%d");
}

// Reads the fields of "%d-%d-%d/%d:%d:%d" in order as sscanf would (blanks
// before a number, an optional sign), stopping at the first field or separator
// that does not match; unread fields stay 0. False when a digit run does not
// fit an int.
static bool readTimeFields(const std::string& text, int (&fields)[6])
{
    static const char kSeparators[] = "--/::";
    size_t i = 0;
    for (int f = 0; f < 6; ++f) {
        if (f > 0) {
            // Separator f - 1 stands before field f, so the '/' at index 2 comes between day and
            // hour. A text that ends after the day still succeeds, with the time fields left at 0.
            if (i >= text.size() || text[i] != kSeparators[f - 1]) return true;
            ++i;
        }
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return true;
        long long value = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            value = value * 10 + (text[i] - '0');
            // Allows one more than INT_MAX because the sign is applied later and INT_MIN has that
            // magnitude. Stopping here also keeps a long digit run from overflowing value.
            if (value > static_cast<long long>(INT_MAX) + 1) return false;
        }
        if (negative) value = -value;
        if (value < INT_MIN || value > INT_MAX) return false;
        fields[f] = static_cast<int>(value);
    }
    return true;
}

int TextUtil::timeFromStr(const std::string& text)
{
    if (text.empty()) return 0;
    int fields[6] = {0, 0, 0, 0, 0, 0};
    if (!readTimeFields(text, fields)) return 0;
    const int year = fields[0], month = fields[1], day = fields[2], hour = fields[3], minute = fields[4],
              second = fields[5];
    std::tm local{};
    // Year and month are stored with an offset; a value that cannot take it gives 0.
    long long tmYear = static_cast<long long>(year) - 1900;
    long long tmMonth = static_cast<long long>(month) - 1;
    // Only the lower end needs a test, since subtracting from an int cannot pass INT_MAX.
    if (tmYear < INT_MIN || tmMonth < INT_MIN) return 0;
    local.tm_year = static_cast<int>(tmYear);
    local.tm_mon = static_cast<int>(tmMonth);
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = 0;
    // mktime reads the fields as local time and normalizes those out of range, so day 32 of
    // January becomes February 1.
    std::time_t t = std::mktime(&local);
    if (t < INT_MIN || t > INT_MAX) return 0;
    return static_cast<int>(t);
}

std::string TextUtil::getRemainTime(int endTime)
{
    // Subtracts in 64 bits so that two distant int times cannot overflow.
    long long s = static_cast<long long>(endTime) - getCurrTime();
    if (s <= 0) return "0秒";
    // Shows the two largest units and drops the rest: 3725 seconds gives 01 hours 02 minutes, and
    // 90061 gives 1 day 01 hours.
    if (s < 3600) return createString("%02d分%02d秒", int(s / 60), int(s % 60));
    if (s < 86400) return createString("%02d小时%02d分", int(s / 3600), int(s / 60 % 60));
    return createString("%d天%02d小时", int(s / 86400), int(s / 3600 % 24));
}

std::string TextUtil::getRemainTimeHMS(int endTime)
{
    long long s = static_cast<long long>(endTime) - getCurrTime();
    if (s <= 0) return "00:00:00";
    long long hours = s / 3600;
    // Hours are not wrapped into days: 90061 seconds gives 25:01:01.
    return createString("%02lld:%02lld:%02lld", hours, (s - hours * 3600) / 60, s % 60);
}

std::string TextUtil::getRefreshTime(int time)
{
    if (localTimeText(time, "%Y-%m-%d") == getTodayDateString()) {
        return "今天" + localTimeText(time, "%H:%M");
    }
    long long ahead = static_cast<long long>(time) - getCurrTime();
    // The same date was ruled out above, so a time less than a day ahead must fall after midnight.
    // At 23:00, a time 2 hours ahead counts as tomorrow, while one 25 hours ahead, like one on a
    // past date, gets the month and day.
    if (ahead >= 1 && ahead <= 86399) return "明天" + localTimeText(time, "%H:%M");
    return localTimeText(time, "%m-%d %H:%M");
}

std::string TextUtil::secsToTimeStr(int seconds)
{
    // 3725 gives 01:02:05: the remainder 125 after the hour holds 2 full minutes, and 5 seconds
    // are left.
    return createString("%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

std::string TextUtil::secsToMinSecsStr(int seconds)
{
    // Minutes run past 59, so 3725 gives 62:05.
    return createString("%02d:%02d", seconds / 60, seconds % 60);
}

// ---- Scrambling and hex -------------------------------------------------------

std::string& TextUtil::strEnc(std::string& text)
{
    // The substitution receives the position as well as the character, so the order of the bytes
    // matters. The length stays the same.
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = SharedConstants::substitute(text[i], i);
    return text;
}

void TextUtil::xorEncDec(std::string& text, const std::string& key)
{
    if (text.empty()) return;
    xorEncDec(&text[0], text.size(), key, true);
}

void TextUtil::xorEncDec(void* buffer, std::size_t length, const std::string& key, bool substitute)
{
    // The empty key must leave here, because the key length is used as a divisor below.
    if (!buffer || length == 0 || key.empty()) return;
    // Works on a copy, since strEnc changes its argument and the caller's key must stay as it is.
    // XOR undoes itself, so a second call with the same key and flag restores the buffer.
    std::string k = key;
    if (substitute) strEnc(k);
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    const std::size_t keyLength = k.size();
    std::size_t i = 0;
    if (8 % keyLength == 0) {
        // A key of 1, 2, 4 or 8 bytes (the frame key) repeats within every
        // 8-byte word: XOR a word at a time; each word starts at key byte 0.
        unsigned char pattern[8];
        for (std::size_t p = 0; p < 8; ++p) pattern[p] = static_cast<unsigned char>(k[p % keyLength]);
        std::uint64_t mask = 0;
        std::memcpy(&mask, pattern, 8);
        for (; i + 8 <= length; i += 8) {
            std::uint64_t word = 0;
            // memcpy allows any alignment of the buffer. Mask and data are loaded in the same byte
            // order, so the result does not depend on the machine's.
            std::memcpy(&word, bytes + i, 8);
            word ^= mask;
            std::memcpy(bytes + i, &word, 8);
        }
    }
    // The key position wraps by a counter: a division per byte costs more
    // than the XOR itself on a whole frame. `i` is a multiple of the key's
    // length here.
    for (std::size_t j = 0; i < length; ++i) {
        bytes[i] ^= static_cast<unsigned char>(k[j]);
        if (++j == keyLength) j = 0;
    }
}

std::string TextUtil::bufToStr(const void* bytes, std::size_t length)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    if (!bytes) return text;
    text.reserve(length * 2);
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < length; ++i) {
        // High half first, so the byte 0x3F becomes "3f".
        text += kHex[p[i] >> 4];
        text += kHex[p[i] & 0x0F];
    }
    return text;
}

// Reverses bufToStr and accepts both cases. An odd last character is ignored, and a pair with a
// non-hex character becomes a 0 byte, so bad input is not reported. The caller owns the returned
// array.
std::unique_ptr<unsigned char[]> TextUtil::bufFromStr(const std::string& text, std::size_t& length)
{
    length = text.size() / 2;
    // One byte more than length reports, for the closing 0; it also makes an empty text yield a
    // valid array.
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[length + 1]);
    for (std::size_t i = 0; i < length; ++i) {
        int high = hexDigit(text[2 * i]);
        int low = hexDigit(text[2 * i + 1]);
        bytes[i] = (high < 0 || low < 0) ? 0 : static_cast<unsigned char>(high << 4 | low);
    }
    bytes[length] = 0;
    return bytes;
}
