// Sprite sheets (property lists naming frames of a texture).

#include "FuzzSupport.h"

#include "engine/2d/SpriteFrameCache.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithText(fuzz::text(data, size), "fuzz/sheet.plist");
    cache->removeSpriteFrames();
    fuzz::endOfInput();
    return 0;
}
