#pragma once
// UTF-8 character counting for the text nodes and input fields. A character
// starts at every byte that is not a continuation byte (10xxxxxx).

#include <cstddef>
#include <string>

namespace engine {

inline bool isUtf8Lead(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// Number of UTF-8 characters in a text.
inline size_t utf8Length(const std::string& text)
{
    size_t n = 0;
    for (char c : text)
        if (isUtf8Lead(c)) ++n;
    return n;
}

// Byte length of the first `chars` characters (the whole text when it has fewer).
inline size_t utf8Prefix(const std::string& text, size_t chars)
{
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (isUtf8Lead(text[i])) {
            if (seen == chars) return i;
            ++seen;
        }
    }
    return text.size();
}

// The first `chars` characters of a text.
inline std::string utf8Truncate(const std::string& text, size_t chars)
{
    return text.substr(0, utf8Prefix(text, chars));
}

// Byte offset where the last character of a non-empty text starts.
inline size_t utf8LastCharStart(const std::string& text)
{
    size_t i = text.size() - 1;
    while (i > 0 && !isUtf8Lead(text[i])) --i;
    return i;
}

} // namespace engine
