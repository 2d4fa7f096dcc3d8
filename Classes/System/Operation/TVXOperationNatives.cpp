// The natives the Java side calls with its answers (any thread). Each takes
// the callback out of its holder (leaving it empty, so a second answer is
// dropped), converts the values and hands the call to the game thread.

#include <string>

#include "Base/App/ThreadMgr.h"
#include "System/Operation/TVXOperationHolders.h"

namespace {

void post(std::function<void()> task)
{
    ThreadMgr::getInstance()->runOnGameThread(std::move(task), -1);
}

} // namespace

extern "C" void Java_com_tvx_operation_OpSDK_nativePayCallback(JNIEnv*, jclass, jint code, jstring message)
{
    if (gOnPayCallback.empty()) return;
    std::string text = JniHelper::jstring2string(message);
    TVXOperation::PayCallback callback = gOnPayCallback.take();
    if (!callback) return;
    post([callback, code, text]() { callback(code, text); });
}

extern "C" void Java_com_tvx_operation_OpSDK_nativeExitCallback(JNIEnv*, jclass, jint answer)
{
    TVXOperation::ExitCallback callback = gOnExitCallback.take();
    if (!callback) return;
    const bool leave = answer != 0;
    post([callback, leave]() { callback(leave); });
}

extern "C" void Java_com_tvx_operation_OpSDK_nativeLoginCallback(JNIEnv*, jclass, jint code, jstring loginType,
                                                                 jstring uid3rd, jstring nickname, jint gender,
                                                                 jstring iconUrl, jstring uid)
{
    if (gLoginCallback.empty()) return;
    std::string type = JniHelper::jstring2string(loginType);
    std::string providerUid = JniHelper::jstring2string(uid3rd);
    std::string nick = JniHelper::jstring2string(nickname);
    std::string icon = JniHelper::jstring2string(iconUrl);
    std::string user = JniHelper::jstring2string(uid);
    TVXOperation::LoginCallback callback = gLoginCallback.take();
    if (!callback) return;
    post([=]() { callback(code, type, providerUid, nick, gender, icon, user); });
}
