// One director frame over 10,000 nodes, each running a looping container of
// five commands: script containers built by the interpreter on elements
// (CCRepeatForeverEx over CCSequenceEx, the fixed element step), and, as the
// baseline in the same run, the engine's plain RepeatForever over a plain
// Sequence of the same five actions on plain nodes.

#include <benchmark/benchmark.h>

#include <vector>

#include "support/BenchScene.h"
#include "Base/Element/BaseElement.h"
#include "engine/engine.h"

namespace {

constexpr int kNodes = 10000;

// Reports the time of one frame per node.
void perNode(benchmark::State& state)
{
    bench::perItem(state, "per_node", kNodes);
}

void BM_ScriptContainers(benchmark::State& state)
{
    engine::Scene* scene = bench::freshScene();
    std::vector<Script> scripts(5);
    const char* texts[] = {"moveBy(0.05, 1, 0)", "delay(0.02)", "show()", "moveBy(0.05, -1, 0)", "hide()"};
    for (int i = 0; i < 5; ++i) scripts[i].parse(texts[i]);
    for (int i = 0; i < kNodes; ++i) {
        BaseElement* e = BaseElement::create();
        e->init();
        scene->addChild(e);
        e->runAction(e->createActionFromScripts(scripts, -1, nullptr, 0));
    }
    engine::Director::getInstance()->stepFrame();
    for (auto _ : state) engine::Director::getInstance()->stepFrame();
    perNode(state);
    engine::Director::destroyInstance();
}
BENCHMARK(BM_ScriptContainers)->Unit(benchmark::kMillisecond);

void BM_PlainActions(benchmark::State& state)
{
    engine::Scene* scene = bench::freshScene();
    for (int i = 0; i < kNodes; ++i) {
        engine::NodeRGBA* n = engine::NodeRGBA::create();
        scene->addChild(n);
        n->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveBy::create(0.05f, engine::Vec2(1, 0)), engine::DelayTime::create(0.02f), engine::Show::create(),
            engine::MoveBy::create(0.05f, engine::Vec2(-1, 0)), engine::Hide::create(), nullptr)));
    }
    engine::Director::getInstance()->stepFrame();
    for (auto _ : state) engine::Director::getInstance()->stepFrame();
    perNode(state);
    engine::Director::destroyInstance();
}
BENCHMARK(BM_PlainActions)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
