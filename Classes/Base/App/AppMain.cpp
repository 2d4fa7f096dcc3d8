#include "Base/App/AppMain.h"

#include "Base/App/AppDelegateFactory.h"
#include "engine/base/Director.h"
#include "engine/platform/Application.h"
#include "platform/jni/JniHelper.h"
#include "platform/umeng/MobClickCpp.h"

extern "C" jint JNI_OnLoad(JavaVM* vm, void*)
{
    JniHelper::setJavaVM(vm);
    umeng::MobClickCpp::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

extern "C" void Java_com_tvx_vireth2_GameRenderer_nativeInit(JNIEnv*, jobject, jint width, jint height)
{
    startRenderer(width, height);
}

bool startRenderer(int width, int height)
{
    if (!engine::Director::getInstance()->getOpenGLView())
        engine::setApplicationFactory([] { return createApplicationDelegate(); });
    // First start: GL view, delegate and launch. Re-created context: the GL
    // state, shaders, primitives and textures rebuilt, "event_come_to_foreground"
    // posted and the director's GL defaults restored; no second delegate.
    return engine::appStart(width, height);
}
