// Bitmap font files (".fnt", the BMFont text format): the records read, then
// lines measured with every character and pair the font may hold.

#include "FuzzSupport.h"

#include "engine/2d/BitmapFont.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::BitmapFont font;
    std::string error;
    if (font.parse(fuzz::text(data, size), "fonts/", error)) {
        font.lineWidth("0123456789 +-/:%xVIP");
        font.lineWidth(std::string("\xE6\x88\x98\xFF\x80", 5)); // a CJK character, then malformed bytes
        for (uint32_t c = 0; c < 128; ++c) font.glyph(c);
    }
    return 0;
}
