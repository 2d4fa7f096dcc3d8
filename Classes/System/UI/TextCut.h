#pragma once
// Texts the player types are trimmed; texts put into an input for the player are cut to a byte length (a
// proposed nickname, a pasted gift code); the cut backs off to the start of
// a UTF-8 character so no character is split.

#include <cstddef>
#include <string>

#include "Base/App/Util.h"
#include "Base/Element/Kinds/TextInputElement.h"

namespace textcut {

// What the player typed, without surrounding white space ("" without an input).
inline std::string trimmedText(const TextInputElement* input)
{
    std::string text = input ? input->getText() : std::string();
    Util::trim(text);
    return text;
}

inline std::string utf8Prefix(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

} // namespace textcut
