// Drawing cost of a battle-sized scene: 2,600 sprites of the content pack's
// battle art (100 planes of 48 x 48 to 96 x 84, 2,500 bullets and sparks of
// 8 x 20 to 24 x 24, some rotated, some additive) into a 480 x 800 frame,
// beside the baseline of clearing the same frame.

#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/view/SceneRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace engine;

struct BattleScene {
    Scene* scene = nullptr;
    BattleScene()
    {
        FileUtils::getInstance()->setSearchPaths({});
        FileUtils::getInstance()->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets/");
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->stepFrame(1.0f / 60.0f);
        const std::vector<std::string> planes = {"armature/plane_p10.png",      "armature/enemy_scout0.png",
                                                 "armature/enemy_fighter0.png", "armature/enemy_bomber0.png",
                                                 "armature/plane_wingman0.png", "armature/boss_titan0.png"};
        const std::vector<std::string> shots = {"bullet/vulcan.png", "bullet/enemy_ball.png", "particle/spark.png"};
        srand48(7);
        for (int i = 0; i < 2600; ++i) {
            bool plane = i < 100;
            Sprite* s = Sprite::create(plane ? planes[i % planes.size()] : shots[i % shots.size()]);
            s->setPosition(static_cast<float>(drand48() * 480), static_cast<float>(drand48() * 800));
            if (i % 3 == 0) s->setRotation(static_cast<float>(drand48() * 360));
            if (i % 4 == 0) s->setBlendFunc(BlendFunc::additive());
            scene->addChild(s);
        }
    }
    ~BattleScene() { Director::destroyInstance(); }
};

AffineTransform frameMapping()
{
    AffineTransform t;
    t.d = -1.0f;
    t.ty = 800.0f;
    return t;
}

void BM_DrawBattleScene(benchmark::State& state)
{
    BattleScene battle;
    view::SceneRenderer renderer;
    view::Canvas canvas(480, 800);
    for (auto _ : state) {
        canvas.clear(0, 0, 0, 255);
        renderer.render(battle.scene, canvas, frameMapping());
        benchmark::DoNotOptimize(canvas.pixels().data());
    }
    state.counters["sprites"] = 2600;
}
BENCHMARK(BM_DrawBattleScene)->Unit(benchmark::kMillisecond);

void BM_ClearFrameBaseline(benchmark::State& state)
{
    view::Canvas canvas(480, 800);
    for (auto _ : state) {
        canvas.clear(0, 0, 0, 255);
        benchmark::DoNotOptimize(canvas.pixels().data());
    }
}
BENCHMARK(BM_ClearFrameBaseline)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
