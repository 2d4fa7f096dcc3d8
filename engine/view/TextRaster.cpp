#include "engine/view/TextRaster.h"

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
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

// Decodes one UTF-8 character at `i`, advancing it; malformed bytes give U+FFFD.
uint32_t nextCodePoint(const std::string& s, size_t& i)
{
    unsigned char c = static_cast<unsigned char>(s[i++]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c >= 0x80 && extra == 0) return 0xFFFD;
    uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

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
    if (FT_Init_FreeType(&m_face->library) != 0) {
        m_face->library = nullptr;
        return;
    }
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("VIRETH_FONT")) candidates.push_back(env);
    candidates.push_back("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    candidates.push_back("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");
    candidates.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    for (const std::string& path : candidates) {
        if (!path.empty() && FT_New_Face(m_face->library, path.c_str(), 0, &m_face->face) == 0) {
            m_fontPath = path;
            break;
        }
        m_face->face = nullptr;
    }
}

TextRaster::~TextRaster() = default;

bool TextRaster::hasFont() const
{
    return m_face && m_face->face;
}

const TextImage& TextRaster::render(const std::string& text, float pixelSize)
{
    int size = std::max(1, std::min(512, static_cast<int>(std::lround(pixelSize))));
    auto key = std::make_pair(text, size);
    auto it = m_cache.find(key);
    if (it != m_cache.end()) return it->second;
    TextImage out;
    if (hasFont()) {
        FT_Face face = m_face->face;
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        float ascender = face->size->metrics.ascender / 64.0f;
        float descender = -face->size->metrics.descender / 64.0f;
        out.lineHeight = std::max(static_cast<float>(size), ascender + descender);
        std::vector<std::string> lines = splitLines(text);
        // First pass: widths.
        for (const std::string& line : lines) {
            float pen = 0;
            for (size_t i = 0; i < line.size();) {
                uint32_t cp = nextCodePoint(line, i);
                if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) == 0) pen += face->glyph->advance.x / 64.0f;
            }
            out.lineWidths.push_back(pen);
        }
        float maxWidth = *std::max_element(out.lineWidths.begin(), out.lineWidths.end());
        out.image.width = std::max(1, static_cast<int>(std::ceil(maxWidth)));
        out.image.height = std::max(1, static_cast<int>(std::ceil(out.lineHeight * lines.size())));
        out.image.rgba.assign(static_cast<size_t>(out.image.width) * out.image.height * 4, 0);
        // Second pass: glyph coverage, white and premultiplied.
        for (size_t ln = 0; ln < lines.size(); ++ln) {
            float pen = 0;
            float baseline = ln * out.lineHeight + ascender;
            const std::string& line = lines[ln];
            for (size_t i = 0; i < line.size();) {
                uint32_t cp = nextCodePoint(line, i);
                if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
                FT_GlyphSlot g = face->glyph;
                int ox = static_cast<int>(std::lround(pen)) + g->bitmap_left;
                int oy = static_cast<int>(std::lround(baseline)) - g->bitmap_top;
                for (unsigned r = 0; r < g->bitmap.rows; ++r) {
                    for (unsigned c = 0; c < g->bitmap.width; ++c) {
                        int x = ox + static_cast<int>(c), y = oy + static_cast<int>(r);
                        if (x < 0 || y < 0 || x >= out.image.width || y >= out.image.height) continue;
                        unsigned char v = g->bitmap.buffer[r * g->bitmap.pitch + c];
                        unsigned char* p = &out.image.rgba[(static_cast<size_t>(y) * out.image.width + x) * 4];
                        unsigned char m = std::max(p[3], v);
                        p[0] = p[1] = p[2] = p[3] = m;
                    }
                }
                pen += g->advance.x / 64.0f;
            }
        }
    }
    return m_cache.emplace(key, std::move(out)).first->second;
}

} // namespace view
} // namespace engine
