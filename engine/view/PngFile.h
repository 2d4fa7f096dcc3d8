#pragma once
// PNG files of frames: writing a canvas (straight alpha) and reading one back
// for comparisons.

#include "engine/view/Canvas.h"

#include <string>

namespace engine {
namespace view {

// Writes the canvas to `path`; false when the file cannot be written.
bool writePng(const Canvas& canvas, const std::string& path);
// Reads a PNG as straight (not premultiplied) RGBA; false when it cannot.
bool readPng(const std::string& path, Image& out);

} // namespace view
} // namespace engine
