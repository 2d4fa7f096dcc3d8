// Destroying engine objects the scripts never saw, with and without the Lua
// host running. With the host running, a few thousand script-bound objects
// are alive (pushed and held by a script table), so a host that asked about
// every dying object would walk its object maps each time. The reference
// benchmark does exactly that, as every destruction did before objects were
// marked when pushed.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include "engine/lua/LuaEngine.h"

namespace {

constexpr int kPlainObjects = 100000;
constexpr int kBoundObjects = 3000;

struct Plain : engine::Ref {};

// Starts the host and pushes kBoundObjects nodes into a script table that keeps them.
std::vector<engine::Node*> startHostWithBoundObjects()
{
    engine::LuaStack* stack = engine::LuaEngine::getInstance()->getLuaStack();
    lua_State* L = stack->getLuaState();
    lua_newtable(L);
    std::vector<engine::Node*> bound;
    for (int i = 0; i < kBoundObjects; ++i) {
        auto* node = new engine::Node();
        stack->pushObject(node, "Node");
        lua_rawseti(L, -2, i + 1);
        bound.push_back(node);
    }
    lua_setglobal(L, "bound");
    return bound;
}

void stopHost(std::vector<engine::Node*>& bound)
{
    for (engine::Node* node : bound) node->release();
    bound.clear();
    engine::LuaEngine::destroyInstance();
}

void destroyPlainObjects(benchmark::State& state)
{
    std::vector<Plain*> objects(kPlainObjects);
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& o : objects) o = new Plain();
        state.ResumeTiming();
        for (Plain* o : objects) o->release();
    }
    state.SetItemsProcessed(state.iterations() * kPlainObjects);
}

void BM_DestroyPlain_NoHost(benchmark::State& state)
{
    engine::LuaEngine::destroyInstance();
    destroyPlainObjects(state);
}
BENCHMARK(BM_DestroyPlain_NoHost)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DestroyPlain_HostWithBoundObjects(benchmark::State& state)
{
    std::vector<engine::Node*> bound = startHostWithBoundObjects();
    destroyPlainObjects(state);
    stopHost(bound);
}
BENCHMARK(BM_DestroyPlain_HostWithBoundObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: every destroyed object asks the host (unmarked objects are
// not in the map, so each walks the registry's object maps).
void BM_DestroyPlain_HostAskedForEveryObject(benchmark::State& state)
{
    std::vector<engine::Node*> bound = startHostWithBoundObjects();
    engine::Ref::setDestructionHook([](engine::Ref* r) { engine::LuaEngine::onObjectDestroyed(r); });
    destroyPlainObjects(state);
    engine::Ref::setDestructionHook(nullptr);
    stopHost(bound);
}
BENCHMARK(BM_DestroyPlain_HostAskedForEveryObject)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
