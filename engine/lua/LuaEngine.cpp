#include "engine/lua/LuaEngine.h"

#include "engine/base/Ref.h"

namespace engine {

namespace {
LuaEngine*& instanceRef()
{
    static LuaEngine* instance = nullptr;
    return instance;
}
} // namespace

LuaEngine* LuaEngine::getInstance()
{
    LuaEngine*& inst = instanceRef();
    if (!inst) {
        inst = new LuaEngine();
        // A dying object the scripts were given must not stay reachable from
        // them; objects never pushed are not marked and never reach the hook.
        Ref::setScriptReleaseHook([](Ref* object) { LuaEngine::onObjectDestroyed(object); });
    }
    return inst;
}

void LuaEngine::destroyInstance()
{
    LuaEngine*& inst = instanceRef();
    if (inst) Ref::setScriptReleaseHook(nullptr);
    delete inst;
    inst = nullptr;
}

void LuaEngine::onObjectDestroyed(void* object)
{
    LuaEngine* inst = instanceRef();
    if (inst) inst->getLuaStack()->removeScriptObjectByObject(object);
}

} // namespace engine
