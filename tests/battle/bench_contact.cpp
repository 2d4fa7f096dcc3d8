// The contact pass of a busy battle: 2,000 player bullets against 100 enemy
// planes and 500 enemy bullets against the player, through the grid broad
// phase and through the every-pair pass over the same elements in the same
// run. Elements survive their contacts, so every pass does the same work;
// every element's frame count moves on between passes, so shapes are
// recomputed as in a real frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementWorld.h"
#include "System/Battle/ContactPass.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "support/TestScene.h"

namespace {

class BenchElement : public BaseElement {
public:
    void setFrames(int frames) { m_frames = frames; }
    void onContactWith(BaseElement* other, const shapeT* own, const shapeT* theirs) override
    {
        BaseElement::onContactWith(other, own, theirs);
        ++s_contacts;
    }
    static long s_contacts;
};
long BenchElement::s_contacts = 0;

World* worldToken()
{
    static char token;
    return reinterpret_cast<World*>(&token);
}

// One battle, built once for the whole run.
class Battle {
public:
    Battle()
    {
        setTestView("bench");
        engine::Scene* scene = runTestScene();

        m_world = make(nullptr);
        m_world->setContentSize(engine::Size(480, 800));
        scene->addChild(m_world);
        elementWorldHooks().asElement = [this](World* w) -> BaseElement* {
            return w == worldToken() ? m_world : nullptr;
        };

        srand48(2026);
        auto coord = [](float lo, float hi) { return lo + static_cast<float>(drand48()) * (hi - lo); };
        add(240, 120, 3, 1 | 2, [](ElementData& d) { // the player: a polygon
            d.touch_enable = true;
            d.collision_rect_width = 40;
            d.collision_rect_height = 60;
        });
        // Enemy planes over the upper half, bullets over the whole screen.
        for (int i = 0; i < 100; ++i)
            add(coord(0, 480), coord(400, 800), 2, (1 << 4) | (1 << 2), circle(coord(12, 24)));
        for (int i = 0; i < 2000; ++i) add(coord(0, 480), coord(0, 800), 5, 1 << 1, circle(coord(3, 6)));
        for (int i = 0; i < 500; ++i) add(coord(0, 480), coord(0, 800), 1, 1 << 2, circle(coord(3, 6)));
        engine::AutoreleasePool::getInstance()->clear();
        m_pass.configureArena(engine::Rect(0, 0, 480, 800));
    }

    // The frame after the last: every element's stamps are stale.
    void nextFrame()
    {
        ++m_frame;
        m_world->setFrames(m_frame);
        for (BenchElement* e : m_members) e->setFrames(m_frame);
    }
    ContactPass& pass() { return m_pass; }
    std::vector<ContactGroupInfo>& records() { return m_groups.records(); }

private:
    static std::function<void(ElementData&)> circle(float r)
    {
        return [r](ElementData& d) {
            d.collision_shape.type = 1;
            d.collision_shape.r = r;
        };
    }
    BenchElement* make(const std::function<void(ElementData&)>& fill)
    {
        auto* record = new ElementData();
        record->hp = 1e30f;
        if (fill) fill(*record);
        auto* e = new BenchElement();
        e->setWorld(worldToken());
        e->init(record);
        record->release();
        return e;
    }
    void add(float x, float y, int group, int mask, const std::function<void(ElementData&)>& fill)
    {
        BenchElement* e = make([&](ElementData& d) {
            fill(d);
            d.contact_group = group;
            d.contact_mask = mask;
        });
        e->setPosition(engine::Vec2(x, y));
        m_world->addChild(e);
        e->release();
        m_groups.join(e);
        m_members.push_back(e);
    }

    BenchElement* m_world = nullptr;
    std::vector<BenchElement*> m_members;
    ContactGroups m_groups;
    ContactPass m_pass;
    int m_frame = 1;
};

Battle& battle()
{
    static Battle* b = new Battle();
    return *b;
}

template <bool kGrid>
void runPasses(benchmark::State& state)
{
    Battle& b = battle();
    long contacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.nextFrame();
        BenchElement::s_contacts = 0;
        state.ResumeTiming();
        if (kGrid)
            b.pass().run(b.records());
        else
            b.pass().runAllPairs(b.records());
        contacts = BenchElement::s_contacts;
    }
    state.counters["contacts"] = static_cast<double>(contacts);
}

void BM_ContactPassGrid(benchmark::State& state)
{
    runPasses<true>(state);
}
void BM_ContactPassAllPairs(benchmark::State& state)
{
    runPasses<false>(state);
}

BENCHMARK(BM_ContactPassGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContactPassAllPairs)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
