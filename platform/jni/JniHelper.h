#pragma once
// The engine's JNI helper: the Java VM, static method lookup by class path,
// name and signature, and Java string conversion.

#include <string>

#include "platform/jni/JniTypes.h"

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment (attached on demand); null without a VM.
    static JNIEnv* getEnv();

    // Finds the static method; false (and info untouched) when the class, the
    // name or the signature does not match a method of the Java side.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);

    // The bytes of a Java string; "" for null.
    static std::string jstring2string(jstring str);
    // The application's package name.
    static std::string getPackageName();
};
