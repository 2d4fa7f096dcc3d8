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
        // A dying object must not stay reachable from the scripts.
        Ref::setDestructionHook([](Ref* object) { LuaEngine::onObjectDestroyed(object); });
    }
    return inst;
}

void LuaEngine::destroyInstance()
{
    LuaEngine*& inst = instanceRef();
    if (inst) Ref::setDestructionHook(nullptr);
    delete inst;
    inst = nullptr;
}

void LuaEngine::onObjectDestroyed(void* object)
{
    LuaEngine* inst = instanceRef();
    if (inst) inst->getLuaStack()->removeScriptObjectByObject(object);
}

} // namespace engine
