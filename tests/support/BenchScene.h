#pragma once
// The frame of the element benchmarks: a fresh director on a 480 x 800 view
// running an empty scene, and the per-item rate counter.

#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "support/TestScene.h"

namespace bench {

// Destroys any director, sets up the view, runs a new scene and steps one
// frame; the scene.
inline engine::Scene* freshScene()
{
    engine::Director::destroyInstance();
    setTestView("bench");
    return runTestScene();
}

// Reports the time of one iteration per item as the counter `name`.
inline void perItem(benchmark::State& state, const char* name, int items)
{
    state.counters[name] = benchmark::Counter(static_cast<double>(state.iterations()) * items,
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace bench
