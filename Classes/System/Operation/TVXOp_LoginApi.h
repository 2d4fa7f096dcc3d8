#pragma once
// The login step of the start-up chain: logs the account in on the
// operations server (as a guest or through an outside provider of the Java
// side), keeps it in the settings so the next start can log in quickly, and
// lets the player choose a game server (the login and start-game dialogs
// call back into it). It ends with the chain callback: server address, port,
// user id, nickname, icon URL, gender. Game thread only.

#include <functional>
#include <string>
#include <vector>

#include "System/Operation/TVXOperation.h"

class TVXOp_ServerEntry;
class TVXOp_UserServer;

class TVXOp_LoginApi {
public:
    using ChainCallback = std::function<void(const std::string& ip, int port, const std::string& uid,
                                             const std::string& nickname, const std::string& iconUrl, int gender)>;
    using SelectCallback = std::function<void(bool ok, const std::string& error)>;

    static TVXOp_LoginApi* getInstance();
    ~TVXOp_LoginApi() { clearServers(); }

    // Loads the saved account and rebuilds the offered login types.
    void init();
    // Quick login with a saved provider account (first call of the process
    // only), else the login dialog.
    void loginDirect(ChainCallback callback);
    void login(ChainCallback callback);
    // Forgets the provider account (the type and user id stay) and shows
    // the login dialog again.
    void logout();
    void loginByType(const std::string& type, TVXOperation::LoginCallback onLogin);
    // "UserLogin" (gender 0); answers 1000 with the account or 1001.
    void userLogin(const std::string& type, const std::string& providerUid, const std::string& nickname,
                   const std::string& iconUrl, TVXOperation::LoginCallback onLogin);
    void saveUserData(const std::string& type, const std::string& providerUid, const std::string& nickname, int gender,
                      const std::string& iconUrl, const std::string& uid);
    // Fetches the server list and opens the start-game dialog.
    void selectServer(ChainCallback callback);
    // "SelectServer" for the start-game dialog.
    void selectServer(int serverId, SelectCallback onAnswer);

    const std::string& getUId() const { return m_uid; }
    const std::string& getLoginType() const { return m_loginType; }
    const std::string& getProviderUid() const { return m_providerUid; }
    const std::string& getNickName() const { return m_nickname; }
    const std::string& getIconUrl() const { return m_iconUrl; }
    int getGender() const { return m_gender; }
    const std::vector<std::string>& getLoginTypes() const { return m_loginTypes; }
    const std::string& getServerIp() const { return m_serverIp; }
    int getServerPort() const { return m_serverPort; }
    // The records the start-game dialog shows (kept until the next list).
    const std::vector<TVXOp_ServerEntry*>& getServers() const { return m_servers; }
    const std::vector<TVXOp_UserServer*>& getLatest() const { return m_latest; }

    static int getServerId();
    static std::string getServerName();
    static std::string getLoginName(const std::string& type);
    static bool isGuestLogin(const std::string& type) { return type == "guest"; }
    static bool isQQLogin(const std::string& type) { return type == "qq"; }
    static bool isWeiboLogin(const std::string& type) { return type == "weibo"; }
    static bool isWeixinLogin(const std::string& type) { return type == "weixin"; }

    // The head picture's cache file name: the URL without "/" and ":",
    // substituted, plus ".png".
    static std::string getFileName(const std::string& url);
    static std::string getPostfix(const std::string& /*url*/) { return ".png"; }
    static void downloadUserIcon(const std::string& url);
    static void showLoadingProgress();
    static void closeLoadingProgress();

    // Back to the state of a new process (tests).
    void resetForTest();

private:
    TVXOp_LoginApi() = default;
    void clearServers();

    ChainCallback m_callback;
    std::vector<std::string> m_loginTypes;
    std::string m_uid;
    std::string m_loginType;
    std::string m_providerUid;
    std::string m_nickname;
    int m_gender = 0;
    std::string m_iconUrl;
    std::string m_serverIp;
    int m_serverPort = 0;
    std::vector<TVXOp_ServerEntry*> m_servers;
    std::vector<TVXOp_UserServer*> m_latest;
};
