#pragma once
// Operations calls into the Java side (static methods of
// "com/tvx/operation/OpSDK"): local notices, the upgrade dialog, login through
// outside account providers, payment, the role upload and the platform's exit
// dialog. A Java method that cannot be found makes no call and gives "", 0 or
// false. Callbacks are stored before the method is looked up (replacing an
// earlier one) and answered at most once, on the game thread, through the
// natives below.

#include <functional>
#include <string>

#include "platform/jni/JniTypes.h"

class TVXOperation {
public:
    using LoginCallback = std::function<void(int code, const std::string& loginType, const std::string& uid3rd,
                                             const std::string& nickname, int gender, const std::string& iconUrl,
                                             const std::string& uid)>;
    using PayCallback = std::function<void(int code, const std::string& message)>;
    using ExitCallback = std::function<void(bool leave)>;

    static void startPush(int id, const std::string& title, const std::string& text, int time);
    static void clearAllPush();
    static void cancelPush(int id);
    static void showUpgradeDialog(const std::string& url, const std::string& vercode);
    // Comma-separated outside login types the package supports.
    static std::string getSupport3RD();
    static std::string getLoginName(const std::string& type);
    // True only when the Java method answers exactly 1.
    static bool isLoginValid(const std::string& type);
    // The flag is not passed on to the Java side.
    static void showFloatButton(bool flag);
    // Non-zero: the platform shows its own exit dialog.
    static int bShowExitDialog();
    static void uploadGameRole(const std::string& accountId, const std::string& name, const std::string& grade,
                               int serverId, const std::string& serverName);
    static void loginBy3RD(const std::string& type, LoginCallback callback);
    static void loginFast(const std::string& type, LoginCallback callback);
    static void showExitDialog(ExitCallback callback);
    static void pay(const std::string& chargeId, const std::string& productText, int price, const std::string& orderId,
                    const std::string& accountId, const std::string& name, const std::string& grade,
                    PayCallback callback);
};

// Called by the Java side, on any thread, with its answers.
extern "C" void Java_com_tvx_operation_OpSDK_nativePayCallback(JNIEnv* env, jclass cls, jint code, jstring message);
extern "C" void Java_com_tvx_operation_OpSDK_nativeExitCallback(JNIEnv* env, jclass cls, jint answer);
extern "C" void Java_com_tvx_operation_OpSDK_nativeLoginCallback(JNIEnv* env, jclass cls, jint code, jstring loginType,
                                                                 jstring uid3rd, jstring nickname, jint gender,
                                                                 jstring iconUrl, jstring uid);
