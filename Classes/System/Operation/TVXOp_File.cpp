/*
 * Resolves the names used by the operations code to real paths, and reads, writes and measures the
 * files behind them. The two readers load a whole file through the engine's file utilities, while
 * saving and sizing hand a resolved path to the C library. Nothing is kept between calls, and a
 * failure comes back as false, 0 or an empty string.
 */
#include "System/Operation/TVXOp_File.h"

#include <climits>
#include <cstdio>
#include <sys/stat.h>

#include "engine/platform/FileUtils.h"

namespace {
engine::FileUtils* files()
{
    return engine::FileUtils::getInstance();
}
} // namespace

std::string TVXOp_File::writePathFor(const std::string& name)
{
    if (name.empty()) return "";
    std::string full = files()->fullPathForFilename(name);
    if (!full.empty()) return full;
    if (files()->isAbsolutePath(name)) return name;
    // Joined without a separator, so the writable path has to end with one: "/data/" and "a.txt"
    // give "/data/a.txt".
    return files()->getWritablePath() + name;
}

bool TVXOp_File::saveConent(const std::string& name, const std::string& text)
{
    std::string path = writePathFor(name);
    if (path.empty()) return false;
    // Mode "w" empties an existing file on opening, so a write that fails later has already lost
    // the old text.
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first.
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

std::string TVXOp_File::getContent(const std::string& name)
{
    size_t size = 0;
    std::vector<unsigned char> data = files()->getFileData(name, "r", &size);
    if (size == 0 || data.empty()) return "";
    std::string text(reinterpret_cast<const char*>(data.data()), data.size());
    return std::string(text.c_str());
}

std::string TVXOp_File::getCachePath()
{
    return files()->getWritablePath();
}

bool TVXOp_File::getContentFromAssetFile(const std::string& name, unsigned char*& data, int& size)
{
    size_t length = 0;
    std::vector<unsigned char> bytes = files()->getFileData(files()->fullPathForFilename(name), "rb", &length);
    // The bound keeps the size plus its extra zero byte within an int. On false, data and size
    // stay as the caller set them.
    if (length == 0 || bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX - 1)) return false;
    data = new unsigned char[bytes.size() + 1];
    std::copy(bytes.begin(), bytes.end(), data);
    data[bytes.size()] = 0;
    size = static_cast<int>(bytes.size());
    return true;
}

bool TVXOp_File::fileIsExists(const std::string& path)
{
    return files()->isFileExist(path);
}

long long TVXOp_File::getFileSize(const std::string& path)
{
    if (path.empty()) return 0;
    std::string full = files()->isAbsolutePath(path) ? path : files()->fullPathForFilename(path);
    struct stat st;
    // A directory counts as 0 bytes, like a missing file.
    if (full.empty() || ::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<long long>(st.st_size);
}
