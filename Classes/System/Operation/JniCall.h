#pragma once
// Calls of static Java methods through the engine's JNI helper, shared by
// CDevInfo and TVXOperation: look the method up by class, name and signature,
// turn text arguments into Java strings (released after the call), call, and
// turn a Java string result back into bytes. A method that cannot be found
// makes no call and gives the caller's default. Also the callback holders the
// Java side answers into.

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/jni/JniHelper.h"

namespace jnicall {

// The Java strings made for one call; deleted when the call is over.
class LocalStrings {
public:
    explicit LocalStrings(JNIEnv* env) : m_env(env) {}
    ~LocalStrings()
    {
        for (jstring s : m_refs) m_env->DeleteLocalRef(s);
    }
    LocalStrings(const LocalStrings&) = delete;
    LocalStrings& operator=(const LocalStrings&) = delete;

    jstring operator()(const std::string& text)
    {
        jstring s = m_env->NewStringUTF(text.c_str());
        m_refs.push_back(s);
        return s;
    }
    jint operator()(int value) { return value; }

private:
    JNIEnv* m_env;
    std::vector<jstring> m_refs;
};

// Releases the class reference of a found method.
struct Method {
    JniMethodInfo info;
    bool found = false;
    Method(const char* cls, const char* name, const char* sig)
    {
        found = JniHelper::getStaticMethodInfo(info, cls, name, sig);
    }
    ~Method()
    {
        if (found) info.env->DeleteLocalRef(info.classID);
    }
    Method(const Method&) = delete;
    Method& operator=(const Method&) = delete;
};

template <class... A>
void callVoid(const char* cls, const char* name, const char* sig, const A&... args)
{
    Method m(cls, name, sig);
    if (!m.found) return;
    LocalStrings strings(m.info.env);
    m.info.env->CallStaticVoidMethod(m.info.classID, m.info.methodID, strings(args)...);
}

template <class... A>
int callInt(const char* cls, const char* name, const char* sig, const A&... args)
{
    Method m(cls, name, sig);
    if (!m.found) return 0;
    LocalStrings strings(m.info.env);
    return m.info.env->CallStaticIntMethod(m.info.classID, m.info.methodID, strings(args)...);
}

template <class... A>
bool callBool(const char* cls, const char* name, const char* sig, const A&... args)
{
    Method m(cls, name, sig);
    if (!m.found) return false;
    LocalStrings strings(m.info.env);
    return m.info.env->CallStaticBooleanMethod(m.info.classID, m.info.methodID, strings(args)...) != 0;
}

template <class... A>
std::string callString(const char* cls, const char* name, const char* sig, const A&... args)
{
    Method m(cls, name, sig);
    if (!m.found) return std::string();
    LocalStrings strings(m.info.env);
    jstring result =
        static_cast<jstring>(m.info.env->CallStaticObjectMethod(m.info.classID, m.info.methodID, strings(args)...));
    std::string text = JniHelper::jstring2string(result);
    if (result) m.info.env->DeleteLocalRef(result);
    return text;
}

// One stored callback that the Java side answers later, on its own thread.
// Storing replaces the old one; take() empties the holder, so an answer
// reaches a callback at most once. Each holder has its own lock.
template <class F>
class Holder {
public:
    void store(F callback)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callback = std::move(callback);
    }
    F take()
    {
        F out;
        std::lock_guard<std::mutex> lock(m_mutex);
        std::swap(out, m_callback);
        return out;
    }
    bool empty() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_callback;
    }

private:
    mutable std::mutex m_mutex;
    F m_callback;
};

} // namespace jnicall
