#pragma once
// The first element scene of every run ("scenes/startScene", class
// "StartScene"): it starts the newbie guide, then, one frame later, installs
// the application-wide back-key flow and the network layer's failure hooks,
// schedules the return reminders and starts the operations SDK's start-up
// chain. When the chain ends it reloads what the resource update changed,
// connects to the game server, resets the view models and reloads the four
// server-state caches one after another (progress in the SDK's loading
// dialog), lets its script load its own data ("_loadingData"), has a new
// player create a role, reports the role to the SDK and plays the
// introductory stage while it has no stars; otherwise its watcher
// "frame_goto_home" (element data) leads on to the main menu.
//
// The back-key handler and both network hooks stay installed after the scene
// has gone and serve every later scene (StartSceneHooks.cpp).

#include <functional>
#include <string>
#include <vector>

#include "Base/Element/UIElement.h"
#include "engine/base/WeakRef.h"

class TVXOp_LoadingDialog;
class VarDataBase;

class StartScene : public UIElement {
public:
    using Done = std::function<void()>;
    // Opens the role creation for a player without a role: (proposed
    // nickname, completion once the role exists).
    using RoleCreator = std::function<void(const std::string& nickname, const Done& completion)>;

    static constexpr const char* kData = "scenes/startScene";
    static constexpr const char* kExitDialogName = "exit_dialog";
    static constexpr const char* kExitText = "是否退出游戏？";
    static constexpr const char* kWaitText = "网络信号不好，按[确认]后重试.";
    static constexpr int kDialogZOrder = 60;

    void initElement(const ElementData* data) override;
    // The one-frame-later set-up.
    void initOperation(float dt);
    // The end of the SDK's chain (game thread).
    void onSdkStarted(const std::string& ip, int port, const std::string& uid, const std::string& nickname);
    // Reloads the next cache of the list, or runs done when none is left.
    void refreshNextVarData(const Done& done);
    void setLuaLoadingCount(int n) { m_luaLoadingCount = n; }
    int getLuaLoadingCount() const { return m_luaLoadingCount; }
    void setLuaLoadingProgress(int step);
    void onLoadingDataDone();
    void gotoHome();
    // Leaves the application (also the operations SDK's exit).
    static void exitGame();

    // The back key that no element took, in any scene: always handled.
    static bool onKeyBack();
    // NetworkManager's hooks (network thread): each queues its dialog for the
    // game thread and answers at once.
    static bool onNetworkError(int code, const std::string& text);
    static bool onNetworkWait();
    // Sorts the updated files into static data, element data and other
    // resources and reloads what changed, in that order.
    static void reloadUpdatedFiles(const std::vector<std::string>& names);

    // The role creation; the default opens CreateRoleDialog.
    static void setRoleCreator(const RoleCreator& creator);
    static void resetRoleCreator();

    // The caches to reload, in order (the SDK callback sets the four).
    void setCacheList(const std::vector<VarDataBase*>& caches) { m_cacheList = caches; }
    int getCacheIndex() const { return m_cacheIndex; }
    const std::vector<VarDataBase*>& getCacheList() const { return m_cacheList; }
    const std::string& getAccountUid() const { return m_accountUid; }

private:
    // The loading step of the scene's script, or the end when it has none.
    void loadScriptData();
    void showProgress(int percent);

    std::vector<VarDataBase*> m_cacheList;
    int m_cacheIndex = -1;
    engine::WeakRef<TVXOp_LoadingDialog> m_loadingDialog;
    std::string m_accountUid;
    int m_luaLoadingCount = 0;
};
