#pragma once
// A pack battle kept at a fixed load: the pack's arena (a World running as
// the director's scene) with the pack's real records: the player's plane
// "planes/plane1" (immortal here), player bullets "bullets/player_vulcan"
// (a sprite with a hit watcher), enemy bullets "bullets/enemy_ball" and
// enemy planes "enemies/enemy_scout" (an armature with an engine flame and a
// fire watcher). Every bullet has a circle shape, so every bullet can hit,
// and a bullet is removed on a hit. At a load of 100 (percent) the arena
// holds 2,000 live player bullets, 500 live enemy bullets and 100 live
// planes, topped up before each frame at random places (bullets over the
// screen, planes over its upper half). Shared by the battle benchmark and
// the battle's memory test.

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Base/App/FileCache.h"
#include "Base/App/Random.h"
#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementFactory.h"
#include "System/Battle/BattleReplay.h"
#include "System/Battle/World.h"
#include "System/GameSetup.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/WeakRef.h"
#include "engine/platform/FileUtils.h"

namespace packarena {

constexpr float kWidth = 480.0f, kHeight = 800.0f;

// Counts at a load given in percent of the full one.
struct Load {
    explicit Load(int percent)
        : playerBullets(2000 * percent / 100), enemyBullets(500 * percent / 100), planes(100 * percent / 100)
    {}
    int playerBullets, enemyBullets, planes;
};

inline void loadPackOnce()
{
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    engine::FileUtils::getInstance()->setSearchPaths({});
    engine::FileUtils::getInstance()->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets/");
    GameSetup::install();
    BattleReplay::loadContent();
    FileCache::cacheShader(); // as the loading screen does (the hit flash's shader)
}

inline const ElementData* record(const char* cname)
{
    const ElementData* d = ElementFactory::getElementDataByCName(cname);
    if (!d) std::abort();
    return d;
}

class Arena {
public:
    // Runs `warmUp` frames before returning.
    Arena(int percent, int warmUp) : m_load(percent), m_random(2026)
    {
        loadPackOnce();
        engine::Director::destroyInstance();
        BattleReplay::setUpView();
        Random::setSource(nullptr);
        srand48(7);
        engine::Scene* scene = engine::Scene::create();
        m_world = World::create();
        scene->addChild(m_world);
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->stepFrame();

        m_vulcan = record("bullets/player_vulcan");
        m_ball = record("bullets/enemy_ball");
        m_scout = record("enemies/enemy_scout");
        m_pilot = ElementFactory::create(record("planes/plane1"), m_world);
        m_world->addChild(m_pilot);
        m_pilot->setPosition(engine::Vec2(kWidth / 2, 120));
        m_pilot->setMaxHp(1e30f);
        m_pilot->setHp(1e30f);
        for (int i = 0; i < warmUp; ++i) frame();
    }
    ~Arena()
    {
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        FileCache::clear(); // the pooled armatures
    }

    // The top-up and one director frame.
    void frame()
    {
        topUp(m_players, m_load.playerBullets, m_pilot, m_vulcan, 0, kHeight);
        topUp(m_enemies, m_load.enemyBullets, m_world, m_ball, 0, kHeight);
        topUp(m_planes, m_load.planes, m_world, m_scout, kHeight / 2, kHeight);
        engine::Director::getInstance()->stepFrame(1.0f / 60.0f);
    }

private:
    using Live = std::vector<engine::WeakRef<BaseElement>>;
    float coord(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_random); }
    void topUp(Live& live, int count, BaseElement* owner, const ElementData* data, float y0, float y1)
    {
        live.erase(std::remove_if(live.begin(), live.end(),
                                  [](const engine::WeakRef<BaseElement>& e) {
                                      BaseElement* p = e.get();
                                      return !p || !p->getParent() || p->isDead();
                                  }),
                   live.end());
        while (static_cast<int>(live.size()) < count) {
            BaseElement* e = owner->createElement(data, "world", "", nullptr);
            if (!e) std::abort();
            e->setPosition(engine::Vec2(coord(0, kWidth), coord(y0, y1)));
            live.emplace_back(e);
        }
    }

    Load m_load;
    std::mt19937 m_random;
    World* m_world = nullptr;
    BaseElement* m_pilot = nullptr;
    const ElementData* m_vulcan = nullptr;
    const ElementData* m_ball = nullptr;
    const ElementData* m_scout = nullptr;
    Live m_players, m_enemies, m_planes;
};

} // namespace packarena
