#pragma once
// The application's Java side, faked: a registry of static Java methods by
// class path, name and JNI signature, each answered by a handler. A lookup
// with a wrong signature finds nothing, so the caller takes its default.
//
// The registry starts with the methods of "com/tvx/vireth2/DevInfo" and
// "com/tvx/operation/OpSDK" answering the values set with setAnswer (defaults
// below in JavaSide.cpp). Every call is recorded; tests can raise a Java
// exception on a method and call the game's natives themselves.

#include <functional>
#include <string>
#include <vector>

#include "platform/jni/JniTypes.h"

namespace javaside {

// One argument or result as the Java side sees it.
struct Value {
    char type = 'V'; // JNI type letter: V I Z J F D, 'S' for a String, 'L' for another object
    long long i = 0; // I, Z, J
    double d = 0;    // F, D
    std::string s;   // S
    bool isNull = false;

    static Value none() { return Value(); }
    static Value ofInt(long long v)
    {
        Value x;
        x.type = 'I';
        x.i = v;
        return x;
    }
    static Value ofBool(bool v)
    {
        Value x;
        x.type = 'Z';
        x.i = v ? 1 : 0;
        return x;
    }
    static Value ofString(const std::string& v)
    {
        Value x;
        x.type = 'S';
        x.s = v;
        return x;
    }
};

using Handler = std::function<Value(const std::vector<Value>& args)>;

struct Call {
    std::string className;
    std::string method;
    std::string signature;
    std::vector<Value> args;
};

// The one VM and environment of the fake side.
JavaVM* vm();
JNIEnv* env();

// Calls the game's JNI_OnLoad with the VM, when the game defines one; returns its answer or 0.
jint loadNativeLibrary();

// Restores the two default classes and their answers, clears the call log,
// pending exceptions and the package name.
void reset();

void registerMethod(const std::string& className, const std::string& method, const std::string& signature,
                    Handler handler);
void removeMethod(const std::string& className, const std::string& method);
// Sets the value that a default method answers (its result type applies).
void setAnswer(const std::string& className, const std::string& method, const Value& value);
// The next call of the method raises a Java exception (after answering).
void raiseExceptionOn(const std::string& className, const std::string& method);

void setPackageName(const std::string& name);
std::string packageName();

std::vector<Call> calls();
std::vector<Call> callsOf(const std::string& method);
void clearCalls();
// Local references (strings) handed out and not yet deleted.
int liveLocalRefs();

} // namespace javaside
