// Scene files, read into a node tree with their UI components.

#include "FuzzSupport.h"

#include "engine/ui/SceneReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::ui::SceneReader::getInstance()->createNodeWithSceneText(fuzz::text(data, size), "fuzz/scene.json");
    fuzz::endOfInput();
    return 0;
}
