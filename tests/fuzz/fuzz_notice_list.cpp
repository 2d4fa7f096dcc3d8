// The operations notice list ("GetAnnounce"): the JSON array wrapper and the
// notice records, image notices included. Their downloads are sent to a
// proxy on a closed loopback port, so each fails at once and nothing leaves
// the machine; cache files go to the scratch folder.

#include "FuzzSupport.h"

#include "System/Operation/TVXOp_DownloadApi.h"
#include "System/Operation/TVXOp_EntryList.h"
#include "System/Operation/TVXOp_JsonArray.h"
#include "System/Operation/TVXOp_NoticeEntry.h"
#include "engine/platform/FileUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    for (const char* name : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY"}) setenv(name, "http://127.0.0.1:1", 1);
    for (const char* name : {"no_proxy", "NO_PROXY"}) unsetenv(name);
    TVXOp_DownloadApi::setTimeOut(1);
    engine::FileUtils::getInstance()->setWritablePath(fuzz::scratchDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TVXOp_JsonArray array(fuzz::text(data, size));
    std::vector<TVXOp_NoticeEntry*> list;
    TVXOp_NoticeEntry::ParseJsonArray(&array, list);
    for (const TVXOp_NoticeEntry* entry : list) {
        if (entry->type == TVXOp_NoticeEntry::TYPE_IMAGE) TVXOp_NoticeEntry::getFileName(entry->message);
    }
    TVXOp_clearEntries(list);
    fuzz::endOfInput();
    return 0;
}
