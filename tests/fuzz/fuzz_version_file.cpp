// Update-pack version files ("resource.json", "gamedata.json"): the versions
// read from them, and the clean-up an outdated one starts, in the scratch
// folder.

#include "FuzzSupport.h"

#include "System/Operation/TVXOp_ResourceApi.h"
#include "engine/platform/FileUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    engine::FileUtils::getInstance()->setWritablePath(fuzz::scratchDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TVXOp_ResourceApi* api = TVXOp_ResourceApi::getInstance();
    const std::string root = TVXOp_ResourceApi::getRootDir();
    const int type = size > 0 && (data[0] & 1) ? TVXOp_ResourceApi::kTypeGameData : TVXOp_ResourceApi::kTypeResource;
    const std::string path = root + (type == TVXOp_ResourceApi::kTypeGameData ? "/gamedata.json" : "/resource.json");
    fuzz::writeFile(path, fuzz::text(data, size));
    api->getResourceVer(type, path);
    api->getAppVersion(type);
    api->getVersion(type);
    fuzz::endOfInput();
    return 0;
}
