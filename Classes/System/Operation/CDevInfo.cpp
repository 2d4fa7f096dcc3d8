/*
 * Answers questions about the device and the app, mostly by forwarding to static Java methods
 * through jnicall, which does the lookup and supplies the default. The clipboard is the
 * asynchronous path: getTextFromClipboard parks a callback in a holder, the Java side later enters
 * the native function at the end, and that takes the callback out and posts it to the game thread.
 * The directory helpers bypass Java and use file-system calls directly.
 */
#include "System/Operation/CDevInfo.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "Base/App/ThreadMgr.h"
#include "System/Operation/JniCall.h"
#include "engine/platform/Log.h"

namespace {

const char* const kDevInfoClass = "com/tvx/vireth2/DevInfo";
const char* const kStringSig = "()Ljava/lang/String;";

// The memory queries test for a Java exception around the call.
int callMemoryQuery(const char* method)
{
    // Built by hand instead of through callInt, because the exception test needs the same JNIEnv
    // right after the call.
    jnicall::Method m(kDevInfoClass, method, "()I");
    if (!m.found) return 0;
    JNIEnv* env = m.info.env;
    // An exception left from earlier would make the call illegal and would be mistaken for one of
    // this query's.
    env->ExceptionClear();
    int value = env->CallStaticIntMethod(m.info.classID, m.info.methodID);
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        engine::logDebug("Failed to call %s", method);
    }
    return value;
}

} // namespace

jnicall::Holder<CDevInfo::ClipboardCallback> gOnClipboardCallback;

std::string CDevInfo::getPackageName()
{
    return JniHelper::getPackageName();
}
std::string CDevInfo::getDeviceId()
{
    return jnicall::callString(kDevInfoClass, "getDeviceId", kStringSig);
}
std::string CDevInfo::getSubscriberId()
{
    return jnicall::callString(kDevInfoClass, "getSubscriberId", kStringSig);
}
bool CDevInfo::isNetworkConnected()
{
    return jnicall::callBool(kDevInfoClass, "isNetworkConnected", "()Z");
}
int CDevInfo::getAppVerCode()
{
    return jnicall::callInt(kDevInfoClass, "getAppVerCode", "()I");
}
std::string CDevInfo::getAppVerName()
{
    return jnicall::callString(kDevInfoClass, "getAppVerName", kStringSig);
}
std::string CDevInfo::getChannel()
{
    return jnicall::callString(kDevInfoClass, "getChannel", kStringSig);
}
std::string CDevInfo::getAppId()
{
    return jnicall::callString(kDevInfoClass, "getAppId", kStringSig);
}
std::string CDevInfo::getAppName()
{
    return jnicall::callString(kDevInfoClass, "getAppName", kStringSig);
}
void CDevInfo::onAppExit()
{
    jnicall::callVoid(kDevInfoClass, "onAppExit", "()V");
}
int CDevInfo::getAvailMemory()
{
    return callMemoryQuery("getAvailMemory");
}
int CDevInfo::getTotalMemory()
{
    return callMemoryQuery("getTotalMemory");
}

void CDevInfo::getTextFromClipboard(ClipboardCallback callback)
{
    // Stored first, since Java may answer before the call below returns; that answer would find an
    // empty holder and be dropped.
    gOnClipboardCallback.store(std::move(callback));
    jnicall::callVoid(kDevInfoClass, "getTextFromClipboard", "()V");
}

std::string CDevInfo::getOS()
{
    return "android";
}

int CDevInfo::createDirectory(const std::string& path)
{
    return ::mkdir(path.c_str(), 0777) == 0 ? 0 : -1;
}

int CDevInfo::deleteFile(const std::string& path)
{
    return std::remove(path.c_str());
}

int CDevInfo::removeDiectory(const std::string& path)
{
    struct stat st;
    // lstat describes a link itself, so a link fails both type tests below; stat would follow it
    // and empty the directory it points to.
    if (::lstat(path.c_str(), &st) != 0) return 0;
    if (S_ISREG(st.st_mode)) return ::unlink(path.c_str());
    if (!S_ISDIR(st.st_mode)) return 0;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return 0;
    while (struct dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // The child's result is ignored, but anything left behind makes the rmdir below fail. For
        // a/b/c.txt the order is c.txt, then a/b, then a.
        removeDiectory(path + "/" + entry->d_name);
    }
    ::closedir(dir);
    return ::rmdir(path.c_str());
}

bool CDevInfo::dirIsExist(const std::string& path)
{
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return false;
    ::closedir(dir);
    return true;
}

extern "C" void Java_com_tvx_vireth2_DevInfo_nativeClipboardCallback(JNIEnv*, jclass, jstring text)
{
    if (gOnClipboardCallback.empty()) return;
    // Converted here because the jstring is valid only during this native call; the posted lambda
    // carries its own std::string.
    std::string value = JniHelper::jstring2string(text);
    CDevInfo::ClipboardCallback callback = gOnClipboardCallback.take();
    if (!callback) return; // answered meanwhile by another thread
    ThreadMgr::getInstance()->runOnGameThread([callback, value]() { callback(value); }, -1);
}
