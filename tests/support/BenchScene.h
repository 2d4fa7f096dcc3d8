#pragma once
// The frame of the element benchmarks: a fresh director on a 480 x 800 view
// running an empty scene, and the per-item rate counter.

#include <benchmark/benchmark.h>

#include "engine/engine.h"

namespace bench {

// Destroys any director, sets up the view, runs a new scene and steps one
// frame; the scene.
inline engine::Scene* freshScene()
{
    engine::Director::destroyInstance();
    auto* view = engine::GLView::create("bench");
    view->setFrameSize(480, 800);
    view->setDesignResolutionSize(480, 800, engine::ResolutionPolicy::NO_BORDER);
    engine::Director::getInstance()->setOpenGLView(view);
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    engine::Director::getInstance()->stepFrame();
    return scene;
}

// Reports the time of one iteration per item as the counter `name`.
inline void perItem(benchmark::State& state, const char* name, int items)
{
    state.counters[name] = benchmark::Counter(static_cast<double>(state.iterations()) * items,
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace bench
