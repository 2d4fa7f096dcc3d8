#pragma once
// Device and application information from the Java side (static methods of
// "com/tvx/vireth2/DevInfo"), the application's exit, the clipboard, and a few
// file-system helpers. A Java method that cannot be found gives "", 0 or false.

#include <functional>
#include <string>

#include "platform/jni/JniTypes.h"

class CDevInfo {
public:
    using ClipboardCallback = std::function<void(const std::string& text)>;

    static std::string getPackageName();
    static std::string getDeviceId();
    static std::string getSubscriberId();
    static bool isNetworkConnected();
    static int getAppVerCode();
    static std::string getAppVerName();
    static std::string getChannel();
    static std::string getAppId();
    static std::string getAppName();
    static void onAppExit();
    // A Java exception during the call is printed, cleared and logged.
    static int getAvailMemory();
    static int getTotalMemory();
    // Stores the callback (replacing an earlier one) before the Java method is
    // looked up; the text arrives through the clipboard native on the game thread.
    static void getTextFromClipboard(ClipboardCallback callback);
    // "android" on every device.
    static std::string getOS();

    // mkdir with mode 0777: 0 on success, -1 on failure.
    static int createDirectory(const std::string& path);
    // Removes a file system entry: 0 on success.
    static int deleteFile(const std::string& path);
    // Removes a file, or a directory tree depth first. Symbolic links are left
    // alone (never followed), as are missing paths and unreadable directories:
    // their result is 0, and a directory still holding one is not removed.
    // Gives the status of the last removal.
    static int removeDiectory(const std::string& path);
    // True when the path opens as a directory listing.
    static bool dirIsExist(const std::string& path);
};

// Called by the Java side, on its own thread, with the clipboard text.
extern "C" void Java_com_tvx_vireth2_DevInfo_nativeClipboardCallback(JNIEnv* env, jclass cls, jstring text);
