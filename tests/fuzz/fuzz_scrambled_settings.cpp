// The game's scrambled settings store ("userdata.json"): keys and values are
// scrambled; the file is read when the store opens, values of every kind are
// asked for, one is set and the store is written back.

#include "FuzzSupport.h"

#include "Base/App/CCUserDefaultEx.h"
#include "engine/platform/FileUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    engine::FileUtils::getInstance()->setWritablePath(fuzz::scratchDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CCUserDefaultEx::purgeSharedUserDefault();
    fuzz::writeFile(CCUserDefaultEx::filePath(), fuzz::text(data, size));
    CCUserDefaultEx* store = CCUserDefaultEx::sharedUserDefault();
    fuzz::askEveryKind(store, std::initializer_list<const char*>{"k", "", "setting_push", "account", "password"});
    store->setIntegerForKey("k", 1);
    CCUserDefaultEx::purgeSharedUserDefault();
    return 0;
}
