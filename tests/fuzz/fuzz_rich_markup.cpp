// Rich-text markup (dialog messages, screen texts, element data): the count of
// its text and its cut after n characters, whose result is always a prefix
// of the markup, with the separators whole and the count never past the text.

#include "FuzzSupport.h"

#include "Base/App/Util.h"
#include "Base/Element/Kinds/RichTextElement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const int n = data[0];
    const std::string markup = fuzz::text(data + 1, size - 1);
    std::string plain;
    const int bytes = RichTextElement::getTextCount(markup, plain);
    if (bytes != static_cast<int>(plain.size()) || plain.size() > markup.size()) std::abort();
    int cut = -1;
    const std::string kept = RichTextElement::getSubText(markup, n, cut);
    if (cut != static_cast<int>(kept.size()) || markup.compare(0, kept.size(), kept) != 0) std::abort();
    if (!kept.empty() && kept.size() < markup.size() && kept.back() == '\\' && markup[kept.size()] == 'n') std::abort();
    std::vector<std::string> lines;
    Util::split(markup, "\\n", lines, true);
    return 0;
}
