/*
 * Sends the role requests through NetworkManager and passes each outcome to a callback. Nothing is
 * stored here, so whatever a reply handler needs is captured by value at sending. Creating a role
 * also changes shared data: a successful reply fills PlayerVarData before the callback runs.
 */
#include "System/Model/RoleModel.h"

#include "Base/App/Network/NetworkManager.h"
#include "System/Model/PlayerVarData.h"
#include "System/Model/ServiceList.h"
#include "System/Network/protobuf/RoleMessage.pb.h"

namespace {
constexpr const char* kClass = "RoleModel";
} // namespace

RoleModel* RoleModel::getInstance()
{
    static RoleModel instance;
    return &instance;
}

void RoleModel::getRandomNickName(NameFn fn)
{
    service::logSend(kClass, "getRandomNickName");
    NetworkManager::getInstance()->postRequst<userdata::NickNameResponse>(
        10018, [fn](const userdata::NickNameResponse& resp) {
            service::logDone(kClass, "getRandomNickName");
            if (fn) fn(resp.nickname());
        });
}

void RoleModel::createRole(int headerIcon, const std::string& nickName, NameFn fn)
{
    service::logSend(kClass, "createRole");
    userdata::RoleCreateRequest req;
    req.set_nickname(nickName);
    req.set_headericon(headerIcon);
    // What is written on success is what was sent, not what the reply says.
    NetworkManager::getInstance()->postRequst<userdata::RoleCreateRequest, userdata::RoleCreateResponse>(
        10001, req, [headerIcon, nickName, fn](const userdata::RoleCreateResponse& resp) {
            service::logDone(kClass, "createRole");
            std::string result = "ok";
            if (resp.result() != 0) {
                result = resp.error();
            } else {
                // The cache is written before fn runs, so a callback that gets "ok" can already
                // read the new name and icon from it. A non-zero result skips this block and
                // leaves the cache as it was.
                PlayerVarData* player = PlayerVarData::getInstance();
                player->nickName = nickName;
                player->headerIcon = headerIcon;
            }
            if (fn) fn(result);
        });
}

void RoleModel::exchange(const std::string& cdkey, DoneFn fn)
{
    service::logSend(kClass, "exchange");
    userdata::CDKeyRequest req;
    req.set_cdkey(cdkey);
    // The handler reads no reply data: fn tells the caller that the request finished, not what the
    // code granted.
    NetworkManager::getInstance()->postRequst(60050, req, service::doneReply(kClass, "exchange", fn));
}
