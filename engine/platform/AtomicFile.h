#pragma once
// Whole-file replacement that never leaves a half-written file behind.

#include <string>

namespace engine {

// Writes data to "<fullPath>.tmp", flushes it to disk and renames it over
// fullPath. On any failure the temporary file is removed, the old file at
// fullPath is left untouched and false is returned.
bool writeFileAtomically(const std::string& data, const std::string& fullPath);

} // namespace engine
