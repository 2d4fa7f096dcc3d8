#pragma once
// Decoded pixels of the images textures and sprites name, read through the
// file utilities (so search paths and downloaded copies apply) and decoded
// once per file. Pixels are premultiplied for the canvas. A file that is
// missing or not an image gives an empty image (the renderer then draws its
// outline box instead).

#include "engine/view/Canvas.h"

#include <map>
#include <string>

namespace engine {
namespace view {

class ImageStore {
public:
    // The image of that file name or full path; empty when it cannot be read.
    const Image& get(const std::string& file);
    void clear() { m_images.clear(); }

    // Decodes PNG or JPEG bytes into premultiplied RGBA; false for other data.
    static bool decode(const unsigned char* data, size_t size, Image& out);

private:
    std::map<std::string, Image> m_images;
};

} // namespace view
} // namespace engine
