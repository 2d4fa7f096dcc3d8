#pragma once
// The host's JNI types: a small C++ stand-in for the environment the game's
// native code uses to reach the application's Java side. Calls land in the
// fake Java side of JavaSide.h. Only what the game calls is declared.

#include <cstdint>

typedef int32_t jint;
typedef int64_t jlong;
typedef uint8_t jboolean;
typedef float jfloat;
typedef double jdouble;
typedef jint jsize;

struct _jobject;
typedef _jobject* jobject;
typedef jobject jclass;
typedef jobject jstring;
struct _jmethodID;
typedef _jmethodID* jmethodID;

constexpr jboolean JNI_FALSE = 0;
constexpr jboolean JNI_TRUE = 1;
constexpr jint JNI_OK = 0;
constexpr jint JNI_ERR = -1;
constexpr jint JNI_EDETACHED = -2;
constexpr jint JNI_VERSION_1_4 = 0x00010004;
constexpr jint JNI_VERSION_1_6 = 0x00010006;

struct JNIEnv {
    jclass FindClass(const char* name);
    jmethodID GetStaticMethodID(jclass cls, const char* name, const char* signature);

    // Arguments follow the method's signature: I and Z as int, J as jlong,
    // F and D as double, objects and strings as jobject.
    void CallStaticVoidMethod(jclass cls, jmethodID method, ...);
    jint CallStaticIntMethod(jclass cls, jmethodID method, ...);
    jboolean CallStaticBooleanMethod(jclass cls, jmethodID method, ...);
    jobject CallStaticObjectMethod(jclass cls, jmethodID method, ...);

    jstring NewStringUTF(const char* bytes);
    const char* GetStringUTFChars(jstring str, jboolean* isCopy);
    void ReleaseStringUTFChars(jstring str, const char* chars);
    jsize GetStringUTFLength(jstring str);
    void DeleteLocalRef(jobject ref);

    jboolean ExceptionCheck();
    void ExceptionDescribe();
    void ExceptionClear();
};

struct JavaVM {
    jint GetEnv(void** env, jint version);
    jint AttachCurrentThread(JNIEnv** env, void* args);
    jint DetachCurrentThread();
};

// The library load hook the game exports; the fake Java side calls it (see
// javaside::loadNativeLibrary) the way the Java VM does when it loads the library.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved) __attribute__((weak));
