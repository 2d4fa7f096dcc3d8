#include "System/Operation/TVXOp_SDK.h"

#include <sys/stat.h>

#include "Base/App/CCUserDefaultEx.h"
#include "System/Operation/TVXOp_Config.h"
#include "System/Operation/TVXOperation.h"
#include "engine/platform/FileUtils.h"

std::string TVXOp_SDK::s_appId;
std::string TVXOp_SDK::s_channel;

namespace {
void makeDir(const std::string& dir)
{
    ::mkdir(dir.c_str(), 0777);
}
} // namespace

std::string TVXOp_SDK::getResourceDir()
{
    std::string root = engine::FileUtils::getInstance()->getWritablePath() + "Dremal";
    makeDir(root);
    std::string dir = root + "/resources";
    makeDir(dir);
    return dir;
}

std::string TVXOp_SDK::getChannel()
{
    return s_channel;
}
std::string TVXOp_SDK::getAppId()
{
    return s_appId;
}

int TVXOp_SDK::pushId(const std::string& name)
{
    int id = 0;
    for (unsigned char c : name) id += c;
    return id;
}

void TVXOp_SDK::showPush(const std::string& name, const std::string& title, const std::string& message, int time)
{
    if (!CCUserDefaultEx::sharedUserDefault()->getBoolForKey("setting_push", true)) return;
    TVXOperation::startPush(pushId(name), title, message, time);
}

void TVXOp_SDK::cancelPush(const std::string& name)
{
    TVXOperation::cancelPush(pushId(name));
}

void TVXOp_SDK::pay(const std::string& chargeId, const std::string& chargeText, int money, const std::string& orderId,
                    std::function<void(int, const std::string&)> onResult)
{
    // The account id and the role's display name and grade come from the
    // player model once it is in place; until then they go out empty.
    TVXOperation::pay(chargeId, chargeText, money, orderId, "", "", "", std::move(onResult));
}

std::string TVXOp_SDK::getLoginTypeName()
{
    return TVXOperation::getLoginName(TVXOp_Config::getInstance()->getString(TVXOp_Config::KEY_LOGIN_TYPE, ""));
}
