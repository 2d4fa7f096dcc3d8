#pragma once
// Resource (type 2) and game-data (type 1) updates of the start-up chain.
// For each type a version file under the root directory ("resource.json",
// "gamedata.json": the last applied pack's index) gives the versions asked
// for with "GetResource"; a pack found is downloaded on a detached thread
// of its own (progress and result posted to the game thread with tag -1)
// while a loading dialog shows the progress, and unpacked into the
// resources directory under substituted names (TVXOp_Utils::encFileName).
//
// A pack is applied whole or not at all, across a kill too: TVXOp_Pack checks
// every entry first (a name given twice refuses the pack), then the files and
// the version file, last, are switched in as one set (TVXOp_UpdateJournal),
// and a set cut short by a kill is finished or thrown away at the next start
// (`finishInterruptedUpdate`, run before the game reads a file). Pack URLs are
// taken only from the operations server's own host.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/WeakRef.h"

class TVXOp_LoadingDialog;

class TVXOp_ResourceApi {
public:
    // 1 success, -1 failure; the bytes (new[], owned by the receiver, null on
    // failure) and their count.
    using DownloadCallback = std::function<void(int code, unsigned char* bytes, long long count)>;

    static constexpr int kTypeGameData = 1;
    static constexpr int kTypeResource = 2;
    static constexpr int kDownloadTimeOut = 1000; // seconds

    static TVXOp_ResourceApi* getInstance();

    // Empties the updated files, reads both version files, forgets the dialog.
    void init();
    // init(), then the resource update; next runs whatever the outcome.
    void updateResourceData(std::function<void()> next);
    // The game-data update (no init).
    void updateGameData(std::function<void()> next);
    void updateResourceData(int type, std::function<void()> next);
    void getResourceVer(int type, const std::string& path);
    void downloadData(const std::string& url, DownloadCallback onDone);
    // Unpacks a pack into the resources directory; true when it was applied.
    // The version file must lie below the root directory.
    bool parseData(const unsigned char* bytes, long long count, const std::string& versionPath);
    // Finishes or throws away a pack that a kill cut short (init runs it too).
    static void finishInterruptedUpdate();

    static std::string getRootDir();
    static std::string getResourceDir();
    std::vector<std::string> getUpdatedFileList() const { return m_updatedFiles; }

    int getAppVersion(int type) const { return type == kTypeResource ? m_resAver : m_dataAver; }
    int getVersion(int type) const { return type == kTypeResource ? m_resRver : m_dataRver; }
    // True for a URL on the operations server's host (http or https).
    static bool isTrustedUrl(const std::string& url);

private:
    TVXOp_ResourceApi() = default;

    engine::WeakRef<TVXOp_LoadingDialog> m_dialog;
    std::vector<std::string> m_updatedFiles;
    int m_resAver = 0;
    int m_dataAver = 0;
    int m_resRver = 1;
    int m_dataRver = 1;
};
