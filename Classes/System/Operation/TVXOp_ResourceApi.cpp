/*
 * Runs one update round for a resource type: ask the server with the known versions, download the
 * pack on a worker thread, then check and install it on the game thread. The versions come from
 * files that init reads, so init has to run before the first request; the resource update does
 * this itself and the game-data update builds on it. The single instance holds the versions, the
 * progress dialog and the names of installed files, which the steps share through callbacks. A
 * failed step still leads to the caller's next callback.
 */
#include "System/Operation/TVXOp_ResourceApi.h"

#include <cctype>
#include <memory>
#include <thread>

#include "Base/App/ThreadMgr.h"
#include "System/Operation/TVXOp_HttpClient.h"
#include "System/Operation/TVXOp_JsonObject.h"
#include "System/Operation/TVXOp_LoadingDialog.h"
#include "System/Operation/TVXOp_OnlineApi.h"
#include "System/Operation/TVXOp_Pack.h"
#include "System/Operation/TVXOp_UpdateJournal.h"
#include "System/Operation/TVXOp_Utils.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace {

const char* const kResourceFile = "/resource.json";
const char* const kGameDataFile = "/gamedata.json";
const char* const kResourcesFolder = "resources";

// "scheme://host[:port]/..." gives scheme and host, both lower-cased.
bool splitUrl(const std::string& url, std::string& scheme, std::string& host)
{
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    scheme = url.substr(0, colon);
    std::size_t start = colon + 3;
    std::size_t end = url.find_first_of(":/?#", start);
    if (end == std::string::npos) end = url.size();
    host = url.substr(start, end - start);
    if (host.find('@') != std::string::npos) return false; // no user part
    // tolower is defined only for unsigned char values and EOF, hence the inner cast.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return !host.empty();
}

} // namespace

TVXOp_ResourceApi* TVXOp_ResourceApi::getInstance()
{
    static TVXOp_ResourceApi instance;
    return &instance;
}

std::string TVXOp_ResourceApi::getRootDir()
{
    const std::string root = engine::FileUtils::getInstance()->getWritablePath() + "Dremal";
    // Done on each call, so callers can write below the returned path without creating it first.
    TVXOp_Utils::createDirectory(root);
    return root;
}

std::string TVXOp_ResourceApi::getResourceDir()
{
    const std::string dir = getRootDir() + "/" + kResourcesFolder;
    TVXOp_Utils::createDirectory(dir);
    return dir;
}

bool TVXOp_ResourceApi::isTrustedUrl(const std::string& url)
{
    std::string scheme, host, ownScheme, ownHost;
    if (!splitUrl(url, scheme, host) || !splitUrl(TVXOp_OnlineApi::getBaseUrl(), ownScheme, ownHost)) return false;
    return (scheme == "http" || scheme == "https") && host == ownHost;
}

void TVXOp_ResourceApi::init()
{
    m_updatedFiles.clear();
    // Has to come before the version files are read: finishing a cut-short set may put a new
    // version file in place.
    finishInterruptedUpdate();
    const std::string root = getRootDir();
    getResourceVer(kTypeResource, root + kResourceFile);
    getResourceVer(kTypeGameData, root + kGameDataFile);
    m_dialog = nullptr;
}

void TVXOp_ResourceApi::getResourceVer(int type, const std::string& path)
{
    const int code = TVXOp_Utils::getAppVerCode();
    // References to the members of the chosen type, so the defaults set here stay in force on the
    // early returns below: the application's own version code and resource version 1.
    int& aver = type == kTypeResource ? m_resAver : m_dataAver;
    int& rver = type == kTypeResource ? m_resRver : m_dataRver;
    aver = code;
    rver = 1;
    const std::string text = TVXOp_Utils::getFileContent(path);
    if (text.empty()) {
        engine::logDebug("getResourceVer,fileContent is empty");
        return;
    }
    TVXOp_JsonObject version(text);
    if (version.HasParseError()) return;
    const int fileAver = version.getInt("aver", 0);
    const int fileRver = version.getInt("rver", 1);
    // With application code 12, a file saying 11 triggers the reset and one saying 12 is kept. A
    // file without "aver" reads as 0 and so counts as older than any positive code.
    if (fileAver < code) {
        // The application was updated since: every downloaded file goes.
        const std::string root = getRootDir();
        TVXOp_Utils::deleteFile(root + kResourceFile);
        TVXOp_Utils::deleteFile(root + kGameDataFile);
        // Both types are reset whichever file was old, because their files share the one folder
        // removed below. If init finds the resource file old, its second call then meets no
        // game-data file and keeps the defaults.
        m_resAver = m_dataAver = code;
        m_resRver = m_dataRver = 1;
        TVXOp_Utils::removeDiectory(root + "/" + kResourcesFolder);
        return;
    }
    aver = fileAver;
    rver = fileRver;
}

void TVXOp_ResourceApi::updateResourceData(std::function<void()> next)
{
    // Also empties the updated-file list. The game-data update leaves it alone, so names from both
    // updates add up in one list.
    init();
    updateResourceData(kTypeResource, std::move(next));
}

void TVXOp_ResourceApi::updateGameData(std::function<void()> next)
{
    updateResourceData(kTypeGameData, std::move(next));
}

void TVXOp_ResourceApi::updateResourceData(int type, std::function<void()> next)
{
    const bool gameData = type == kTypeGameData;
    const int aver = gameData ? m_dataAver : m_resAver;
    const int rver = gameData ? m_dataRver : m_resRver;
    const std::string message = gameData ? "正在更新游戏数据..." : "正在更新资源文件...";
    const std::string versionPath = getRootDir() + (gameData ? kGameDataFile : kResourceFile);

    m_dialog = TVXOp_LoadingDialog::showDialog("");
    // The dialog is held weakly and looked up at each use, since it can be gone by the time a
    // callback runs.
    if (TVXOp_LoadingDialog* dialog = m_dialog.get()) {
        dialog->setProgress(0);
        dialog->setMessage(message);
    }
    // The common way out for refusal, failure and success. The dialog is closed and forgotten
    // before next runs, because next may start another update that stores its own dialog in
    // m_dialog; clearing afterwards would lose that one.
    auto finish = [this, next] {
        if (TVXOp_LoadingDialog* dialog = m_dialog.get()) dialog->close();
        m_dialog = nullptr;
        if (next) next();
    };
    TVXOp_OnlineApi::getInstance()->updateResourceData(
        type, aver, rver, [this, finish, versionPath](bool ok, const std::string& url) {
            if (!ok) return finish();
            if (!isTrustedUrl(url)) {
                engine::logError("TVXOp_ResourceApi: pack URL \"%s\" is not on the operations server; skipped",
                                 url.c_str());
                return finish();
            }
            downloadData(url, [this, finish, versionPath](int code, unsigned char* bytes, long long count) {
                // Takes ownership first, so the buffer is freed on each path, including a failed
                // download, where it is null.
                std::unique_ptr<unsigned char[]> held(bytes);
                if (code == 1 && bytes && count > 0) {
                    if (TVXOp_LoadingDialog* dialog = m_dialog.get()) dialog->setProgress(100);
                    // The result is not passed on: a refused pack is logged inside and the
                    // start-up chain goes on with the files already there.
                    parseData(bytes, count, versionPath);
                }
                finish();
            });
        });
}

void TVXOp_ResourceApi::downloadData(const std::string& url, DownloadCallback onDone)
{
    TVXOp_HttpClient::globalInit();
    // Counted from here, so the wait for the worker counts too.
    auto counted = std::make_shared<TVXOp_HttpClient::InFlight>();
    // Captures by value, because the thread is detached and outlives this call. The shared count
    // is released once the worker's function object is destroyed.
    std::thread worker([url, onDone, counted] {
        TVXOp_HttpClient client;
        client.setEncryptFlag(false);
        client.setCompressFlag(false);
        client.setStatusChecked(true);
        client.setTimeOut(kDownloadTimeOut);
        client.setCallback([](long long received, long long total) {
            // Small or unknown totals report no progress, and the guard keeps total / 90 from
            // being 0. For 9000 bytes the divisor is 100, so 4500 received show 45 and all of them
            // 90; the step to 100 follows when the result arrives.
            if (total <= 100) return;
            const int percent = static_cast<int>(received / (total / 90));
            // The dialog is touched on the game thread only, and looked up there rather than
            // captured, as it may have closed while the call was queued.
            ThreadMgr::getInstance()->runOnGameThread(
                [percent] {
                    if (TVXOp_LoadingDialog* dialog = getInstance()->m_dialog.get()) dialog->setProgress(percent);
                },
                -1);
        });
        unsigned char* bytes = nullptr;
        int count = 0;
        const bool ok = client.sendRequest(url, 0, nullptr, 0, bytes, count);
        if (!ok) {
            bytes = nullptr;
            count = 0;
        }
        ThreadMgr::getInstance()->runOnGameThread(
            [onDone, ok, bytes, count] {
                if (onDone) {
                    onDone(ok ? 1 : -1, bytes, count);
                } else {
                    // Without a receiver nobody else would own the buffer.
                    delete[] bytes;
                }
            },
            -1);
    });
    worker.detach();
}

bool TVXOp_ResourceApi::parseData(const unsigned char* bytes, long long count, const std::string& versionPath)
{
    TVXOp_Pack::Contents pack;
    std::string error;
    // The count is tested before the cast, where a negative value would become a huge size.
    if (count <= 0 || !TVXOp_Pack::read(bytes, static_cast<std::size_t>(count), pack, &error)) {
        engine::logError("TVXOp_ResourceApi: update pack refused: %s", error.c_str());
        return false;
    }
    const std::string root = getRootDir();
    // The journal takes paths relative to the root, so the path must start with the root and a
    // slash and have at least one character after them. What remains is, for example,
    // "resource.json".
    if (versionPath.size() <= root.size() + 1 || versionPath.compare(0, root.size() + 1, root + "/") != 0) {
        engine::logError("TVXOp_ResourceApi: version file \"%s\" is not below \"%s\"", versionPath.c_str(),
                         root.c_str());
        return false;
    }
    // Every file of the pack, then the version file, switched in as one set.
    std::vector<TVXOp_UpdateJournal::File> files;
    for (const TVXOp_Pack::Entry& entry : pack.entries) {
        // Passes a pointer into pack.blob, so pack must stay alive and unchanged until apply
        // returns. The reader has already checked that start and size lie inside the blob.
        files.push_back({std::string(kResourcesFolder) + "/" + TVXOp_Utils::encFileName(entry.name),
                         pack.blob.data() + entry.start, static_cast<std::size_t>(entry.size)});
    }
    // Last on purpose: the version file names the new version, so it belongs after the files that
    // make it true. Its content is the pack's index text, which getResourceVer reads at the next
    // init.
    files.push_back({versionPath.substr(root.size() + 1), pack.index.data(), pack.index.size()});
    const bool applied = TVXOp_UpdateJournal::apply(root, files, &error);
    // Runs before the result is looked at, so cached lookups are dropped after a failed apply as
    // well.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    if (!applied) {
        engine::logError("TVXOp_ResourceApi: update pack not applied: %s", error.c_str());
        return false;
    }
    // Records the names as the pack gives them, not the substituted ones on disk, and only once
    // the whole set is in place.
    for (const TVXOp_Pack::Entry& entry : pack.entries) m_updatedFiles.push_back(entry.name);
    engine::logDebug("TVXOp_ResourceApi: update pack applied, %zu file(s)", pack.entries.size());
    return true;
}

void TVXOp_ResourceApi::finishInterruptedUpdate()
{
    TVXOp_UpdateJournal::recover(getRootDir());
    engine::FileUtils::getInstance()->purgeCachedEntries();
}
