// The natives the Java side calls with its answers (any thread). Each hands
// its answer to the game thread and empties its holder.

#include <mutex>

#include "System/Operation/TVXOperation.h"
#include "Base/App/ThreadMgr.h"
#include "platform/jni/JniHelper.h"

extern std::mutex gPayMutex;
extern TVXOperation::PayCallback gOnPayCallback;

extern "C" void Java_com_tvx_operation_OpSDK_nativePayCallback(JNIEnv*, jclass, jint code, jstring message)
{
    TVXOperation::PayCallback callback;
    {
        std::lock_guard<std::mutex> lock(gPayMutex);
        if (!gOnPayCallback) return;
        callback = std::move(gOnPayCallback);
        gOnPayCallback = nullptr;
    }
    std::string text = JniHelper::jstring2string(message);
    ThreadMgr::getInstance()->runOnGameThread([callback, code, text]() { callback(code, text); }, -1);
}
