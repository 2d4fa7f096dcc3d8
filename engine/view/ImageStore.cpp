/*
 * Turns encoded image bytes into premultiplied RGBA and keeps one result per file key. A lookup
 * reads and decodes only when its key is not stored yet; a failed read or decode is stored too, as
 * an empty image, so that key is not tried again until clear().
 */
#include "engine/view/ImageStore.h"

#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"

#include <stb_image.h>

#include <climits>

namespace engine {
namespace view {

bool ImageStore::decode(const unsigned char* data, size_t size, Image& out)
{
    out = Image();
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return false;
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!pixels) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    // Colour is scaled by alpha with integer maths: a channel of 200 at alpha 128 becomes (25600 +
    // 127) / 255 = 100.
    for (size_t i = 0; i < out.rgba.size(); i += 4) {
        unsigned a = out.rgba[i + 3];
        for (int c = 0; c < 3; ++c) out.rgba[i + c] = static_cast<unsigned char>((out.rgba[i + c] * a + 127) / 255);
    }
    return true;
}

const Image& ImageStore::get(const std::string& file)
{
    auto it = m_images.find(file);
    if (it != m_images.end()) return it->second;
    Image img;
    if (file == Texture2D::WHITE_PIXEL_KEY) {
        img.width = img.height = 1;
        img.rgba = {255, 255, 255, 255};
    } else if (!file.empty()) {
        std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(file);
        decode(bytes.data(), bytes.size(), img);
    }
    // Map nodes do not move, so references returned earlier stay valid while images are added.
    return m_images.emplace(file, std::move(img)).first->second;
}

} // namespace view
} // namespace engine
