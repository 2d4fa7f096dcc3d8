#pragma once
// Texts put into an input for the player are cut to a byte length (a
// proposed nickname, a pasted gift code); the cut backs off to the start of
// a UTF-8 character so no character is split.

#include <cstddef>
#include <string>

namespace textcut {

inline std::string utf8Prefix(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

} // namespace textcut
