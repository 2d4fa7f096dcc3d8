#include "System/Operation/TVXOperation.h"

#include <mutex>

#include "platform/jni/JniHelper.h"

namespace {
const char* const kOpSdkClass = "com/tvx/operation/OpSDK";

} // namespace

// The Java side answers on its own thread: the holder is locked.
std::mutex gPayMutex;
TVXOperation::PayCallback gOnPayCallback;

void TVXOperation::startPush(int id, const std::string& title, const std::string& text, int time)
{
    JniMethodInfo t;
    if (!JniHelper::getStaticMethodInfo(t, kOpSdkClass, "startPush", "(ILjava/lang/String;Ljava/lang/String;I)V"))
        return;
    jstring jTitle = t.env->NewStringUTF(title.c_str());
    jstring jText = t.env->NewStringUTF(text.c_str());
    t.env->CallStaticVoidMethod(t.classID, t.methodID, id, jTitle, jText, time);
    t.env->DeleteLocalRef(jTitle);
    t.env->DeleteLocalRef(jText);
    t.env->DeleteLocalRef(t.classID);
}

void TVXOperation::pay(const std::string& chargeId, const std::string& productText, int price,
                       const std::string& orderId, const std::string& accountId, const std::string& name,
                       const std::string& grade, PayCallback callback)
{
    {
        std::lock_guard<std::mutex> lock(gPayMutex);
        gOnPayCallback = std::move(callback);
    }
    JniMethodInfo t;
    if (!JniHelper::getStaticMethodInfo(t, kOpSdkClass, "payBy3RD",
                                        "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;"
                                        "Ljava/lang/String;Ljava/lang/String;)V"))
        return;
    jstring args[] = {
        t.env->NewStringUTF(chargeId.c_str()), t.env->NewStringUTF(productText.c_str()),
        t.env->NewStringUTF(orderId.c_str()),  t.env->NewStringUTF(accountId.c_str()),
        t.env->NewStringUTF(name.c_str()),     t.env->NewStringUTF(grade.c_str()),
    };
    t.env->CallStaticVoidMethod(t.classID, t.methodID, args[0], args[1], price, args[2], args[3], args[4], args[5]);
    for (jstring s : args) t.env->DeleteLocalRef(s);
    t.env->DeleteLocalRef(t.classID);
}
