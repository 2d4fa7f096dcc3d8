/*
 * Holds one process-wide VM pointer and derives the rest from it: the method lookup and the string
 * conversion each ask for the calling thread's environment again instead of caching one. setJavaVM
 * has to run first, since until then lookups answer false and strings come back empty. The package
 * name does not go through the VM.
 */
#include "platform/jni/JniHelper.h"

#include <atomic>

#include "platform/jni/JavaSide.h"

namespace {
std::atomic<JavaVM*> gJavaVM{nullptr};
} // namespace

void JniHelper::setJavaVM(JavaVM* vm)
{
    gJavaVM = vm;
}

JavaVM* JniHelper::getJavaVM()
{
    return gJavaVM;
}

JNIEnv* JniHelper::getEnv()
{
    JavaVM* vm = gJavaVM;
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK && env) return env;
    if (vm->AttachCurrentThread(&env, nullptr) == JNI_OK) return env;
    return nullptr;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature)
{
    if (!className || !methodName || !signature) return false;
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = env->FindClass(className);
    if (!cls) {
        // In JNI a failed lookup leaves a Java exception pending, which must be cleared before
        // most other calls.
        env->ExceptionClear();
        return false;
    }
    jmethodID id = env->GetStaticMethodID(cls, methodName, signature);
    if (!id) {
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        return false;
    }
    // The class reference is handed over undeleted, so releasing it falls to the caller.
    info.env = env;
    info.classID = cls;
    info.methodID = id;
    return true;
}

std::string JniHelper::jstring2string(jstring str)
{
    if (!str) return "";
    JNIEnv* env = getEnv();
    if (!env) return "";
    const char* chars = env->GetStringUTFChars(str, nullptr);
    std::string out = chars ? std::string(chars, static_cast<size_t>(env->GetStringUTFLength(str))) : "";
    if (chars) env->ReleaseStringUTFChars(str, chars);
    return out;
}

std::string JniHelper::getPackageName()
{
    return javaside::packageName();
}
