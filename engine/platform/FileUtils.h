#pragma once
// File access by name through an ordered list of search paths.
//
// A relative name is tried below each search path in order, then below the
// packaged asset root (the last, implicit entry). An absolute name is used as
// it stands. Files are read whole; a missing file reads as empty. Every disk
// access goes through the lookup hook when one is installed.

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Packaged asset root (the application's bundled files), always searched last.
    void setAssetRoot(const std::string& dir);
    const std::string& getAssetRoot() const { return m_assetRoot; }

    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // Full path of the first existing match, or "" when there is none. Both
    // answers are remembered until the search paths, the asset root or the
    // lookup hook change, a purge, or (for a miss) a file is written here.
    std::string fullPathForFilename(const std::string& filename);
    bool isFileExist(const std::string& filename);
    bool isAbsolutePath(const std::string& path) const;

    std::string getStringFromFile(const std::string& filename);
    std::vector<unsigned char> getDataFromFile(const std::string& filename);
    // Exact bytes of a file ("r" and "rb" read alike); `size` gets the byte
    // count, 0 when the file cannot be read (then the result is empty).
    std::vector<unsigned char> getFileData(const std::string& filename, const char* mode, size_t* size);
    // Whole-file write to a path (no search); false on failure.
    bool writeStringToFile(const std::string& data, const std::string& fullPath);

    // Writable per-user folder, ending with "/"; created on first use.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath();

    // Forgets the remembered full paths, misses and which search folders exist (after
    // files or folders were added or replaced, e.g. an update was unpacked).
    void purgeCachedEntries();

    // Optional hook between a path and the disk: given a full path about to be
    // tested or read (a search candidate or an absolute name), it returns the
    // path to ask the disk instead, or "" to ask it as it stands. Lookups keep
    // answering the plain path; only the disk sees the mapped one. Downloaded
    // files stored under substituted names are found this way.
    using LookupHook = std::function<std::string(const std::string&)>;
    void setLookupHook(LookupHook hook);

private:
    FileUtils() = default;
    static std::string joinPath(const std::string& dir, const std::string& name);
    static bool existsOnDisk(const std::string& path);
    bool folderExists(const std::string& diskPath);
    LookupHook currentHook();
    static std::string diskPath(const std::string& path, const LookupHook& hook);

    std::string m_assetRoot = "assets/";
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath;
    std::unordered_map<std::string, std::string> m_fullPathCache;
    std::unordered_set<std::string> m_missing;            // names found nowhere, until the paths change or a purge
    std::unordered_map<std::string, bool> m_folderExists; // candidate folders, until the next purge
    LookupHook m_lookupHook;
    std::mutex m_mutex;
};

} // namespace engine
