// Drawing cost of a battle frame with the pack's own battle art: the
// scrolling background (two 240 x 400 images at scale 2), 100 planes
// (players, wingmen, scouts, fighters, bombers, a boss; a third of them
// turned), 2,000 bullets (vulcan tracers, some turned, and enemy balls) and
// 500 additive sparks at any angle, into a 480 x 800 frame. Beside it, the
// baselines: clearing the same frame, and blending the very same images at
// the same places into the same frame with a bare loop (no scene, no nodes:
// each sprite's box, every pixel centre mapped back into the image, the
// nearest texel blended in floats).

#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/view/ImageStore.h"
#include "engine/view/SceneRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace engine;

const std::string kPack = std::string(VIRETH_SOURCE_DIR) + "/assets/";
constexpr int kFrameW = 480, kFrameH = 800;

const char* const kPlanes[] = {
    "armature/plane_p10.png",      "armature/plane_wingman0.png", "armature/enemy_scout0.png",
    "armature/enemy_fighter0.png", "armature/enemy_bomber0.png",  "armature/enemy_scout0.png",
    "armature/enemy_fighter0.png", "armature/boss_titan0.png",
};

// One sprite of the frame: image, centre, turn (degrees), scale, blend.
struct Placed {
    std::string image;
    float x, y, rotation, scale;
    bool additive;
};

// The frame's sprites in drawing order, the same for both benchmarks.
std::vector<Placed> battleSprites()
{
    std::vector<Placed> out;
    // The background half way through its scroll: one copy low, one above it.
    out.push_back({"bg/battle_bg.png", 240, 100, 0, 2, false});
    out.push_back({"bg/battle_bg.png", 240, 900, 0, 2, false});
    srand48(7);
    for (int i = 0; i < 2600; ++i) {
        Placed p{"", static_cast<float>(drand48() * kFrameW), static_cast<float>(drand48() * kFrameH), 0, 1, false};
        const float turn = static_cast<float>(drand48() * 360);
        if (i < 100) {
            p.image = kPlanes[i % 8];
            if (i % 3 == 0) p.rotation = turn;
        } else if (i < 2100) {
            const bool enemy = i % 4 == 0;
            p.image = enemy ? "bullet/enemy_ball.png" : "bullet/vulcan.png";
            if (!enemy && i % 3 == 0) p.rotation = turn;
        } else {
            p.image = "particle/spark.png";
            p.rotation = turn;
            p.additive = true;
        }
        out.push_back(p);
    }
    return out;
}

struct BattleScene {
    Scene* scene = nullptr;
    BattleScene()
    {
        FileUtils::getInstance()->setSearchPaths({});
        FileUtils::getInstance()->setAssetRoot(kPack);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->stepFrame(1.0f / 60.0f);
        for (const Placed& p : battleSprites()) {
            Sprite* s = Sprite::create(p.image);
            s->setPosition(p.x, p.y);
            s->setRotation(p.rotation);
            s->setScale(p.scale);
            if (p.additive) s->setBlendFunc(BlendFunc::additive());
            scene->addChild(s);
        }
    }
    ~BattleScene() { Director::destroyInstance(); }
};

AffineTransform frameMapping()
{
    AffineTransform t;
    t.d = -1.0f;
    t.ty = static_cast<float>(kFrameH);
    return t;
}

void BM_DrawBattleScene(benchmark::State& state)
{
    BattleScene battle;
    view::SceneRenderer renderer;
    view::Canvas canvas(kFrameW, kFrameH);
    for (auto _ : state) {
        canvas.clear(0, 0, 0, 255);
        renderer.render(battle.scene, canvas, frameMapping());
        benchmark::DoNotOptimize(canvas.pixels().data());
    }
    if (!renderer.getFallbacks().empty()) state.SkipWithError("a sprite fell back to its outline");
    state.counters["sprites"] = static_cast<double>(battleSprites().size());
}
BENCHMARK(BM_DrawBattleScene)->Unit(benchmark::kMillisecond);

// The same sprites as plain records, drawn by a bare loop.
struct BareSprite {
    float x, y, cosR, sinR, scale;
    bool additive;
    const view::Image* image; // premultiplied RGBA, row 0 at the top
};

void bareBlend(std::vector<uint8_t>& frame, int fw, int fh, const BareSprite& s)
{
    const int iw = s.image->width, ih = s.image->height;
    // The box of the turned, scaled sprite in frame pixels (y down).
    const float hw = iw * s.scale / 2.0f, hh = ih * s.scale / 2.0f;
    const float ex = std::fabs(hw * s.cosR) + std::fabs(hh * s.sinR);
    const float ey = std::fabs(hw * s.sinR) + std::fabs(hh * s.cosR);
    const float cy = fh - s.y;
    const int x0 = std::max(0, static_cast<int>(std::floor(s.x - ex)));
    const int x1 = std::min(fw - 1, static_cast<int>(s.x + ex));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - ey)));
    const int y1 = std::min(fh - 1, static_cast<int>(cy + ey));
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            const float dx = px + 0.5f - s.x, dy = (fh - (py + 0.5f)) - s.y;
            const float lx = (dx * s.cosR - dy * s.sinR) / s.scale + iw / 2.0f;
            const float ly = (dx * s.sinR + dy * s.cosR) / s.scale + ih / 2.0f;
            if (lx < 0 || ly < 0 || lx >= iw || ly >= ih) continue;
            const uint8_t* t =
                &s.image->rgba[(static_cast<size_t>(ih - 1 - static_cast<int>(ly)) * iw + static_cast<int>(lx)) * 4];
            uint8_t* d = &frame[(static_cast<size_t>(py) * fw + px) * 4];
            const float sa = t[3] / 255.0f;
            for (int c = 0; c < 4; ++c) {
                const float src = t[c] / 255.0f, dst = d[c] / 255.0f;
                const float v = s.additive ? src * sa + dst : src + dst * (1.0f - sa);
                d[c] = static_cast<uint8_t>(std::min(1.0f, v) * 255.0f + 0.5f);
            }
        }
    }
}

void BM_BareBlendBaseline(benchmark::State& state)
{
    FileUtils::getInstance()->setSearchPaths({});
    FileUtils::getInstance()->setAssetRoot(kPack);
    view::ImageStore images;
    std::vector<BareSprite> sprites;
    for (const Placed& p : battleSprites()) {
        // The node turns clockwise: a local point (x, y) lands at (x cos + y sin, -x sin + y cos).
        const float r = p.rotation * 3.14159265f / 180.0f;
        sprites.push_back({p.x, p.y, std::cos(r), std::sin(r), p.scale, p.additive, &images.get(p.image)});
        if (sprites.back().image->empty()) state.SkipWithError("a pack image is missing");
    }
    std::vector<uint8_t> frame(static_cast<size_t>(kFrameW) * kFrameH * 4);
    for (auto _ : state) {
        for (size_t i = 0; i < frame.size(); i += 4)
            frame[i] = 0, frame[i + 1] = 0, frame[i + 2] = 0, frame[i + 3] = 255;
        for (const BareSprite& s : sprites) bareBlend(frame, kFrameW, kFrameH, s);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["sprites"] = static_cast<double>(sprites.size());
}
BENCHMARK(BM_BareBlendBaseline)->Unit(benchmark::kMillisecond);

void BM_ClearFrameBaseline(benchmark::State& state)
{
    view::Canvas canvas(kFrameW, kFrameH);
    for (auto _ : state) {
        canvas.clear(0, 0, 0, 255);
        benchmark::DoNotOptimize(canvas.pixels().data());
    }
}
BENCHMARK(BM_ClearFrameBaseline)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
