// Drawing cost of a battle-sized scene: 2,600 sprites (planes, bullets,
// effects; 32 x 32 and 8 x 16 images, some rotated, some additive) into a
// 480 x 800 frame, beside the baselines of clearing the same frame and of
// blending the same sprites into the same frame with a bare loop (no scene,
// no nodes: each sprite's box, pixel centres mapped back into the image,
// the nearest texel blended).

#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/view/SceneRenderer.h"

#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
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

// The same 2,600 sprites as plain records, drawn by a bare loop.
struct BareSprite {
    float x, y, cosR, sinR;
    int w, h;
    bool additive;
    const std::vector<uint8_t>* texels; // premultiplied RGBA, row 0 at the top
};

std::vector<uint8_t> solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4)
        px[i] = r * a / 255, px[i + 1] = g * a / 255, px[i + 2] = b * a / 255, px[i + 3] = a;
    return px;
}

void bareBlend(std::vector<uint8_t>& frame, int fw, int fh, const BareSprite& s)
{
    // The box of the rotated sprite in frame pixels (y down).
    float hw = s.w / 2.0f, hh = s.h / 2.0f;
    float ex = std::fabs(hw * s.cosR) + std::fabs(hh * s.sinR), ey = std::fabs(hw * s.sinR) + std::fabs(hh * s.cosR);
    float cy = fh - s.y;
    int x0 = std::max(0, static_cast<int>(std::floor(s.x - ex))), x1 = std::min(fw - 1, static_cast<int>(s.x + ex));
    int y0 = std::max(0, static_cast<int>(std::floor(cy - ey))), y1 = std::min(fh - 1, static_cast<int>(cy + ey));
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            float dx = px + 0.5f - s.x, dy = (fh - (py + 0.5f)) - s.y;
            float lx = dx * s.cosR - dy * s.sinR + hw, ly = dx * s.sinR + dy * s.cosR + hh;
            if (lx < 0 || ly < 0 || lx >= s.w || ly >= s.h) continue;
            const uint8_t* t =
                &(*s.texels)[(static_cast<size_t>(s.h - 1 - static_cast<int>(ly)) * s.w + static_cast<int>(lx)) * 4];
            uint8_t* d = &frame[(static_cast<size_t>(py) * fw + px) * 4];
            float sa = t[3] / 255.0f;
            for (int c = 0; c < 4; ++c) {
                float src = t[c] / 255.0f, dst = d[c] / 255.0f;
                float v = s.additive ? src * sa + dst : src + dst * (1.0f - sa);
                d[c] = static_cast<uint8_t>(std::min(1.0f, v) * 255.0f + 0.5f);
            }
        }
    }
}

void BM_BareBlendBaseline(benchmark::State& state)
{
    const std::vector<uint8_t> plane = solid(32, 32, 200, 200, 220, 255), bullet = solid(8, 16, 255, 240, 120, 200);
    std::vector<BareSprite> sprites;
    srand48(7); // the battle scene's places, turns and blends
    for (int i = 0; i < 2600; ++i) {
        bool isPlane = i < 100;
        BareSprite s{};
        s.x = static_cast<float>(drand48() * 480);
        s.y = static_cast<float>(drand48() * 800);
        float r = i % 3 == 0 ? static_cast<float>(drand48() * 360) * 3.14159265f / 180.0f : 0.0f;
        s.cosR = std::cos(r);
        s.sinR = std::sin(r);
        s.w = isPlane ? 32 : 8;
        s.h = isPlane ? 32 : 16;
        s.additive = i % 4 == 0;
        s.texels = isPlane ? &plane : &bullet;
        sprites.push_back(s);
    }
    std::vector<uint8_t> frame(480 * 800 * 4);
    for (auto _ : state) {
        for (size_t i = 0; i < frame.size(); i += 4)
            frame[i] = 0, frame[i + 1] = 0, frame[i + 2] = 0, frame[i + 3] = 255;
        for (const BareSprite& s : sprites) bareBlend(frame, 480, 800, s);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["sprites"] = 2600;
}
BENCHMARK(BM_BareBlendBaseline)->Unit(benchmark::kMillisecond);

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
