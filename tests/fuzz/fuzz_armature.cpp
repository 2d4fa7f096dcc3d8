// Armature files: bones, skins and animations.

#include "FuzzSupport.h"

#include "engine/armature/ArmatureDataManager.h"

// Loads each input into the shared armature manager as export text, then purges it and drains the
// release pool before the next input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* manager = engine::ArmatureDataManager::getInstance();
    manager->addArmatureFromText(fuzz::text(data, size), "fuzz/armature.ExportJson");
    manager->purge();
    fuzz::endOfInput();
    return 0;
}
