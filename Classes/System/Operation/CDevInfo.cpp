#include "System/Operation/CDevInfo.h"

#include "platform/jni/JniHelper.h"

namespace {
const char* const kDevInfoClass = "com/tvx/vireth2/DevInfo";

std::string callStaticString(const char* method)
{
    JniMethodInfo t;
    if (!JniHelper::getStaticMethodInfo(t, kDevInfoClass, method, "()Ljava/lang/String;")) return "";
    jstring result = static_cast<jstring>(t.env->CallStaticObjectMethod(t.classID, t.methodID));
    std::string text = JniHelper::jstring2string(result);
    if (result) t.env->DeleteLocalRef(result);
    t.env->DeleteLocalRef(t.classID);
    return text;
}
} // namespace

std::string CDevInfo::getChannel() { return callStaticString("getChannel"); }
