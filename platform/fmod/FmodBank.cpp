/*
 * Turns bank text into a list of events in one pass, line by line. Each line is trimmed, split
 * into a keyword and fields, and checked; the lines after an event fill in that event until the
 * next one is declared. Everything is built in a local result that reaches the caller only after
 * the last line passes, so one bad line rejects the whole bank.
 */
#include "platform/fmod/FmodBank.h"

#include <sstream>

namespace fmodstub {

namespace {

std::string trim(const std::string& s)
{
    // The carriage return is in the set so that files with CRLF line ends parse like LF ones;
    // getline strips only the newline.
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Parses a whole token as a finite number in the C locale.
bool parseNumber(const std::string& token, float* value)
{
    if (token.empty()) return false;
    std::istringstream in(token);
    // The stream would otherwise take the global locale, where a decimal comma could make "0.8"
    // unreadable.
    in.imbue(std::locale::classic());
    double d = 0;
    in >> d;
    if (in.fail()) return false;
    char extra = 0;
    // Anything left after the number rejects the token: "1x" reads 1, then finds x.
    if (in >> extra) return false;
    // The bounds lie just inside float's range, so the narrowing below stays finite.
    if (!(d == d) || d > 3.4e38 || d < -3.4e38) return false;
    *value = static_cast<float>(d);
    return true;
}

} // namespace

bool parseBank(const std::string& text, BankData* out, std::string* error)
{
    BankData result;
    bool sawHeader = false;
    std::istringstream lines(text);
    std::string raw;
    int lineNo = 0;
    // The event that following "param" lines belong to; null after a repeated
    // declaration, whose parameters are dropped with it.
    EventDef* current = nullptr;
    // Kept apart from current, which is also null after a repeated event, where the lines that
    // follow are still legal.
    bool sawEvent = false;
    auto fail = [&](const std::string& what) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
        if (out) *out = BankData();
        return false;
    };
    while (std::getline(lines, raw)) {
        ++lineNo;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string keyword;
        fields >> keyword;
        if (!sawHeader) {
            std::string version, extra;
            fields >> version >> extra;
            if (keyword != "vireth-bank" || version != "1" || !extra.empty())
                return fail("expected the header \"vireth-bank 1\"");
            sawHeader = true;
            continue;
        }
        if (keyword == "event") {
            std::string path = trim(line.substr(5));
            // The prefix has 7 characters, so a path of exactly that size names nothing.
            if (path.compare(0, 7, "event:/") != 0 || path.size() == 7)
                return fail("event path must start with \"event:/\"");
            bool known = false;
            for (const auto& e : result.events) known = known || e.path == path;
            sawEvent = true;
            current = nullptr;
            if (!known) {
                EventDef def;
                def.path = path;
                result.events.push_back(def);
                // Points into the vector, which a later push_back may move; that happens only in
                // this branch, after current has been reset.
                current = &result.events.back();
            }
            continue;
        }
        if (keyword == "param") {
            if (!sawEvent) return fail("param before any event");
            ParamDef p;
            std::string minText, maxText, extra;
            fields >> p.name >> minText >> maxText >> extra;
            if (p.name.empty()) return fail("param needs a name");
            if (!extra.empty()) return fail("too many fields for param");
            // No range leaves the infinite defaults; a minimum alone fails, because the empty
            // maximum does not parse.
            if (!minText.empty()) {
                if (!parseNumber(minText, &p.minValue) || !parseNumber(maxText, &p.maxValue) || p.minValue > p.maxValue)
                    return fail("param range must be two numbers, min <= max");
            }
            // Lines under a repeated event are checked before being dropped, so an error there
            // still fails the bank.
            if (current) current->params.push_back(p);
            continue;
        }
        if (keyword == "sample") {
            if (!sawEvent) return fail("sample before any event");
            // Cut from the line, not read from fields, so the file name may hold spaces.
            std::string file = trim(line.substr(6));
            if (file.empty()) return fail("sample needs a file");
            if (current) current->sample = file;
            continue;
        }
        if (keyword == "gain") {
            if (!sawEvent) return fail("gain before any event");
            std::string value, extra;
            fields >> value >> extra;
            float g = 0;
            if (!extra.empty() || !parseNumber(value, &g) || g < 0 || g > 4)
                return fail("gain must be one number from 0 to 4");
            if (current) current->gain = g;
            continue;
        }
        if (keyword == "loop") {
            if (!sawEvent) return fail("loop before any event");
            std::string extra;
            fields >> extra;
            if (!extra.empty()) return fail("loop takes no value");
            if (current) current->loop = true;
            continue;
        }
        return fail("unknown statement \"" + keyword + "\"");
    }
    if (!sawHeader) return fail("missing the header \"vireth-bank 1\"");
    if (out) *out = std::move(result);
    return true;
}

} // namespace fmodstub
