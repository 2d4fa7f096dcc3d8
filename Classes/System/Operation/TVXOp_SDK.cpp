/*
 * Drives the start-up chain and gives the game one entry point to the operation services. Starting
 * goes through the device check, login, resource update, game-data update and notice, each step
 * launched from the callback of the one before, until the start callback receives the account
 * values. The other methods are thin forwards to the login, resource, notice and platform classes,
 * adding the player's data or a numeric push id where needed. The application id and channel are
 * kept in statics set at the start.
 */
#include "System/Operation/TVXOp_SDK.h"

#include "Base/App/CCUserDefaultEx.h"
#include "System/Model/PlayerModel.h"
#include "System/Operation/TVXOp_Config.h"
#include "System/Operation/TVXOp_LoadingDialog.h"
#include "System/Operation/TVXOp_LoginApi.h"
#include "System/Operation/TVXOp_NoticeApi.h"
#include "System/Operation/TVXOp_OnlineApi.h"
#include "System/Operation/TVXOp_ResourceApi.h"
#include "System/Operation/TVXOp_Utils.h"
#include "System/Operation/TVXOperation.h"

std::string TVXOp_SDK::s_appId;
std::string TVXOp_SDK::s_channel;

namespace {

TVXOp_LoadingDialog* showStepDialog(const char* message)
{
    // May give null; the callers store the result in a weak reference and test it again before
    // closing.
    TVXOp_LoadingDialog* dialog = TVXOp_LoadingDialog::showDialog("");
    if (dialog) {
        // These steps report no progress of their own, so the bar is shown full from the
        // beginning.
        dialog->setProgress(100);
        dialog->setMessage(message);
    }
    return dialog;
}

// The steps after the login, each owning the six values and the callback.
struct Account {
    std::string ip;
    int port = 0;
    std::string uid, nickname, iconUrl;
    int gender = 0;
};

void noticeStep(const Account& account, const TVXOp_SDK::StartCallback& onStart)
{
    engine::WeakRef<TVXOp_LoadingDialog> dialog = showStepDialog(TVXOp_SDK::kNoticeText);
    // The lambda copies the account and the callback, since the references passed in may be gone
    // when the notice is done. The dialog is closed before the game's callback takes over.
    TVXOp_NoticeApi::getInstance()->getNotice([dialog, account, onStart] {
        if (TVXOp_LoadingDialog* d = dialog.get()) d->close();
        if (onStart) onStart(account.ip, account.port, account.uid, account.nickname, account.iconUrl, account.gender);
    });
}

void updateSteps(const Account& account, const TVXOp_SDK::StartCallback& onStart)
{
    // The order matters: the resource update runs init, which reads the versions of both types and
    // empties the updated-file list. Game data first would ask with versions not yet read and lose
    // its names from the list.
    TVXOp_ResourceApi::getInstance()->updateResourceData([account, onStart] {
        TVXOp_ResourceApi::getInstance()->updateGameData([account, onStart] { noticeStep(account, onStart); });
    });
}

} // namespace

void TVXOp_SDK::init(const std::string& appId, const std::string& channel, StartCallback onStart)
{
    // Stored before the first request, so getAppId and getChannel already answer while the chain
    // is running.
    s_appId = appId;
    s_channel = channel;
    checkDevice([onStart] {
        TVXOp_LoginApi::getInstance()->loginDirect([onStart](const std::string& ip, int port, const std::string& uid,
                                                             const std::string& nickname, const std::string& iconUrl,
                                                             int gender) {
            updateSteps(Account{ip, port, uid, nickname, iconUrl, gender}, onStart);
        });
    });
}

void TVXOp_SDK::checkDevice(std::function<void()> next)
{
    engine::WeakRef<TVXOp_LoadingDialog> dialog = showStepDialog(kCheckingText);
    TVXOp_OnlineApi::getInstance()->checkDevice([dialog, next](int upgrade, const TVXOp_Bundle& bundle) {
        if (TVXOp_LoadingDialog* d = dialog.get()) d->close();
        // An upgrade ends the chain here: next is not called, so neither login nor the start
        // callback follows.
        if (upgrade != 0) {
            TVXOperation::showUpgradeDialog(bundle.getString("url", ""), bundle.getString("vercode", ""));
            return;
        }
        const std::string uid = bundle.getString("uid", "");
        const std::string type = bundle.getString("logintype", "");
        TVXOp_Config* config = TVXOp_Config::getInstance();
        // The server's type is taken over only when this device has no stored uid, so a local
        // account keeps its own choice. A guest type is left out and changes nothing.
        if (!uid.empty() && !type.empty() && type != "guest" && config->getString(TVXOp_Config::KEY_UID, "").empty()) {
            // The device's account logged in before: its type is offered again.
            config->putString(TVXOp_Config::KEY_LOGIN_TYPE, type);
            config->commit();
        }
        if (next) next();
    });
}

std::string TVXOp_SDK::getResourceDir()
{
    return TVXOp_ResourceApi::getResourceDir();
}

std::string TVXOp_SDK::getChannel()
{
    return s_channel;
}

std::string TVXOp_SDK::getAppId()
{
    return s_appId;
}

std::string TVXOp_SDK::getUId()
{
    return TVXOp_LoginApi::getInstance()->getUId();
}

std::string TVXOp_SDK::getLoginTypeName()
{
    // The stored type wins; the login class's current type is just the default when none is
    // stored.
    const std::string type = TVXOp_Config::getInstance()->getString(TVXOp_Config::KEY_LOGIN_TYPE,
                                                                    TVXOp_LoginApi::getInstance()->getLoginType());
    return TVXOp_LoginApi::getLoginName(type);
}

std::vector<std::string> TVXOp_SDK::getUpdatedFileList()
{
    return TVXOp_ResourceApi::getInstance()->getUpdatedFileList();
}

int TVXOp_SDK::getNetworktime()
{
    // Makes no request: this is the same clock reading that the push records are compared with.
    return TVXOp_Utils::systemTimeInSec();
}

int TVXOp_SDK::pushId(const std::string& name)
{
    int id = 0;
    // The id is the sum of the name's bytes, so the same name gives the same id in showPush and
    // cancelPush without a table. "ab" gives 97 + 98 = 195, and so does "ba": names that are to be
    // cancelled separately need different sums. Reading the bytes as unsigned keeps non-ASCII ones
    // from subtracting.
    for (unsigned char c : name) id += c;
    return id;
}

void TVXOp_SDK::showPush(const std::string& name, const std::string& title, const std::string& message, int time)
{
    // The player's setting counts as on until it is saved. It stops new notices only; cancelling
    // works whatever its value.
    if (!CCUserDefaultEx::sharedUserDefault()->getBoolForKey("setting_push", true)) return;
    TVXOperation::startPush(pushId(name), title, message, time);
}

void TVXOp_SDK::cancelPush(const std::string& name)
{
    TVXOperation::cancelPush(pushId(name));
}

void TVXOp_SDK::clearAllPush()
{
    TVXOperation::clearAllPush();
}

void TVXOp_SDK::showNotice()
{
    TVXOp_NoticeApi::showNotice();
}

bool TVXOp_SDK::bShowNotice()
{
    return TVXOp_NoticeApi::bShowNotice();
}

void TVXOp_SDK::pay(const std::string& chargeId, const std::string& chargeText, int money, const std::string& orderId,
                    std::function<void(int, const std::string&)> onResult)
{
    // The buyer's uid, name and grade are read from the player model at the moment of the call, so
    // the model must be filled before a payment starts.
    TVXOperation::pay(chargeId, chargeText, money, orderId, player_model.getUid(), player_model.getDisplayName(),
                      player_model.getDisplayGrade(), std::move(onResult));
}

void TVXOp_SDK::uploadGameRole()
{
    // Joins the role from the player model with the server chosen in the login class, so both must
    // be set by the time this is called.
    TVXOperation::uploadGameRole(player_model.getUid(), player_model.getDisplayName(), player_model.getDisplayGrade(),
                                 TVXOp_LoginApi::getServerId(), TVXOp_LoginApi::getServerName());
}
