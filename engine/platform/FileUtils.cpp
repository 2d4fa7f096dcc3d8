#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace engine {

FileUtils* FileUtils::getInstance()
{
    static FileUtils instance;
    return &instance;
}

static std::string withSlash(const std::string& dir)
{
    if (dir.empty() || dir.back() == '/') return dir;
    return dir + "/";
}

void FileUtils::setAssetRoot(const std::string& dir)
{
    // Kept absolute, so every full path handed out can be read again as it
    // stands (a relative one would be searched below the root a second time).
    std::error_code ec;
    std::filesystem::path abs = dir.empty() ? std::filesystem::path(dir) : std::filesystem::absolute(dir, ec);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_assetRoot = withSlash(ec ? dir : abs.lexically_normal().string());
    m_fullPathCache.clear();
    m_missing.clear();
    m_folderExists.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_searchPaths.clear();
    for (const auto& p : paths) m_searchPaths.push_back(withSlash(p));
    m_fullPathCache.clear();
    m_missing.clear();
    m_folderExists.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (front)
        m_searchPaths.insert(m_searchPaths.begin(), withSlash(path));
    else
        m_searchPaths.push_back(withSlash(path));
    m_fullPathCache.clear();
    m_missing.clear();
    m_folderExists.clear();
}

bool FileUtils::isAbsolutePath(const std::string& path) const
{
    return !path.empty() && path[0] == '/';
}

std::string FileUtils::joinPath(const std::string& dir, const std::string& name)
{
    if (dir.empty()) return name;
    return withSlash(dir) + name;
}

bool FileUtils::existsOnDisk(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::folderExists(const std::string& diskPath)
{
    // The folder a candidate would be in: a missing one (a search folder with
    // no update downloaded yet) answers for every file below it without a
    // stat per file. Kept until the next purge.
    size_t slash = diskPath.rfind('/');
    if (slash == std::string::npos || slash == 0) return true;
    std::string dir = diskPath.substr(0, slash);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_folderExists.find(dir);
        if (it != m_folderExists.end()) return it->second;
    }
    struct stat st;
    bool exists = ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_folderExists[dir] = exists;
    return exists;
}

// The whole file in one sized read; false when it cannot be opened or read.
template <class Buffer>
static bool readWhole(const std::string& path, Buffer& out)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        out.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < out.size()) {
            ssize_t n = ::read(fd, &out[got], out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        // A file that shrank while read keeps what was there; one that grew is read on.
        out.resize(got);
        char extra[4096];
        for (;;) {
            ssize_t n = ::read(fd, extra, sizeof extra);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            out.insert(out.end(), extra, extra + n);
        }
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

FileUtils::LookupHook FileUtils::currentHook()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lookupHook;
}

std::string FileUtils::diskPath(const std::string& path, const LookupHook& hook)
{
    if (!hook) return path;
    std::string mapped = hook(path);
    return mapped.empty() ? path : mapped;
}

std::string FileUtils::fullPathForFilename(const std::string& filename)
{
    if (filename.empty()) return "";
    if (isAbsolutePath(filename)) return existsOnDisk(diskPath(filename, currentHook())) ? filename : "";

    // The hook is taken only when the disk is searched: a name asked before
    // (every sprite of a battle) is answered from the caches alone.
    LookupHook hook;
    std::vector<std::string> roots;
    std::string assetRoot;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_fullPathCache.find(filename);
        if (it != m_fullPathCache.end()) return it->second;
        if (m_missing.count(filename)) return "";
        hook = m_lookupHook;
        roots = m_searchPaths;
        assetRoot = m_assetRoot;
    }
    roots.push_back(assetRoot);
    for (const auto& root : roots) {
        // A relative search path is taken below the asset root.
        std::string base =
            (root.empty() || isAbsolutePath(root) || root == assetRoot) ? root : joinPath(assetRoot, root);
        std::string candidate = joinPath(base, filename);
        std::string disk = diskPath(candidate, hook);
        if (!folderExists(disk)) continue;
        if (existsOnDisk(disk)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_fullPathCache[filename] = candidate;
            return candidate;
        }
    }
    // A name asked again and again (an optional sheet beside every image)
    // is not looked for on the disk again until the paths change.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_missing.insert(filename);
    return "";
}

bool FileUtils::isFileExist(const std::string& filename)
{
    if (!filename.empty() && !isAbsolutePath(filename)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_fullPathCache.count(filename)) return true;
        if (m_missing.count(filename)) return false;
    }
    return !fullPathForFilename(filename).empty();
}

std::string FileUtils::getStringFromFile(const std::string& filename)
{
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return "";
    std::string text;
    readWhole(diskPath(path, currentHook()), text);
    return text;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename)
{
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return {};
    std::vector<unsigned char> data;
    readWhole(diskPath(path, currentHook()), data);
    return data;
}

std::vector<unsigned char> FileUtils::getFileData(const std::string& filename, const char*, size_t* size)
{
    std::vector<unsigned char> data = getDataFromFile(filename);
    if (size) *size = data.size();
    return data;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath)
{
    {
        // The file may be one a lookup has missed.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_missing.clear();
    }
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    return static_cast<bool>(out);
}

static void makeDirs(const std::string& dir)
{
    std::string partial;
    for (size_t i = 0; i < dir.size(); ++i) {
        partial.push_back(dir[i]);
        if (dir[i] == '/' && partial.size() > 1) ::mkdir(partial.c_str(), 0755);
    }
    ::mkdir(dir.c_str(), 0755);
}

void FileUtils::setWritablePath(const std::string& dir)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writablePath = withSlash(dir);
    makeDirs(m_writablePath);
}

std::string FileUtils::getWritablePath()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_writablePath.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        std::string base = (xdg && *xdg) ? std::string(xdg) : std::string(home ? home : "/tmp") + "/.local/share";
        m_writablePath = withSlash(base) + "vireth/";
        makeDirs(m_writablePath);
    }
    return m_writablePath;
}

void FileUtils::purgeCachedEntries()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fullPathCache.clear();
    m_missing.clear();
    m_folderExists.clear();
}

void FileUtils::setLookupHook(LookupHook hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lookupHook = std::move(hook);
    m_fullPathCache.clear();
    m_missing.clear();
    m_folderExists.clear();
}

} // namespace engine
