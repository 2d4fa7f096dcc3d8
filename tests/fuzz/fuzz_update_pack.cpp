// Update packs held in memory: the reader of the magic, the odd index length,
// both gzip streams, the index JSON and every entry. An accepted pack must
// name only plain relative paths and ranges inside its blob, since those
// become files below the resources directory.

#include "FuzzSupport.h"

#include "System/Operation/TVXOp_Pack.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TVXOp_Pack::Contents pack;
    if (!TVXOp_Pack::read(data, size, pack)) return 0;
    const long long blob = static_cast<long long>(pack.blob.size());
    for (const TVXOp_Pack::Entry& entry : pack.entries) {
        if (!TVXOp_Pack::isSafeName(entry.name) || entry.name.find("..") == 0) std::abort();
        if (entry.start < 0 || entry.size < 0 || entry.start + entry.size > blob) std::abort();
    }
    return 0;
}
