#pragma once
// The library's entries from the Java side: the load hook and the renderer's
// start entry.

#include "platform/jni/JniTypes.h"

extern "C" {
// Hands the VM to the engine's JNI helper and to the analytics kit; answers JNI 1.4.
jint JNI_OnLoad(JavaVM* vm, void* reserved);
// Called by the renderer with the surface size in pixels when its GL surface
// is created (see startRenderer).
void Java_com_tvx_vireth2_GameRenderer_nativeInit(JNIEnv* env, jobject thiz, jint width, jint height);
}

// The renderer start entry's work. First start (the director has no GL view):
// a GL view of that frame size, a new application delegate, and the
// application run (its launch hook). Later (a re-created GL context): the GL
// state cache invalidated, default shaders, primitives and all textures
// reloaded, "event_come_to_foreground" posted, the director's GL defaults
// restored; no second delegate. False when the launch hook answered false.
bool startRenderer(int width, int height);
