// The life of 1,000 bullets in one frame: created by a plane from their
// element data into the world (factory, init with a start-up script,
// ownership, placement), stepped once, removed and destroyed. Beside it, as
// the baseline in the same run, 1,000 plain engine nodes added to the scene,
// each running one move, stepped once and removed.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <vector>

#include "support/BenchScene.h"
#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementWorld.h"
#include "engine/engine.h"

namespace {

constexpr int kBullets = 1000;

World* worldToken()
{
    static char token;
    return reinterpret_cast<World*>(&token);
}

void perBullet(benchmark::State& state)
{
    bench::perItem(state, "per_bullet", kBullets);
}

void BM_BulletLife(benchmark::State& state)
{
    engine::Scene* scene = bench::freshScene();
    BaseElement* world = BaseElement::create();
    world->setWorld(worldToken());
    world->init(nullptr);
    scene->addChild(world);
    elementWorldHooks().asElement = [world](World* w) { return w == worldToken() ? world : nullptr; };

    rapidjson::Document doc;
    doc.Parse(R"j({"c_name": "bullets/plain", "class_type": "Bullet", "hp": 1, "attack": 10, "v": 8,
                   "direction": 90, "contact_group": 5, "contact_mask": 2, "init_scripts": ["moveDist(1, 100)"]})j");
    auto* data = new ElementData();
    data->Load(doc);
    auto* plane = BaseElement::create();
    plane->setWorld(worldToken());
    plane->init(nullptr);
    world->addChild(plane);

    std::vector<BaseElement*> bullets(kBullets);
    for (auto _ : state) {
        for (int i = 0; i < kBullets; ++i) bullets[i] = plane->createElement(data, "world", "", nullptr);
        engine::Director::getInstance()->stepFrame();
        for (BaseElement* b : bullets) b->RemoveSelf();
        engine::Director::getInstance()->stepFrame(); // the pool lets them go
    }
    perBullet(state);
    engine::Director::destroyInstance();
    engine::AutoreleasePool::getInstance()->clear();
    data->release();
    resetElementWorldHooks();
}
BENCHMARK(BM_BulletLife)->Unit(benchmark::kMillisecond);

void BM_PlainNodeLife(benchmark::State& state)
{
    engine::Scene* scene = bench::freshScene();
    std::vector<engine::Node*> nodes(kBullets);
    for (auto _ : state) {
        for (int i = 0; i < kBullets; ++i) {
            nodes[i] = engine::NodeRGBA::create();
            scene->addChild(nodes[i]);
            nodes[i]->runAction(engine::MoveBy::create(1.0f, engine::Vec2(0, 100)));
        }
        engine::Director::getInstance()->stepFrame();
        for (engine::Node* n : nodes) n->removeFromParentAndCleanup(true);
        engine::Director::getInstance()->stepFrame();
    }
    perBullet(state);
    engine::Director::destroyInstance();
}
BENCHMARK(BM_PlainNodeLife)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
