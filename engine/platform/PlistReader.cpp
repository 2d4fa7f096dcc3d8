/*
 * Reads an XML property list by recursive descent straight from the text, with no separate token
 * step. Parser moves one cursor forward: document checks the <plist> frame, value handles one
 * element, and containers call value again for their children. The first failure is recorded with
 * its position and every caller then returns false at once. PlistReader wraps this with the file
 * lookup and the error log.
 */
#include "engine/platform/PlistReader.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/ResourceLog.h"

#include <cerrno>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace engine {

namespace {

// Holds the text by reference, so the string must outlive the parser. One parser serves one
// document, as the cursor, depth and error are never reset.
class Parser {
public:
    explicit Parser(const std::string& s) : m_s(s) {}

    bool document(DataValue& out)
    {
        skipMisc();
        std::string name;
        bool selfClosing = false;
        if (!openTag(name, selfClosing)) return false;
        if (name != "plist") return fail("root element is not <plist>");
        if (selfClosing) return fail("empty <plist>");
        skipMisc();
        DataValue v;
        if (!value(v)) return false;
        skipMisc();
        if (!closeTag("plist")) return false;
        skipMisc();
        if (m_pos != m_s.size()) return fail("text after </plist>");
        // Assigned only once the whole document has been accepted, which is why a failed parse
        // leaves the caller's value as it was.
        out = std::move(v);
        return true;
    }

    std::string error() const { return m_error + " at byte " + std::to_string(m_errorPos); }

private:
    bool fail(const std::string& what)
    {
        if (m_error.empty()) {
            m_error = what;
            // This is where the cursor stands, not always where the fault is: text() moves on
            // before decoding, so a bad entity is reported at the '<' that ends its text.
            m_errorPos = m_pos;
        }
        return false;
    }

    void skipSpace()
    {
        while (m_pos < m_s.size() &&
               (m_s[m_pos] == ' ' || m_s[m_pos] == '\t' || m_s[m_pos] == '\n' || m_s[m_pos] == '\r'))
            ++m_pos;
    }

    // Near the end of the text compare sees fewer characters and simply reports a mismatch. It
    // throws if m_pos is past the end, so the cursor must never exceed m_s.size().
    bool startsWith(const char* p) const { return m_s.compare(m_pos, std::char_traits<char>::length(p), p) == 0; }

    // Whitespace, comments, processing instructions and doctype.
    void skipMisc()
    {
        for (;;) {
            skipSpace();
            if (startsWith("<?")) {
                size_t e = m_s.find("?>", m_pos);
                // Without the npos test, adding 2 would wrap round to 1 and send the cursor back
                // to the start. The two branches below guard against the same thing.
                m_pos = e == std::string::npos ? m_s.size() : e + 2;
            } else if (startsWith("<!--")) {
                size_t e = m_s.find("-->", m_pos);
                m_pos = e == std::string::npos ? m_s.size() : e + 3;
            } else if (startsWith("<!")) {
                // Comments are matched before this branch, because a '>' inside a comment would
                // otherwise end it early.
                size_t e = m_s.find('>', m_pos);
                m_pos = e == std::string::npos ? m_s.size() : e + 1;
            } else {
                return;
            }
        }
    }

    bool openTag(std::string& name, bool& selfClosing)
    {
        if (m_pos >= m_s.size() || m_s[m_pos] != '<') return fail("expected a tag");
        size_t e = m_s.find('>', m_pos);
        if (e == std::string::npos) return fail("unterminated tag");
        std::string inner = m_s.substr(m_pos + 1, e - m_pos - 1);
        if (!inner.empty() && inner[0] == '/') return fail("unexpected closing tag");
        // For <true/> the inner text is "true/": the slash sets selfClosing and is dropped,
        // leaving "true".
        selfClosing = !inner.empty() && inner.back() == '/';
        if (selfClosing) inner.pop_back();
        size_t sp = inner.find_first_of(" \t\r\n");
        // Attributes are ignored: plist version="1.0" gives the name "plist". With no space, sp is
        // npos and substr takes the whole text.
        name = inner.substr(0, sp);
        if (name.empty()) return fail("empty tag name");
        m_pos = e + 1;
        return true;
    }

    bool closeTag(const std::string& name)
    {
        skipMisc();
        std::string want = "</" + name;
        if (!startsWith(want.c_str())) return fail("expected </" + name + ">");
        size_t e = m_s.find('>', m_pos);
        if (e == std::string::npos) return fail("unterminated closing tag");
        m_pos = e + 1;
        return true;
    }

    // Reads character data up to the next '<', decodes its entities and consumes the closing tag.
    // Whitespace is kept, so callers that need it gone use trim.
    bool text(const std::string& tag, std::string& out)
    {
        size_t e = m_s.find('<', m_pos);
        if (e == std::string::npos) return fail("unterminated <" + tag + ">");
        std::string raw = m_s.substr(m_pos, e - m_pos);
        m_pos = e;
        out.clear();
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out.push_back(raw[i]);
                continue;
            }
            size_t semi = raw.find(';', i);
            // A bare '&' is therefore an error. Numeric references such as &#10; are refused as
            // well, by the final else below.
            if (semi == std::string::npos) return fail("bad entity");
            std::string ent = raw.substr(i + 1, semi - i - 1);
            if (ent == "lt")
                out.push_back('<');
            else if (ent == "gt")
                out.push_back('>');
            else if (ent == "amp")
                out.push_back('&');
            else if (ent == "quot")
                out.push_back('"');
            else if (ent == "apos")
                out.push_back('\'');
            else
                return fail("unknown entity &" + ent + ";");
            // The loop's ++i then steps past the ';'. In "a&lt;b" the '&' is at 1 and the ';' at
            // 4, so reading resumes at 5 with 'b'. Decoded output is not scanned again: &amp;lt;
            // gives the text &lt;.
            i = semi;
        }
        // Any other markup here, even a comment, is an error, since text must run unbroken to its
        // own closing tag.
        if (!startsWith(("</" + tag).c_str())) return fail("unexpected tag inside <" + tag + ">");
        return closeTag(tag);
    }

    static std::string trim(const std::string& s)
    {
        size_t b = s.find_first_not_of(" \t\r\n");
        if (b == std::string::npos) return "";
        size_t e = s.find_last_not_of(" \t\r\n");
        return s.substr(b, e - b + 1);
    }

    bool value(DataValue& out)
    {
        // Bounds the recursion. Scalars count as a level too: 64 nested arrays pass when the
        // innermost is empty, but a string inside it would be level 65 and fails.
        if (++m_depth > 64) return fail("nesting too deep");
        bool ok = valueInner(out);
        --m_depth;
        return ok;
    }

    bool valueInner(DataValue& out)
    {
        skipMisc();
        std::string name;
        bool selfClosing = false;
        if (!openTag(name, selfClosing)) return false;
        if (name == "true" || name == "false") {
            // Both <true/> and <true></true> are accepted.
            if (!selfClosing && !closeTag(name)) return false;
            out = DataValue(name == "true");
            return true;
        }
        if (name == "dict") {
            DataMap m;
            if (!selfClosing) {
                for (;;) {
                    skipMisc();
                    // Any closing tag ends the loop; closeTag below then checks that it is the
                    // right one, so a stray </array> fails there.
                    if (startsWith("</")) break;
                    std::string keyTag;
                    bool keyClosed = false;
                    if (!openTag(keyTag, keyClosed)) return false;
                    if (keyTag != "key") return fail("expected <key> in <dict>");
                    std::string key;
                    // A self-closing <key/> stands for the empty key.
                    if (!keyClosed && !text("key", key)) return false;
                    DataValue v;
                    if (!value(v)) return false;
                    // When a key is repeated, the last value wins.
                    m[key] = std::move(v);
                }
                if (!closeTag("dict")) return false;
            }
            out = DataValue(std::move(m));
            return true;
        }
        if (name == "array") {
            DataVector list;
            if (!selfClosing) {
                for (;;) {
                    skipMisc();
                    if (startsWith("</")) break;
                    DataValue v;
                    if (!value(v)) return false;
                    list.push_back(std::move(v));
                }
                if (!closeTag("array")) return false;
            }
            out = DataValue(std::move(list));
            return true;
        }
        if (name == "string" || name == "integer" || name == "real" || name == "date" || name == "data") {
            std::string t;
            // A self-closing tag leaves t empty: <string/> is a valid empty string, but <integer/>
            // and <real/> fail the number checks below.
            if (!selfClosing && !text(name, t)) return false;
            if (name == "integer") {
                std::string s = trim(t);
                char* end = nullptr;
                // strtoll sets errno on overflow but does not clear it on success, so an old
                // ERANGE would reject a good number.
                errno = 0;
                long long v = std::strtoll(s.c_str(), &end, 10);
                // The end pointer catches trailing characters: "12px" stops at 'p' and is refused.
                if (s.empty() || *end != '\0' || errno == ERANGE) return fail("bad <integer> \"" + s + "\"");
                out = DataValue(static_cast<int>(v));
            } else if (name == "real") {
                std::istringstream in(trim(t));
                // The classic locale fixes '.' as the decimal point, whatever the program's global
                // locale is.
                in.imbue(std::locale::classic());
                double d = 0.0;
                in >> d;
                // Reading must reach the end of the text, so "1.5 2" is refused although 1.5 was
                // read.
                if (in.fail() || !in.eof()) return fail("bad <real> \"" + trim(t) + "\"");
                out = DataValue(d);
            } else {
                out = DataValue(t);
            }
            return true;
        }
        return fail("unknown value tag <" + name + ">");
    }

    const std::string& m_s;
    size_t m_pos = 0;
    int m_depth = 0;
    std::string m_error;
    size_t m_errorPos = 0;
};

} // namespace

bool PlistReader::parse(const std::string& text, DataValue& out, std::string* error)
{
    Parser p(text);
    if (!p.document(out)) {
        if (error) *error = p.error();
        return false;
    }
    return true;
}

bool PlistReader::readFile(const std::string& filename, DataValue& out)
{
    FileUtils* fu = FileUtils::getInstance();
    std::string path = fu->fullPathForFilename(filename);
    if (path.empty()) {
        ResourceLog::error("plist: cannot find \"" + filename + "\"");
        return false;
    }
    std::string text = fu->getStringFromFile(path);
    std::string err;
    // An empty file needs no test of its own: it fails in openTag with "expected a tag" at byte 0.
    if (!parse(text, out, &err)) {
        ResourceLog::error("plist: \"" + filename + "\": " + err);
        return false;
    }
    return true;
}

} // namespace engine
