#pragma once
// Operations calls into the Java side ("com/tvx/operation/OpSDK"). First
// version: local notices and payment. A missing Java method makes no call.

#include <functional>
#include <string>

#include "platform/jni/JniTypes.h"

class TVXOperation {
public:
    using PayCallback = std::function<void(int code, const std::string& message)>;

    static void startPush(int id, const std::string& title, const std::string& text, int time);

    // Stores the callback (replacing an earlier one) before the Java method is
    // looked up; the answer arrives through the pay native on the game thread.
    static void pay(const std::string& chargeId, const std::string& productText, int price,
                    const std::string& orderId, const std::string& accountId, const std::string& name,
                    const std::string& grade, PayCallback callback);
};

// Called by the Java side, on any thread, with the payment's result.
extern "C" void Java_com_tvx_operation_OpSDK_nativePayCallback(JNIEnv* env, jclass cls, jint code, jstring message);
