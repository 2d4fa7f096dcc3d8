/*
 * Plays the Java side of JNI inside the process: native code looks up classes and static methods,
 * calls them, and gets answers from C++ handlers. The table in State maps class, name and
 * signature to an Entry; FindClass and GetStaticMethodID read it, and the CallStatic methods pass
 * the id to invoke, which decodes the arguments, logs the call and runs the handler. The functions
 * in javaside let a host or test replace methods, set answers, raise exceptions and read the call
 * log. One mutex guards the shared tables and is not recursive, so code that holds it must not
 * call a function that locks it again.
 */
#include "platform/jni/JavaSide.h"

#include <atomic>
#include <cstdarg>
#include <map>
#include <memory>
#include <mutex>

#include "engine/platform/Log.h"

// The text is the class name for a Class and the characters for a String.
struct _jobject {
    enum Kind { Class, String } kind = String;
    std::string text;
};

// Carries its own class, name and signature, so a call can be resolved from the id alone.
struct _jmethodID {
    std::string className;
    std::string name;
    std::string signature;
};

namespace javaside {

namespace {

// The id sits behind a pointer so that its address survives when the entry is moved. A removed
// entry stays in the table, which keeps ids held by native code valid, and raise holds for a
// single call.
struct Entry {
    std::unique_ptr<_jmethodID> id;
    Handler handler;
    bool removed = false;
    bool raise = false;
};

struct State {
    std::mutex mutex;
    std::map<std::string, Entry> methods; // key: class \n name \n signature
    std::map<std::string, std::unique_ptr<_jobject>> classes;
    // The key leaves out the signature, so overloads of one method share an answer.
    std::map<std::string, Value> answers; // key: class \n name
    std::vector<Call> calls;
    std::string packageName = "com.tvx.vireth2";
    // Atomic, because ExceptionCheck reads it without taking the mutex.
    std::atomic<bool> exceptionPending{false};
    std::string exceptionText;
    std::atomic<int> liveRefs{0};

    State();
};

State& state()
{
    static State s;
    return s;
}

JNIEnv gEnv;
JavaVM gVm;

std::string methodKey(const std::string& c, const std::string& n, const std::string& s)
{
    // The separators keep the parts distinct: without them "ab" + "c" and "a" + "bc" would give
    // the same key.
    return c + "\n" + n + "\n" + s;
}

// The default classes: method name, signature, default answer.
struct DefaultMethod {
    const char* cls;
    const char* name;
    const char* sig;
};
const char* const kDevInfo = "com/tvx/vireth2/DevInfo";
const char* const kOpSdk = "com/tvx/operation/OpSDK";
// Lookups compare the signature as text, so it must match what the native code asks for character
// for character. The answers are set in setDefaultAnswers.
const DefaultMethod kDefaults[] = {
    {kDevInfo, "getDeviceId", "()Ljava/lang/String;"},
    {kDevInfo, "getSubscriberId", "()Ljava/lang/String;"},
    {kDevInfo, "isNetworkConnected", "()Z"},
    {kDevInfo, "getAppVerCode", "()I"},
    {kDevInfo, "getAppVerName", "()Ljava/lang/String;"},
    {kDevInfo, "getChannel", "()Ljava/lang/String;"},
    {kDevInfo, "getAppId", "()Ljava/lang/String;"},
    {kDevInfo, "getAppName", "()Ljava/lang/String;"},
    {kDevInfo, "onAppExit", "()V"},
    {kDevInfo, "getAvailMemory", "()I"},
    {kDevInfo, "getTotalMemory", "()I"},
    {kDevInfo, "getTextFromClipboard", "()V"},
    {kOpSdk, "startPush", "(ILjava/lang/String;Ljava/lang/String;I)V"},
    {kOpSdk, "clearAllPush", "()V"},
    {kOpSdk, "cancelPush", "(I)V"},
    {kOpSdk, "showUpgradeDialog", "(Ljava/lang/String;Ljava/lang/String;)V"},
    {kOpSdk, "getSupport3RD", "()Ljava/lang/String;"},
    {kOpSdk, "getLoginName", "(Ljava/lang/String;)Ljava/lang/String;"},
    {kOpSdk, "isLoginValid", "(Ljava/lang/String;)I"},
    {kOpSdk, "showFloatButton", "()V"},
    {kOpSdk, "bShowExitDialog", "()I"},
    {kOpSdk, "uploadGameRole", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;)V"},
    {kOpSdk, "loginBy3RD", "(Ljava/lang/String;)V"},
    {kOpSdk, "loginFast", "(Ljava/lang/String;)V"},
    {kOpSdk, "showExitDialog", "()V"},
    {kOpSdk, "payBy3RD",
     "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
     "String;)V"},
};

void setDefaultAnswers(State& s)
{
    // Clearing first drops answers set through setAnswer. The void methods get no entry, as they
    // have nothing to return.
    s.answers.clear();
    auto set = [&](const char* c, const char* n, const Value& v) { s.answers[std::string(c) + "\n" + n] = v; };
    set(kDevInfo, "getDeviceId", Value::ofString("desktop-device-0001"));
    set(kDevInfo, "getSubscriberId", Value::ofString(""));
    set(kDevInfo, "isNetworkConnected", Value::ofBool(true));
    set(kDevInfo, "getAppVerCode", Value::ofInt(1));
    set(kDevInfo, "getAppVerName", Value::ofString("1.0.0"));
    set(kDevInfo, "getChannel", Value::ofString("desktop"));
    set(kDevInfo, "getAppId", Value::ofString("vireth2"));
    set(kDevInfo, "getAppName", Value::ofString("Vireth"));
    set(kDevInfo, "getAvailMemory", Value::ofInt(512));
    set(kDevInfo, "getTotalMemory", Value::ofInt(2048));
    set(kOpSdk, "getSupport3RD", Value::ofString(""));
    set(kOpSdk, "getLoginName", Value::ofString(""));
    set(kOpSdk, "isLoginValid", Value::ofInt(0));
    set(kOpSdk, "bShowExitDialog", Value::ofInt(0));
}

// Type letter of a result: S for java.lang.String, L for other objects.
char resultType(const std::string& sig)
{
    size_t close = sig.find(')');
    // A signature with nothing after the parenthesis counts as void. Arrays are objects too:
    // "()[I" gives L, while "()I" gives I.
    if (close == std::string::npos || close + 1 >= sig.size()) return 'V';
    std::string r = sig.substr(close + 1);
    if (r == "Ljava/lang/String;") return 'S';
    if (r[0] == 'L' || r[0] == '[') return 'L';
    return r[0];
}

std::vector<Value> readArgs(const std::string& sig, va_list args)
{
    std::vector<Value> out;
    // Walks the parameter letters and takes one variadic argument for each. For
    // "(ILjava/lang/String;)V" it reads an int at index 1, then an object whose type runs from
    // index 2 to the semicolon at 19; the loop's own step then lands on the closing parenthesis.
    size_t i = sig.find('(');
    if (i == std::string::npos) return out;
    for (++i; i < sig.size() && sig[i] != ')'; ++i) {
        Value v;
        char t = sig[i];
        switch (t) {
        case 'I':
        case 'Z':
        case 'B':
        case 'C':
        case 'S':
            v.type = (t == 'Z') ? 'Z' : 'I';
            // C++ promotes these small types to int in a variadic call, so reading them as their
            // own type would be undefined.
            v.i = va_arg(args, int);
            break;
        case 'J':
            v.type = 'J';
            v.i = va_arg(args, long long);
            break;
        case 'F':
        case 'D':
            v.type = t;
            // A float is promoted to double in a variadic call, so F and D are read alike.
            v.d = va_arg(args, double);
            break;
        case 'L':
        case '[': {
            // An array of any depth is a single argument: the brackets are skipped to find the end
            // of the type, so "[[I" takes one pointer. Because the brackets stay in the type text,
            // an array of strings is marked L, not S.
            size_t start = i;
            while (i < sig.size() && sig[i] == '[') ++i;
            if (i < sig.size() && sig[i] == 'L') {
                size_t semi = sig.find(';', i);
                i = (semi == std::string::npos) ? sig.size() - 1 : semi;
            }
            std::string type = sig.substr(start, i - start + 1);
            jobject o = va_arg(args, jobject);
            v.type = (type == "Ljava/lang/String;") ? 'S' : 'L';
            v.isNull = (o == nullptr);
            // Only String objects have their text copied; other objects arrive with an empty
            // string.
            if (o && o->kind == _jobject::String) v.s = o->text;
            break;
        }
        // The size of an unknown argument is not known, so nothing after it could be read
        // correctly.
        default: return out; // malformed signature: stop reading
        }
        out.push_back(v);
    }
    return out;
}

// Runs the method behind an id; the result has the method's result type.
Value invoke(jmethodID id, va_list args)
{
    State& s = state();
    if (!id) return Value();
    Handler handler;
    bool raise = false;
    std::vector<Value> argv = readArgs(id->signature, args);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.methods.find(methodKey(id->className, id->name, id->signature));
        // An id can outlive its method. Such a call returns a default value, is not logged and
        // runs no handler.
        if (it == s.methods.end() || it->second.removed) return Value();
        handler = it->second.handler;
        raise = it->second.raise;
        // Cleared as it is read, so one request raises one exception.
        it->second.raise = false;
        s.calls.push_back(Call{id->className, id->name, id->signature, argv});
    }
    // Runs without the lock, because the default handlers take it themselves and would deadlock; a
    // handler may also call back into this code.
    Value result = handler ? handler(argv) : Value();
    // The handler has already run and its result is still returned; the caller learns of the
    // exception through ExceptionCheck.
    if (raise) {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.exceptionText = "java.lang.RuntimeException: raised by the test in " + id->className + "." + id->name;
        s.exceptionPending = true;
    }
    return result;
}

void installDefaults(State& s)
{
    for (const auto& d : kDefaults) {
        std::string cls = d.cls, name = d.name, sig = d.sig;
        char rt = resultType(sig);
        Entry e;
        e.id.reset(new _jmethodID{cls, name, sig});
        // Reads the answer at call time, so setAnswer also affects ids that were looked up
        // earlier. The strings are captured by value because the handler outlives this loop.
        e.handler = [cls, name, rt](const std::vector<Value>&) {
            State& st = state();
            std::lock_guard<std::mutex> lock(st.mutex);
            auto it = st.answers.find(cls + "\n" + name);
            Value v = (it != st.answers.end()) ? it->second : Value();
            // The signature decides the type, whatever type the stored answer had; a method with
            // no answer gets an empty value of its result type.
            v.type = rt;
            return v;
        };
        s.methods[methodKey(cls, name, sig)] = std::move(e);
    }
}

State::State()
{
    // The State is passed in because state() is still constructing its static here, and entering
    // it again would be undefined. The handlers call state() only later, when they run.
    installDefaults(*this);
    setDefaultAnswers(*this);
}

} // namespace

JavaVM* vm()
{
    return &gVm;
}
JNIEnv* env()
{
    return &gEnv;
}

jint loadNativeLibrary()
{
    // With no JNI_OnLoad linked in there is nothing to start, and the result is 0.
    if (!JNI_OnLoad) return 0;
    return JNI_OnLoad(&gVm, nullptr);
}

void reset()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Ids handed out earlier stay valid objects: keep removed entries around.
    for (auto& m : s.methods) m.second.removed = true;
    // The old table is set aside, fresh defaults go in, and then the old entries are merged back:
    // default methods get their former ids, while methods added by registerMethod return as
    // removed. The interned classes and the count of live strings are left alone, since callers
    // may still hold those objects.
    std::map<std::string, Entry> old;
    old.swap(s.methods);
    installDefaults(s);
    for (auto& m : old) {
        auto it = s.methods.find(m.first);
        if (it == s.methods.end())
            s.methods[m.first] = std::move(m.second);
        else
            it->second.id = std::move(m.second.id); // the same id for the same method
    }
    setDefaultAnswers(s);
    s.calls.clear();
    s.exceptionPending = false;
    s.exceptionText.clear();
    s.packageName = "com.tvx.vireth2";
}

void registerMethod(const std::string& className, const std::string& method, const std::string& signature,
                    Handler handler)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    Entry& e = s.methods[methodKey(className, method, signature)];
    // Registering over a default or removed method keeps its id, so native code that cached the id
    // reaches the new handler.
    if (!e.id) e.id.reset(new _jmethodID{className, method, signature});
    e.handler = std::move(handler);
    e.removed = false;
}

void removeMethod(const std::string& className, const std::string& method)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Affects every overload of the name.
    for (auto& m : s.methods)
        if (m.second.id->className == className && m.second.id->name == method) m.second.removed = true;
}

void setAnswer(const std::string& className, const std::string& method, const Value& value)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.answers[className + "\n" + method] = value;
}

void raiseExceptionOn(const std::string& className, const std::string& method)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Marks the overloads that are in the table now; each raises once, on its own next call. A
    // name that is not there is ignored.
    for (auto& m : s.methods)
        if (m.second.id->className == className && m.second.id->name == method) m.second.raise = true;
}

void setPackageName(const std::string& name)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.packageName = name;
}

std::string packageName()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.packageName;
}

std::vector<Call> calls()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Returns a copy, so the caller can go through it while further calls are logged.
    return s.calls;
}

std::vector<Call> callsOf(const std::string& method)
{
    std::vector<Call> out;
    // Takes no lock here, because calls() does. Only the method name is compared, so equal names
    // in different classes are all returned.
    for (auto& c : calls())
        if (c.method == method) out.push_back(c);
    return out;
}

void clearCalls()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.clear();
}

int liveLocalRefs()
{
    // Counts strings made by NewStringUTF and not yet deleted; a value that keeps growing points
    // to a missing DeleteLocalRef. Classes are not counted.
    return state().liveRefs.load();
}

} // namespace javaside

// ---- the environment ----

using javaside::state;

jclass JNIEnv::FindClass(const char* name)
{
    if (!name) return nullptr;
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    bool known = false;
    // A class exists only while it has at least one method that is not removed.
    for (auto& m : s.methods) known = known || (!m.second.removed && m.second.id->className == name);
    if (!known) return nullptr;
    // The same name gives the same object each time, and it is kept for good, so a cached jclass
    // stays valid.
    auto& slot = s.classes[name];
    if (!slot) {
        slot.reset(new _jobject());
        slot->kind = _jobject::Class;
        slot->text = name;
    }
    return slot.get();
}

jmethodID JNIEnv::GetStaticMethodID(jclass cls, const char* name, const char* signature)
{
    if (!cls || cls->kind != _jobject::Class || !name || !signature) return nullptr;
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.methods.find(javaside::methodKey(cls->text, name, signature));
    if (it == s.methods.end() || it->second.removed) return nullptr;
    return it->second.id.get();
}

void JNIEnv::CallStaticVoidMethod(jclass, jmethodID method, ...)
{
    va_list args;
    va_start(args, method);
    // The class argument is ignored, since the id names its class. After invoke has read from
    // args, only va_end may follow.
    javaside::invoke(method, args);
    va_end(args);
}

jint JNIEnv::CallStaticIntMethod(jclass, jmethodID method, ...)
{
    va_list args;
    va_start(args, method);
    javaside::Value v = javaside::invoke(method, args);
    va_end(args);
    return static_cast<jint>(v.i);
}

jboolean JNIEnv::CallStaticBooleanMethod(jclass, jmethodID method, ...)
{
    va_list args;
    va_start(args, method);
    javaside::Value v = javaside::invoke(method, args);
    va_end(args);
    return v.i != 0 ? JNI_TRUE : JNI_FALSE;
}

jobject JNIEnv::CallStaticObjectMethod(jclass, jmethodID method, ...)
{
    va_list args;
    va_start(args, method);
    javaside::Value v = javaside::invoke(method, args);
    va_end(args);
    // Only string results can be passed back as objects; anything else becomes null. The string is
    // a new reference that the caller must give to DeleteLocalRef.
    if (v.type != 'S' || v.isNull) return nullptr;
    return NewStringUTF(v.s.c_str());
}

jstring JNIEnv::NewStringUTF(const char* bytes)
{
    if (!bytes) return nullptr;
    jobject o = new _jobject();
    o->kind = _jobject::String;
    o->text = bytes;
    ++state().liveRefs;
    return o;
}

const char* JNIEnv::GetStringUTFChars(jstring str, jboolean* isCopy)
{
    if (isCopy) *isCopy = JNI_FALSE;
    if (!str || str->kind != _jobject::String) return nullptr;
    // Points into the object's own text, so it is valid only until DeleteLocalRef and
    // ReleaseStringUTFChars has nothing to free.
    return str->text.c_str();
}

void JNIEnv::ReleaseStringUTFChars(jstring, const char*) {}

jsize JNIEnv::GetStringUTFLength(jstring str)
{
    // Counts UTF-8 bytes, not characters: "é" has length 2.
    return (str && str->kind == _jobject::String) ? static_cast<jsize>(str->text.size()) : 0;
}

void JNIEnv::DeleteLocalRef(jobject ref)
{
    if (!ref || ref->kind == _jobject::Class) return; // classes stay interned
    --state().liveRefs;
    delete ref;
}

jboolean JNIEnv::ExceptionCheck()
{
    return state().exceptionPending ? JNI_TRUE : JNI_FALSE;
}

void JNIEnv::ExceptionDescribe()
{
    auto& s = state();
    std::string text;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Copied under the lock and logged after it is released, so the logger never runs with the
        // mutex held. The exception stays pending until ExceptionClear.
        text = s.exceptionText;
    }
    if (s.exceptionPending) engine::logError("%s", text.c_str());
}

void JNIEnv::ExceptionClear()
{
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.exceptionPending = false;
    s.exceptionText.clear();
}

jint JavaVM::GetEnv(void** env, jint)
{
    if (!env) return JNI_ERR;
    *env = javaside::env();
    return JNI_OK;
}

jint JavaVM::AttachCurrentThread(JNIEnv** env, void*)
{
    if (!env) return JNI_ERR;
    *env = javaside::env();
    return JNI_OK;
}

jint JavaVM::DetachCurrentThread()
{
    return JNI_OK;
}
