#pragma once
// Text drawn with the system font through FreeType: the file and the glyph
// advances of engine/2d/TextMetrics.h, so a line is drawn exactly as wide as
// layout measured it. Rendered lines are cached by (line, size).

#include "engine/view/Canvas.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace view {

struct TextImage {
    Image image;                   // white glyphs, premultiplied alpha
    std::vector<float> lineWidths; // pixels, one per line
    float lineHeight = 0.0f;       // pixels
};

class TextRaster {
public:
    TextRaster();
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;

    // Whether a font was found; without one every text is empty.
    bool hasFont() const;
    const std::string& fontPath() const { return m_fontPath; }
    // The text ("\n" separates lines) at `pixelSize` pixels per em: lines
    // one metric line height apart, each starting at the image's left edge.
    const TextImage& render(const std::string& text, float pixelSize);

private:
    struct Face;
    std::unique_ptr<Face> m_face;
    std::string m_fontPath;
    std::map<std::pair<std::string, long>, TextImage> m_cache;
};

} // namespace view
} // namespace engine
