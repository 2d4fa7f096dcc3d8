/*
 * Turns UTF-8 text into white RGBA images with FreeType and keeps each result for reuse. The
 * constructor opens the font that TextMetrics names; render looks in the cache first, then
 * measures the lines to size the image, then walks each line's code points and copies glyph
 * coverage in at the pen. Positions come from TextMetrics and bitmaps from the FreeType face, so
 * both must work at the same pixel size.
 */
#include "engine/view/TextRaster.h"

#include "engine/2d/TextMetrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace view {

struct TextRaster::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face()
    {
        // The face goes first: FT_Done_FreeType also destroys faces still open in the library, so
        // the reverse order would free it twice.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

// Starts with one empty line, so the result is never empty and render may dereference max_element;
// "a\n" gives "a" and "".
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

} // namespace

TextRaster::TextRaster() : m_face(new Face())
{
    const std::string& path = TextMetrics::getInstance().fontPath();
    if (path.empty() || FT_Init_FreeType(&m_face->library) != 0) {
        m_face->library = nullptr;
        return;
    }
    if (FT_New_Face(m_face->library, path.c_str(), 0, &m_face->face) == 0)
        m_fontPath = path;
    else
        m_face->face = nullptr;
}

TextRaster::~TextRaster() = default;

bool TextRaster::hasFont() const
{
    return m_face && m_face->face;
}

const TextImage& TextRaster::render(const std::string& text, float pixelSize)
{
    // 26.6 fixed point: fractional sizes render at their own size.
    long size64 = std::max(64L, std::min(512L * 64L, std::lround(pixelSize * 64.0f)));
    // The rounded size is the key: 12.3 becomes 787 (12.296875 px), and sizes in the same 1/64
    // step share an entry.
    auto key = std::make_pair(text, size64);
    auto it = m_cache.find(key);
    if (it != m_cache.end()) return it->second;
    TextImage out;
    if (hasFont()) {
        FT_Face face = m_face->face;
        // At 72 dpi a point is a pixel, so size64 is pixels per em.
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size64), 72, 72);
        const float px = static_cast<float>(size64) / 64.0f;
        TextMetrics& metrics = TextMetrics::getInstance();
        out.lineHeight = metrics.lineHeight(px);
        const float ascender = metrics.ascender(px);
        std::vector<std::string> lines = splitLines(text);
        for (const std::string& line : lines) out.lineWidths.push_back(metrics.lineWidth(line, px));
        float maxWidth = *std::max_element(out.lineWidths.begin(), out.lineWidths.end());
        out.image.width = std::max(1, static_cast<int>(std::ceil(maxWidth)));
        out.image.height = std::max(1, static_cast<int>(std::ceil(out.lineHeight * lines.size())));
        out.image.rgba.assign(static_cast<size_t>(out.image.width) * out.image.height * 4, 0);
        // Glyph coverage, white and premultiplied, at the metric's pen positions.
        for (size_t ln = 0; ln < lines.size(); ++ln) {
            float pen = 0;
            float baseline = ln * out.lineHeight + ascender;
            const std::string& line = lines[ln];
            for (size_t i = 0; i < line.size();) {
                uint32_t cp = utf8Next(line, i);
                float advance = metrics.advance(cp, px);
                // A glyph that fails to load still moves the pen, keeping later glyphs where they
                // were measured.
                if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) {
                    pen += advance;
                    continue;
                }
                FT_GlyphSlot g = face->glyph;
                int ox = static_cast<int>(std::lround(pen)) + g->bitmap_left;
                // bitmap_top counts upwards from the baseline while rows count down: baseline 15.6
                // and top 12 start at row 4.
                int oy = static_cast<int>(std::lround(baseline)) - g->bitmap_top;
                for (unsigned r = 0; r < g->bitmap.rows; ++r) {
                    for (unsigned c = 0; c < g->bitmap.width; ++c) {
                        int x = ox + static_cast<int>(c), y = oy + static_cast<int>(r);
                        if (x < 0 || y < 0 || x >= out.image.width || y >= out.image.height) continue;
                        unsigned char v = g->bitmap.buffer[r * g->bitmap.pitch + c];
                        unsigned char* p = &out.image.rgba[(static_cast<size_t>(y) * out.image.width + x) * 4];
                        // Where glyphs overlap the stronger coverage wins, so the sum cannot
                        // overflow.
                        unsigned char m = std::max(p[3], v);
                        p[0] = p[1] = p[2] = p[3] = m;
                    }
                }
                pen += advance;
            }
        }
    }
    // Map nodes stay put, so the returned reference survives later calls.
    return m_cache.emplace(key, std::move(out)).first->second;
}

} // namespace view
} // namespace engine
