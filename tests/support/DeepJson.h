#pragma once
// Valid JSON texts nested far past any reader's depth limit (a few hundred KB
// of brackets), for the regression cases that no reader overflows its stack.

#include <string>

namespace testsupport {

constexpr int kHostileJsonDepth = 100000;

// [[[ ... ]]] nested `depth` levels.
inline std::string deepJsonArray(int depth = kHostileJsonDepth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

// {"k":{"k": ... {}}} nested `depth` levels: an object, as settings files are.
inline std::string deepJsonObject(int depth = kHostileJsonDepth)
{
    std::string text;
    text.reserve(static_cast<size_t>(depth) * 6);
    for (int i = 1; i < depth; ++i) text += "{\"k\":";
    text += "{}";
    text.append(static_cast<size_t>(depth - 1), '}');
    return text;
}

} // namespace testsupport
