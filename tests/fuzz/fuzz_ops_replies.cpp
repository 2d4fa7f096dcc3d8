// Operations replies: the first byte picks the reader of the rest, the JSON
// array wrapper feeding the server-list, push and resource entry parsers, or
// the gzip reader of downloaded bodies. (Notice lists are left out: an image
// notice starts a download of the URL it names.)

#include "FuzzSupport.h"

#include "System/Operation/TVXOp_EntryList.h"
#include "System/Operation/TVXOp_Gzip.h"
#include "System/Operation/TVXOp_JsonArray.h"
#include "System/Operation/TVXOp_PushEntry.h"
#include "System/Operation/TVXOp_ResourceEntry.h"
#include "System/Operation/TVXOp_ServerEntry.h"
#include "System/Operation/TVXOp_UserServer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::string rest = fuzz::text(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0: {
        std::string out;
        TVXOp_Gzip::gunzip(rest.data(), rest.size(), out, 1u << 20);
        break;
    }
    case 1: {
        // Servers and the latest list from one text: split at the first NUL.
        const size_t cut = rest.find('\0');
        TVXOp_JsonArray servers(rest.substr(0, cut));
        TVXOp_JsonArray latest(cut == std::string::npos ? std::string() : rest.substr(cut + 1));
        std::vector<TVXOp_ServerEntry*> serverList;
        std::vector<TVXOp_UserServer*> latestList;
        TVXOp_ServerEntry::parseJsonArray(&servers, &latest, serverList, latestList);
        TVXOp_clearEntries(serverList);
        TVXOp_clearEntries(latestList);
        break;
    }
    case 2: {
        TVXOp_JsonArray array(rest);
        std::vector<TVXOp_PushEntry*> list;
        TVXOp_PushEntry::ParseJsonArray(&array, list);
        TVXOp_clearEntries(list);
        break;
    }
    default: {
        TVXOp_JsonArray array(rest);
        std::vector<TVXOp_ResourceEntry*> list;
        TVXOp_ResourceEntry::ParseJsonArray(&array, list);
        TVXOp_clearEntries(list);
        break;
    }
    }
    fuzz::endOfInput();
    return 0;
}
