// The engine's settings store: the file is read when the store opens; every
// kind of value is asked for, one is set and the store is written back.

#include "FuzzSupport.h"

#include "engine/base/UserDefault.h"
#include "engine/platform/FileUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    engine::FileUtils::getInstance()->setWritablePath(fuzz::scratchDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::UserDefault::destroyInstance();
    fuzz::writeFile(fuzz::scratchDir() + "UserDefault.json", fuzz::text(data, size));
    engine::UserDefault* store = engine::UserDefault::getInstance();
    fuzz::askEveryKind(store, std::initializer_list<const char*>{"k", "", "sound", "music", "uid"});
    store->setIntegerForKey("k", 1);
    store->flush();
    engine::UserDefault::destroyInstance();
    return 0;
}
