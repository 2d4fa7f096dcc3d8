/*
 * Makes textures that are only a key and a size, and finds that size from the header bytes of an
 * image without decoding it. Both factories clamp negative sizes to 0; they differ in who owns the
 * first reference, the autorelease pool or the caller.
 */
#include "engine/renderer/Texture2D.h"

#include <algorithm>

namespace engine {

Texture2D* Texture2D::makeRetained(const std::string& key, int pixelsWide, int pixelsHigh)
{
    Texture2D* t = new Texture2D();
    t->m_key = key;
    t->m_wide = pixelsWide < 0 ? 0 : pixelsWide;
    t->m_high = pixelsHigh < 0 ? 0 : pixelsHigh;
    return t;
}

Texture2D* Texture2D::create(const std::string& key, int pixelsWide, int pixelsHigh)
{
    Texture2D* t = makeRetained(key, pixelsWide, pixelsHigh);
    t->autorelease();
    return t;
}

static unsigned be32(const unsigned char* p)
{
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]);
}

bool Texture2D::readImageSize(const unsigned char* d, size_t n, int& width, int& height)
{
    static const unsigned char pngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The size sits at bytes 16 to 23, inside the IHDR chunk that must come first, so 24 bytes are
    // enough.
    if (n >= 24 && std::equal(pngSig, pngSig + 8, d) && d[12] == 'I' && d[13] == 'H' && d[14] == 'D' && d[15] == 'R') {
        unsigned w = be32(d + 16), h = be32(d + 20);
        if (w == 0 || h == 0 || w > 1u << 16 || h > 1u << 16) return false;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    }
    if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
        // Walk the JPEG segments up to the first start-of-frame marker.
        size_t i = 2;
        while (i + 4 <= n) {
            if (d[i] != 0xFF) return false;
            unsigned char marker = d[i + 1];
            // Markers may be padded with extra 0xFF bytes; step over one and look again.
            if (marker == 0xFF) {
                ++i;
                continue;
            }
            // The length counts its own two bytes but not the marker, so a length of 16 at offset
            // 2 leads to offset 20.
            size_t len = (size_t(d[i + 2]) << 8) | d[i + 3];
            // C4, C8 and CC lie in the range but are not frame headers.
            bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) {
                if (i + 9 > n) return false;
                height = (int(d[i + 5]) << 8) | d[i + 6];
                width = (int(d[i + 7]) << 8) | d[i + 8];
                return width > 0 && height > 0;
            }
            if (len < 2) return false;
            i += 2 + len;
        }
    }
    return false;
}

} // namespace engine
