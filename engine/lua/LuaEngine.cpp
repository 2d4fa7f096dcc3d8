#include "engine/lua/LuaEngine.h"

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
    if (!inst) inst = new LuaEngine();
    return inst;
}

void LuaEngine::destroyInstance()
{
    LuaEngine*& inst = instanceRef();
    delete inst;
    inst = nullptr;
}

void LuaEngine::onObjectDestroyed(void* object)
{
    LuaEngine* inst = instanceRef();
    if (inst) inst->getLuaStack()->removeScriptObjectByObject(object);
}

} // namespace engine
