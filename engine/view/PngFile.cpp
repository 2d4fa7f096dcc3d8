/*
 * Moves pixels between memory and PNG files through stb, as four bytes per pixel in tightly packed
 * rows both ways.
 */
#include "engine/view/PngFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {
namespace view {

bool writePng(const Canvas& canvas, const std::string& path)
{
    if (canvas.width() <= 0 || canvas.height() <= 0) return false;
    std::vector<uint8_t> px = canvas.straightPixels();
    return stbi_write_png(path.c_str(), canvas.width(), canvas.height(), 4, px.data(), canvas.width() * 4) != 0;
}

bool readPng(const std::string& path, Image& out)
{
    // Emptied first, so that a failed load leaves no earlier picture in the caller's image.
    out = Image();
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return true;
}

} // namespace view
} // namespace engine
