// Drawing cost of a battle-sized scene: 2,600 sprites (planes, bullets,
// effects; 32 x 32 and 8 x 16 images, some rotated, some additive) into a
// 480 x 800 frame, beside the baseline of clearing the same frame.

#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/view/SceneRenderer.h"

#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using namespace engine;

void writeSolid(const std::string& path, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = a;
    stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4);
}

struct BattleScene {
    std::filesystem::path dir;
    Scene* scene = nullptr;
    BattleScene()
    {
        dir = std::filesystem::temp_directory_path() / "vireth-view-bench";
        std::filesystem::create_directories(dir);
        writeSolid((dir / "plane.png").string(), 32, 32, 200, 200, 220, 255);
        writeSolid((dir / "bullet.png").string(), 8, 16, 255, 240, 120, 200);
        FileUtils::getInstance()->setAssetRoot(dir.string() + "/");
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->stepFrame(1.0f / 60.0f);
        srand48(7);
        for (int i = 0; i < 2600; ++i) {
            bool plane = i < 100;
            Sprite* s = Sprite::create(plane ? "plane.png" : "bullet.png");
            s->setPosition(static_cast<float>(drand48() * 480), static_cast<float>(drand48() * 800));
            if (i % 3 == 0) s->setRotation(static_cast<float>(drand48() * 360));
            if (i % 4 == 0) s->setBlendFunc(BlendFunc::additive());
            scene->addChild(s);
        }
    }
    ~BattleScene()
    {
        Director::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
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
