/*
 * Measures text and finds its line breaks from per-character advances. The single TextMetrics
 * instance opens a font once, on first use, and falls back to fixed proportions if none opens. Its
 * values are stored as fractions of the font size and multiplied by the size on request.
 * measureText and breakText decode characters with utf8Next and add up advances, and wrapText
 * calls breakText repeatedly for each paragraph. Positions in these functions are byte offsets,
 * not character counts.
 */
#include "engine/2d/TextMetrics.h"

#include "engine/platform/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

// The estimate used without a font file.
constexpr float kEstimateAdvance = 0.5f;
constexpr float kEstimateAscender = 0.8f;

// How much a line may overrun its room and still count as fitting (float sums).
constexpr float kFitSlack = 0.001f;

// The constructor tries these in order and keeps the first that opens. An environment path that
// does not open leads to the estimate, and an empty variable counts as unset.
std::vector<std::string> fontCandidates()
{
    std::vector<std::string> out;
    // A named font is the one measured with: no other stands in for it.
    if (const char* env = std::getenv("VIRETH_FONT"))
        if (*env) return {env};
    out.emplace_back("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    out.emplace_back("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");
    out.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return out;
}

} // namespace

struct TextMetrics::Font {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::mutex mutex;                          // FreeType faces are not thread-safe
    std::unordered_map<uint32_t, float> cache; // advance in em
    ~Font()
    {
        // The face goes first: closing the library also destroys its faces, so the reverse order
        // would touch freed memory.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

TextMetrics& TextMetrics::getInstance()
{
    static TextMetrics metrics;
    return metrics;
}

TextMetrics::TextMetrics() : m_font(new Font())
{
    if (FT_Init_FreeType(&m_font->library) != 0) m_font->library = nullptr;
    std::vector<std::string> candidates = fontCandidates();
    for (const std::string& path : candidates) {
        if (!m_font->library) break;
        FT_Face face = nullptr;
        if (FT_New_Face(m_font->library, path.c_str(), 0, &face) != 0) continue;
        // Fonts that are not scalable can report 0 here, and the divisions below need a real
        // value.
        if (face->units_per_EM == 0) {
            FT_Done_Face(face);
            continue;
        }
        m_font->face = face;
        m_path = path;
        m_hasFont = true;
        m_unitsPerEm = static_cast<float>(face->units_per_EM);
        m_ascender = static_cast<float>(face->ascender) / m_unitsPerEm;
        // FreeType's descender is normally negative, so subtracting it adds the depth below the
        // baseline: 900 and -300 at 1000 units per em give 1.2.
        m_lineHeight = static_cast<float>(face->ascender - face->descender) / m_unitsPerEm;
        if (!(m_lineHeight > 0)) m_lineHeight = 1;
        break;
    }
    if (!m_hasFont) {
        std::string tried;
        for (const std::string& p : candidates) tried += (tried.empty() ? "" : ", ") + p;
        logMessage(LogLevel::Warning, "text: no system font file opens (" + tried +
                                          "); text is measured by the estimate of half the font size per "
                                          "character and one font size per line, and the view draws no text");
        m_ascender = kEstimateAscender;
        m_lineHeight = 1;
    }
}

TextMetrics::~TextMetrics()
{
    delete m_font;
}

float TextMetrics::advance(uint32_t codePoint, float fontSize)
{
    if (!m_hasFont) return kEstimateAdvance * fontSize;
    // The lock covers the glyph load as well as the cache, because each load overwrites the face's
    // one glyph slot.
    std::lock_guard<std::mutex> lock(m_font->mutex);
    auto it = m_font->cache.find(codePoint);
    if (it == m_font->cache.end()) {
        // A character the font lacks advances like the glyph drawn for it (glyph 0).
        float em = 0;
        // Unscaled loading gives font units, so one cached value serves every size: 600 of 1000
        // units is 0.6 em, or 12 at size 20. A failed load is cached as 0 and not tried again.
        if (FT_Load_Char(m_font->face, codePoint, FT_LOAD_NO_SCALE) == 0)
            em = static_cast<float>(m_font->face->glyph->advance.x) / m_unitsPerEm;
        it = m_font->cache.emplace(codePoint, em).first;
    }
    return it->second * fontSize;
}

float TextMetrics::lineHeight(float fontSize) const
{
    return m_lineHeight * fontSize;
}

float TextMetrics::ascender(float fontSize) const
{
    return m_ascender * fontSize;
}

float TextMetrics::lineWidth(const std::string& line, float fontSize)
{
    float w = 0;
    for (size_t i = 0; i < line.size();) w += advance(utf8Next(line, i), fontSize);
    return w;
}

// The caller must make sure i is below s.size(). At least one byte is consumed per call, so loops
// over a string end even on malformed input.
uint32_t utf8Next(const std::string& s, size_t& i)
{
    unsigned char c = static_cast<unsigned char>(s[i++]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // A continuation byte (0x80 to 0xBF) cannot start a character.
    if (c >= 0x80 && extra == 0) return 0xFFFD;
    // The mask keeps the lead byte's payload bits: 5, 4 or 3 for 1, 2 or 3 extra bytes. For E4 B8
    // AD this gives 4, then 0x138, then 0x4E2D.
    uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so E4 followed by "A" gives U+FFFD and then a normal
        // "A".
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

bool isBreakAnywhere(uint32_t cp)
{
    return (cp >= 0x2E80 && cp <= 0x9FFF) || // CJK radicals, punctuation, kana, ideographs
           (cp >= 0xAC00 && cp <= 0xD7AF) || // hangul
           (cp >= 0xF900 && cp <= 0xFAFF) || // compatibility ideographs
           (cp >= 0xFE30 && cp <= 0xFE4F) || // compatibility forms
           (cp >= 0xFF00 && cp <= 0xFFEF) || // full-width forms
           (cp >= 0x20000 && cp <= 0x3FFFF); // supplementary ideographs
}

Size measureText(const std::string& text, float fontSize)
{
    TextMetrics& m = TextMetrics::getInstance();
    float widest = 0;
    size_t lines = 1, start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        widest = std::max(widest, m.lineWidth(line, fontSize));
        if (nl == std::string::npos) break;
        // Each line feed opens a line even at the end of the text, so "a\n" is two lines high.
        ++lines;
        start = nl + 1;
    }
    return Size(widest, static_cast<float>(lines) * m.lineHeight(fontSize));
}

// Walks forward adding advances and remembers the latest allowed break, to return to when a
// character overflows. With 5 wide characters and room 20, "ab cd" overflows at "d" and returns to
// the space: take 2, next 3.
TextBreak breakText(const std::string& text, size_t from, float fontSize, float room, bool lineEmpty)
{
    TextMetrics& m = TextMetrics::getInstance();
    float width = 0;
    bool haveBreak = false;
    TextBreak lastBreak{0, from};
    bool prevAnywhere = false;
    size_t pos = from;
    while (pos < text.size()) {
        if (text[pos] == '\n') return TextBreak{pos - from, pos + 1};
        size_t after = pos;
        uint32_t cp = utf8Next(text, after);
        const bool anywhere = isBreakAnywhere(cp);
        const float adv = m.advance(cp, fontSize);
        const bool first = pos == from && lineEmpty; // the first character of a line always goes on it
        // One break-anywhere neighbour is enough, so a line may break between a Latin letter and
        // an ideograph in either order.
        const bool breakBefore = pos > from && (anywhere || prevAnywhere);
        if (!first && width + adv > room + kFitSlack) {
            // A space that overflows is itself the break: in "abcd ef" with room for four
            // characters, take is 4 and next is 5.
            if (cp == ' ') return TextBreak{pos - from, after};
            if (breakBefore) return TextBreak{pos - from, pos};
            if (haveBreak) return lastBreak;
            // One word that does not fit: to the next line, or cut where a line holds nothing else.
            return lineEmpty ? TextBreak{pos - from, pos} : TextBreak{0, from};
        }
        if (cp == ' ') {
            // The space is left out of take but skipped by next, so it appears on neither line.
            lastBreak = TextBreak{pos - from, after};
            haveBreak = true;
        } else if (breakBefore) {
            lastBreak = TextBreak{pos - from, pos};
            haveBreak = true;
        }
        width += adv;
        prevAnywhere = anywhere;
        pos = after;
    }
    return TextBreak{text.size() - from, text.size()};
}

std::vector<std::string> wrapText(const std::string& text, float fontSize, float width)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // An empty paragraph needs this branch, as the loop below would add nothing for it:
        // "a\n\nb" must give three lines.
        if (width <= 0 || para.empty()) {
            lines.push_back(para);
        } else {
            for (size_t from = 0; from < para.size();) {
                // Passing true for lineEmpty makes next always lie beyond from, even when the
                // width is smaller than one character. Without that the loop would not end.
                TextBreak b = breakText(para, from, fontSize, width, true);
                lines.push_back(para.substr(from, b.take));
                from = b.next;
            }
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

} // namespace engine
