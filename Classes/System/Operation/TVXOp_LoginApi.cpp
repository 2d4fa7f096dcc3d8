/*
 * Carries a player from a saved or new account to a chosen game server. Either the quick path of
 * loginDirect or the dialog opened by login yields an account, which userLogin presents to the
 * operations server; a success is stored by saveUserData and leads to selectServer, whose dialog
 * finally runs the chain callback. The singleton keeps that callback, the account and the server
 * records between these steps, while the chosen server's id and name sit in file-level variables
 * read by the static getters.
 */
#include "System/Operation/TVXOp_LoginApi.h"

#include "Base/App/Util.h"
#include "System/Operation/TVXOp_Config.h"
#include "System/Operation/TVXOp_DownloadApi.h"
#include "System/Operation/TVXOp_EntryList.h"
#include "System/Operation/TVXOp_File.h"
#include "System/Operation/TVXOp_LoadingDialog.h"
#include "System/Operation/TVXOp_LoginDialog.h"
#include "System/Operation/TVXOp_OnlineApi.h"
#include "System/Operation/TVXOp_ServerEntry.h"
#include "System/Operation/TVXOp_StartGameDialog.h"
#include "System/Operation/TVXOp_UserServer.h"
#include "System/Operation/TVXOp_Utils.h"

namespace {
int g_serverId = 0;
std::string g_serverName;
bool g_quickLogin = true;

const int kOk = 1000;
const int kFailed = 1001;
} // namespace

TVXOp_LoginApi* TVXOp_LoginApi::getInstance()
{
    static TVXOp_LoginApi instance;
    return &instance;
}

int TVXOp_LoginApi::getServerId()
{
    return g_serverId;
}

std::string TVXOp_LoginApi::getServerName()
{
    return g_serverName;
}

std::string TVXOp_LoginApi::getLoginName(const std::string& type)
{
    return TVXOperation::getLoginName(type);
}

void TVXOp_LoginApi::init()
{
    TVXOp_Config* config = TVXOp_Config::getInstance();
    // The current members serve as the defaults, so a missing setting leaves the value in memory
    // as it was.
    m_loginType = config->getString(TVXOp_Config::KEY_LOGIN_TYPE, m_loginType);
    m_providerUid = config->getString(TVXOp_Config::KEY_UID_THIRD, m_providerUid);
    m_nickname = config->getString(TVXOp_Config::KEY_NICKNAME, m_nickname);
    m_gender = config->getInt(TVXOp_Config::KEY_GENDER, m_gender);
    m_iconUrl = config->getString(TVXOp_Config::KEY_USER_ICON, m_iconUrl);
    // With a provider account on record the guest entry is left out: support "guest,qq" with saved
    // type "qq" offers only qq, while a saved "guest" or no type offers both.
    const bool providerSaved = !m_loginType.empty() && !isGuestLogin(m_loginType);

    m_loginTypes.clear();
    const std::string support = TVXOperation::getSupport3RD();
    std::size_t start = 0;
    // For "guest,qq" the first pass cuts at 5 and moves start to 6; the second finds no comma,
    // takes "qq" up to 8 and sets start to 9, which ends the loop. Empty pieces are dropped, so
    // empty support text gives no types.
    while (start <= support.size()) {
        std::size_t comma = support.find(',', start);
        if (comma == std::string::npos) comma = support.size();
        const std::string piece = support.substr(start, comma - start);
        if (!piece.empty() && !(providerSaved && isGuestLogin(piece))) m_loginTypes.push_back(piece);
        start = comma + 1;
    }
}

void TVXOp_LoginApi::loginDirect(ChainCallback callback)
{
    m_callback = std::move(callback);
    init();
    // Guest logins are stored with an empty provider uid, so they fail this test and go to the
    // dialog.
    if (g_quickLogin && !m_providerUid.empty() && TVXOperation::isLoginValid(m_loginType)) {
        // Cleared before the request, so a further loginDirect goes to the dialog even while this
        // answer is pending.
        g_quickLogin = false;
        TVXOperation::loginFast(m_loginType, [this](int code, const std::string& type, const std::string& uid3rd,
                                                    const std::string& nickname, int, const std::string& iconUrl,
                                                    const std::string&) {
            if (code != kOk) {
                // The provider refused the saved account: the normal login.
                login(m_callback);
                return;
            }
            // The provider's answer alone is not enough: the operations server must accept the
            // account before it is saved, and a refusal there also leads to the dialog.
            userLogin(type, uid3rd, nickname, iconUrl,
                      [this](int result, const std::string& t, const std::string& u3, const std::string& n, int g,
                             const std::string& icon, const std::string& uid) {
                          if (result != kOk) {
                              login(m_callback);
                              return;
                          }
                          saveUserData(t, u3, n, g, icon, uid);
                          selectServer(m_callback);
                      });
        });
        return;
    }
    g_quickLogin = false;
    login(m_callback);
}

void TVXOp_LoginApi::login(ChainCallback callback)
{
    m_callback = std::move(callback);
    init();
    // showDialog answers 1001 at once when it cannot create the dialog; the code check stops that
    // too, so nothing is saved.
    TVXOp_LoginDialog::showDialog(m_loginTypes, false,
                                  [this](int code, const std::string& type, const std::string& uid3rd,
                                         const std::string& nickname, int gender, const std::string& iconUrl,
                                         const std::string& uid) {
                                      // The dialog answers only a login that succeeded.
                                      if (code != kOk) return;
                                      saveUserData(type, uid3rd, nickname, gender, iconUrl, uid);
                                      selectServer(m_callback);
                                  });
}

void TVXOp_LoginApi::logout()
{
    // Two arguments refer to the very members being written. This works because saveUserData
    // assigns each parameter straight to its own member; clearing the members there first would
    // wipe them. The empty provider uid keeps the next start off the quick path.
    saveUserData(m_loginType, "", "", -1, "", m_uid);
    login(m_callback);
}

void TVXOp_LoginApi::loginByType(const std::string& type, TVXOperation::LoginCallback onLogin)
{
    if (isGuestLogin(type)) {
        userLogin("guest", "", "", "", std::move(onLogin));
        return;
    }
    // The type asked for is passed on, not the one in the answer. A provider failure ends here
    // without calling onLogin; a server refusal reaches it as 1001.
    TVXOperation::loginBy3RD(type, [this, type, onLogin](int code, const std::string&, const std::string& uid3rd,
                                                         const std::string& nickname, int, const std::string& iconUrl,
                                                         const std::string&) {
        if (code == kOk) userLogin(type, uid3rd, nickname, iconUrl, onLogin);
    });
}

void TVXOp_LoginApi::userLogin(const std::string& type, const std::string& providerUid, const std::string& nickname,
                               const std::string& iconUrl, TVXOperation::LoginCallback onLogin)
{
    TVXOp_OnlineApi::getInstance()->userLogin(
        type, providerUid, nickname, 0, iconUrl,
        [type, providerUid, nickname, iconUrl, onLogin](int code, const TVXOp_Bundle& bundle) {
            if (!onLogin) return;
            // The operations server reports success as 1, translated below to the 1000 that the
            // login callbacks test for.
            if (code != 1) {
                onLogin(kFailed, "", "", "", 0, "", "");
                return;
            }
            // Server values fill only the gaps: a nickname or icon from the provider wins, and a
            // guest, who brings neither, gets both from the reply.
            const std::string name = nickname.empty() ? bundle.getString("nickname", "") : nickname;
            const std::string icon = iconUrl.empty() ? bundle.getString("usericon", "") : iconUrl;
            onLogin(kOk, type, providerUid, name, 0, icon, bundle.getString("uid", ""));
        });
}

void TVXOp_LoginApi::saveUserData(const std::string& type, const std::string& providerUid, const std::string& nickname,
                                  int gender, const std::string& iconUrl, const std::string& uid)
{
    // Memory and settings are updated together, and commit comes last so that it covers all the
    // values put before it.
    m_uid = uid;
    m_nickname = nickname;
    m_iconUrl = iconUrl;
    m_providerUid = providerUid;
    m_loginType = type;
    TVXOp_Config* config = TVXOp_Config::getInstance();
    config->putString(TVXOp_Config::KEY_UID, uid);
    config->putString(TVXOp_Config::KEY_LOGIN_TYPE, type);
    config->putString(TVXOp_Config::KEY_UID_THIRD, providerUid);
    config->putString(TVXOp_Config::KEY_NICKNAME, nickname);
    config->putInt(TVXOp_Config::KEY_GENDER, gender);
    config->putString(TVXOp_Config::KEY_USER_ICON, iconUrl);
    config->commit();
}

void TVXOp_LoginApi::clearServers()
{
    TVXOp_clearEntries(m_servers);
    TVXOp_clearEntries(m_latest);
}

void TVXOp_LoginApi::selectServer(ChainCallback callback)
{
    TVXOp_OnlineApi::getInstance()->getServerList(
        [this, callback](std::vector<TVXOp_ServerEntry*>& servers, std::vector<TVXOp_UserServer*>& latest) {
            // The dialogs hold the records without owning them: they live
            // here until the next list.
            clearServers();
            // swap hands the old contents to the caller's vectors, so the previous records have to
            // be cleared before it. The new records belong to this object from here on.
            m_servers.swap(servers);
            m_latest.swap(latest);
            TVXOp_StartGameDialog* dialog = TVXOp_StartGameDialog::showDialog(
                m_servers, m_latest,
                [this, callback](int, int serverId, const std::string& name, const std::string& ip, int port) {
                    // Recorded before the callback runs, so the code it starts can already ask the
                    // getters for the server.
                    g_serverId = serverId;
                    g_serverName = name;
                    m_serverIp = ip;
                    m_serverPort = port;
                    if (callback) callback(ip, port, m_uid, m_nickname, m_iconUrl, m_gender);
                });
            if (dialog) dialog->setNickName(m_nickname);
        });
}

void TVXOp_LoginApi::selectServer(int serverId, SelectCallback onAnswer)
{
    TVXOp_OnlineApi::getInstance()->selectServer(serverId, std::move(onAnswer));
}

std::string TVXOp_LoginApi::getFileName(const std::string& url)
{
    std::string name;
    for (char c : url) {
        // Dropping the separators keeps the URL from naming subdirectories of the cache:
        // "x:/y/z.jpg" becomes "xyz.jpg" before the substitution.
        if (c != '/' && c != ':') name += c;
    }
    return TVXOp_Utils::encFileName(name) + getPostfix(url);
}

void TVXOp_LoginApi::downloadUserIcon(const std::string& url)
{
    if (url.empty()) return;
    const std::string path = TVXOp_File::getCachePath() + "/" + getFileName(url);
    if (!TVXOp_File::fileIsExists(path)) TVXOp_DownloadApi::downloadFile(url, path, nullptr, false);
}

void TVXOp_LoginApi::showLoadingProgress()
{
    TVXOp_LoadingDialog::showDialog("");
}

void TVXOp_LoginApi::closeLoadingProgress()
{
    TVXOp_LoadingDialog::closeDialog();
}

void TVXOp_LoginApi::resetForTest()
{
    // The saved settings are not touched, so a following init loads the stored account again.
    m_callback = nullptr;
    m_loginTypes.clear();
    m_uid.clear();
    m_loginType.clear();
    m_providerUid.clear();
    m_nickname.clear();
    m_gender = 0;
    m_iconUrl.clear();
    m_serverIp.clear();
    m_serverPort = 0;
    clearServers();
    g_serverId = 0;
    g_serverName.clear();
    g_quickLogin = true;
}
