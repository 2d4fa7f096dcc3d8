// Update packs past the wrapper: the input is the index JSON text, a zero
// byte, then the blob; the target wraps both in a valid pack (the magic, the
// index length, gzip of each) so every mutation reaches the index and entry
// checks, and applies an accepted pack in the scratch folder. An applied pack
// must have put every entry's bytes and the index in place and left no
// staging behind.

#include "FuzzSupport.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "System/Operation/TVXOp_Gzip.h"
#include "System/Operation/TVXOp_Pack.h"
#include "System/Operation/TVXOp_ResourceApi.h"
#include "System/Operation/TVXOp_UpdateJournal.h"
#include "System/Operation/TVXOp_Utils.h"
#include "engine/platform/FileUtils.h"

namespace {

std::string gzip(const std::string& text)
{
    std::string bytes;
    if (!TVXOp_Gzip::gzip(text.data(), text.size(), bytes)) std::abort();
    return bytes;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    engine::FileUtils::getInstance()->setWritablePath(fuzz::scratchDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = fuzz::text(data, size);
    const std::size_t cut = input.find('\0');
    const std::string index = gzip(input.substr(0, cut));
    const std::string blob = gzip(cut == std::string::npos ? std::string() : input.substr(cut + 1));
    // L = b2 * 4096 + b3 + b4 * 256 + b5.
    const std::size_t n = index.size();
    std::string pack = "DR";
    pack += static_cast<char>(n / 4096);
    pack += '\0';
    pack += static_cast<char>((n % 4096) / 256);
    pack += static_cast<char>(n % 256);
    pack += index + blob;

    TVXOp_ResourceApi::getInstance()->init(); // the updated files of the last input go
    TVXOp_Pack::Contents contents;
    const auto* bytes = reinterpret_cast<const unsigned char*>(pack.data());
    const bool readable = TVXOp_Pack::read(bytes, pack.size(), contents);
    const std::string root = TVXOp_ResourceApi::getRootDir();
    const bool applied = TVXOp_ResourceApi::getInstance()->parseData(bytes, static_cast<long long>(pack.size()),
                                                                     root + "/resource.json");
    if (applied && !readable) std::abort();
    if (applied) {
        for (const TVXOp_Pack::Entry& entry : contents.entries) {
            const std::string file = root + "/resources/" + TVXOp_Utils::encFileName(entry.name);
            if (readAll(file) !=
                contents.blob.substr(static_cast<std::size_t>(entry.start), static_cast<std::size_t>(entry.size)))
                std::abort();
        }
        if (readAll(root + "/resource.json") != contents.index) std::abort();
    }
    if (exists(root + "/" + TVXOp_UpdateJournal::kJournalFile) ||
        exists(root + "/" + TVXOp_UpdateJournal::kStagingFolder))
        std::abort();
    TVXOp_Utils::removeDiectory(root);
    fuzz::endOfInput();
    return 0;
}
