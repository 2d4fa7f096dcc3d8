#pragma once
// Text drawn with a real font through FreeType. The font is the first of
// $VIRETH_FONT and the packaged CJK and Latin system fonts that opens; it
// covers Chinese and Latin text. Rendered texts are cached by (text, size).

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
    // The text ("\n" separates lines) at `pixelSize` pixels per em.
    const TextImage& render(const std::string& text, float pixelSize);

private:
    struct Face;
    std::unique_ptr<Face> m_face;
    std::string m_fontPath;
    std::map<std::pair<std::string, int>, TextImage> m_cache;
};

} // namespace view
} // namespace engine
