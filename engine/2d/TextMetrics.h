#pragma once
// The one text metric of system-font text: layout (Label, rich text, text
// fields) measures with it and the view draws with it, so a text takes on
// screen the room its layout gave it.
//
// The metric is the system font's own: each character advances by its glyph's
// advance in the font file (read through FreeType, unhinted, font units
// scaled by size / units-per-em; no kerning), and a line is
// (ascender - descender) x size high with the baseline `ascender` below its
// top. The font is the file $VIRETH_FONT names, or else the first of the
// Debian CJK fonts (fonts-wqy-microhei, fonts-wqy-zenhei) and DejaVu Sans
// that opens; face 0. The view renders glyphs from the same file.
//
// Without any of those files text is measured by the old estimate (every
// UTF-8 character half the size wide, lines one size high) and one warning
// line says so, so a machine without the font still runs.
//
// Wrapping at a width: CJK text (and full-width punctuation) breaks between
// any two characters; other text breaks at spaces, the space at a break is
// dropped; a word wider than the whole width is cut between characters.
// "\n" always starts a new line.

#include "engine/math/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class TextMetrics {
public:
    static TextMetrics& getInstance();

    // Whether a font file was found (otherwise the estimate applies).
    bool hasFont() const { return m_hasFont; }
    // The file measured with ("" without one); the view draws with it too.
    const std::string& fontPath() const { return m_path; }

    // Advance of one character, in points at `fontSize`.
    float advance(uint32_t codePoint, float fontSize);
    float lineHeight(float fontSize) const;
    // Distance from a line's top to its baseline.
    float ascender(float fontSize) const;

    // Width of one line (no "\n" handling).
    float lineWidth(const std::string& line, float fontSize);

    TextMetrics(const TextMetrics&) = delete;
    TextMetrics& operator=(const TextMetrics&) = delete;

private:
    TextMetrics();
    ~TextMetrics();
    struct Font;
    Font* m_font = nullptr;
    bool m_hasFont = false;
    std::string m_path;
    float m_unitsPerEm = 1;
    float m_ascender = 1;   // em fraction
    float m_lineHeight = 1; // em fraction
};

// Decodes one UTF-8 character at `i`, advancing it; malformed bytes give U+FFFD.
uint32_t utf8Next(const std::string& s, size_t& i);

// Characters between which a line may break on either side (CJK ideographs,
// kana, hangul, full-width forms and CJK punctuation).
bool isBreakAnywhere(uint32_t codePoint);

// Measured size of a text ("\n" separates lines): the widest line by
// lines x line height. An empty text is 0 wide and one line high.
Size measureText(const std::string& text, float fontSize);

// Where the next line break falls in text[from..]: `take` bytes are shown on
// the line, the rest starts at `next` (a space at the break is skipped).
// `room` is the free width of the line; on a line that already holds
// something (`lineEmpty` false) take may be 0 (nothing fits: start a new
// line); on an empty line at least one character is taken. A "\n" ends the
// line there and is skipped.
struct TextBreak {
    size_t take;
    size_t next;
};
TextBreak breakText(const std::string& text, size_t from, float fontSize, float room, bool lineEmpty);

// The text's lines wrapped at `width` (no wrapping when width <= 0).
std::vector<std::string> wrapText(const std::string& text, float fontSize, float width);

} // namespace engine
