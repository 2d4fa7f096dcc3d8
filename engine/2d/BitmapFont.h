#pragma once
// Bitmap fonts: ".fnt" files in the BMFont text format, the subset read here:
//
//   info size=24 ...
//   common lineHeight=30 base=24 scaleW=128 scaleH=64 pages=1
//   page id=0 file="digits.png"
//   char id=48 x=0 y=0 width=14 height=22 xoffset=1 yoffset=4 xadvance=16 page=0
//   kerning first=49 second=49 amount=-2
//
// One line per record, "key=value" pairs (values in quotes may hold spaces);
// other records and keys are ignored. Page files are relative to the .fnt's
// folder. Units are page pixels: one label point per pixel. A glyph's box
// starts xoffset right of the pen and yoffset below the line's top; the pen
// then moves by xadvance plus the kerning of the pair.
//
// A missing file, a file without "common" or pages, or a char naming a page
// it lacks logs one line (ResourceLog) and gives no font.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct BitmapGlyph {
    int x = 0, y = 0, width = 0, height = 0; // in its page, origin top left
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

class BitmapFont {
public:
    // The font of that file, read once and kept; null when it cannot be read.
    static const BitmapFont* get(const std::string& fntFile);
    static void purge();

    // Reads font text; false (with `error` set) when it is not a usable font.
    bool parse(const std::string& text, const std::string& pageDir, std::string& error);

    float lineHeight() const { return static_cast<float>(m_lineHeight); }
    float base() const { return static_cast<float>(m_base); }
    const std::vector<std::string>& pages() const { return m_pages; }
    // None for a character the font lacks (it is skipped: no box, no advance).
    const BitmapGlyph* glyph(uint32_t codePoint) const;
    int kerning(uint32_t first, uint32_t second) const;
    // Pen advance of one line (no "\n"), kerning included.
    float lineWidth(const std::string& line) const;

private:
    int m_lineHeight = 0;
    int m_base = 0;
    std::vector<std::string> m_pages;
    std::map<uint32_t, BitmapGlyph> m_glyphs;
    std::map<std::pair<uint32_t, uint32_t>, int> m_kerning;
};

} // namespace engine
