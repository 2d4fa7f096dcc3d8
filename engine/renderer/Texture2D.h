#pragma once
// A loaded image. Headless: only its size and flags are kept, no pixels.

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

#include <string>

namespace engine {

class Texture2D : public Ref {
public:
    // A texture of the given pixel size; `key` is the file it came from ("" for made ones).
    static Texture2D* create(const std::string& key, int pixelsWide, int pixelsHigh);
    // One opaque white pixel shown at the given size (a text cursor, a plain
    // bar): the software view stretches the pixel over the texture's size.
    static constexpr const char* WHITE_PIXEL_KEY = "<white pixel>";
    static Texture2D* createWhitePixel(int shownWide, int shownHigh)
    {
        return create(WHITE_PIXEL_KEY, shownWide, shownHigh);
    }

    const std::string& getKey() const { return m_key; }
    int getPixelsWide() const { return m_wide; }
    int getPixelsHigh() const { return m_high; }
    Size getContentSize() const { return Size(static_cast<float>(m_wide), static_cast<float>(m_high)); }

    bool hasPremultipliedAlpha() const { return m_premultiplied; }
    void setPremultipliedAlpha(bool on) { m_premultiplied = on; }
    bool isAntiAlias() const { return m_antiAlias; }
    void setAntiAliasTexParameters() { m_antiAlias = true; }
    void setAliasTexParameters() { m_antiAlias = false; }

    // Times the texture was rebuilt after a lost GL context.
    int getReloadCount() const { return m_reloads; }
    void reload() { ++m_reloads; }

    // Reads the pixel size of a PNG or JPEG image held in memory; false for other data.
    static bool readImageSize(const unsigned char* data, size_t size, int& width, int& height);

protected:
    Texture2D() = default;
    friend class TextureCache;
    // Not auto-released: for holders that keep the first reference.
    static Texture2D* makeRetained(const std::string& key, int pixelsWide, int pixelsHigh);

private:
    std::string m_key;
    int m_wide = 0;
    int m_high = 0;
    bool m_premultiplied = true;
    bool m_antiAlias = true;
    int m_reloads = 0;
};

} // namespace engine
