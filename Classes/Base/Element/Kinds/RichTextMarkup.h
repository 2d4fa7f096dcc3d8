#pragma once
// The reader of one line of rich-text markup, shared by the layout, the count
// and the cut of RichTextElement. It walks the line in three states: a "<"
// starts a tag (up to the next ">"), any other character starts a text run
// (up to the next "<" or the end). A tag without its ">" ends the line; what
// follows it is dropped.

#include <cstddef>
#include <string>

namespace rich_markup {

// Calls onText(start, length) for every run and onTag(start, length) for
// every closed tag (the content between the brackets), in order.
template <typename OnText, typename OnTag>
void walk(const std::string& line, OnText onText, OnTag onTag)
{
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '<') {
            const size_t close = line.find('>', i + 1);
            if (close == std::string::npos) return;
            onTag(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        size_t end = line.find('<', i);
        if (end == std::string::npos) end = line.size();
        onText(i, end - i);
        i = end;
    }
}

} // namespace rich_markup
