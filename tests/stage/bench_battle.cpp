// The whole battle frame under a heavy load, beside a plain-struct floor in
// the same run.
//
// BM_BattleFrame/N: the pack arena of PackArena.h (the pack's real records,
// every bullet able to hit) at N percent of the full load (2,000 player
// bullets, 500 enemy bullets, 100 planes): N = 25, 100 and 400. One
// iteration is the top-up and one director frame (updates, actions, the contact pass or the
// out-of-world removal, the headless draw, the pool). 60 frames are run
// first untimed. The arena starts with every object placed at once, so the
// timed frames include the wave of hits that follows (at four times the load
// 20,000 hit sparks and 4,000 dead bullets at frame 60, 31,000 children
// against 11,600 once settled, by about frame 300): the fight's heaviest
// stretch is part of the figure. The counters p50_us and p99_us are the
// median and the 99th
// percentile of the frames timed.
//
// BM_BattleFloor/N: the same counts as plain structs doing the same work
// per frame: the top-up, motion, and on odd frames the overlap tests
// (bullets against planes and the player through a uniform grid, circle
// tests, a bullet dropped on its hit) and on even frames the removal of
// what left the screen (by swap).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "PackArena.h"

namespace {

constexpr int kWarmUp = 60;
constexpr int kFrames = 300;
using packarena::kHeight;
using packarena::kWidth;
using packarena::Load;

void reportFrames(benchmark::State& state, std::vector<double>& micros)
{
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&micros](double q) {
        return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
}

template <typename Frame>
void timeFrames(benchmark::State& state, Frame&& frame)
{
    std::vector<double> micros;
    micros.reserve(kFrames);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        frame();
        double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        micros.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    reportFrames(state, micros);
}

void BM_BattleFrame(benchmark::State& state)
{
    packarena::Arena arena(static_cast<int>(state.range(0)), kWarmUp);
    timeFrames(state, [&arena] { arena.frame(); });
}

// ---- the floor ------------------------------------------------------------------

struct Body {
    float x, y, vx, vy, r, hp;
};

// A uniform grid of 64-point cells over the screen, rebuilt per pass.
class Grid {
public:
    Grid() : m_cols(static_cast<int>(std::ceil(kWidth / kCell))), m_rows(static_cast<int>(std::ceil(kHeight / kCell)))
    {
        m_heads.resize(static_cast<size_t>(m_cols) * m_rows);
    }
    void fill(const std::vector<Body>& bodies)
    {
        std::fill(m_heads.begin(), m_heads.end(), -1);
        m_next.resize(bodies.size());
        m_largest = 0;
        for (size_t i = 0; i < bodies.size(); ++i) {
            int& head = m_heads[cell(bodies[i].x, bodies[i].y)];
            m_next[i] = head;
            head = static_cast<int>(i);
            m_largest = std::max(m_largest, bodies[i].r);
        }
    }
    // The first body hit by a circle, -1 when none.
    int firstHit(const std::vector<Body>& bodies, const Body& b) const
    {
        float reach = b.r + m_largest;
        int c0 = column(b.x - reach), c1 = column(b.x + reach), r0 = row(b.y - reach), r1 = row(b.y + reach);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                for (int i = m_heads[static_cast<size_t>(r) * m_cols + c]; i >= 0; i = m_next[i]) {
                    const Body& o = bodies[i];
                    float dx = o.x - b.x, dy = o.y - b.y, sum = o.r + b.r;
                    if (o.hp > 0 && dx * dx + dy * dy <= sum * sum) return i;
                }
        return -1;
    }

private:
    static constexpr float kCell = 64.0f;
    int column(float x) const { return std::min(std::max(static_cast<int>(std::floor(x / kCell)), 0), m_cols - 1); }
    int row(float y) const { return std::min(std::max(static_cast<int>(std::floor(y / kCell)), 0), m_rows - 1); }
    size_t cell(float x, float y) const { return static_cast<size_t>(row(y)) * m_cols + column(x); }
    int m_cols, m_rows;
    std::vector<int> m_heads, m_next;
    float m_largest = 0;
};

class Floor {
public:
    explicit Floor(int percent) : m_load(percent), m_random(2026)
    {
        m_player.push_back(Body{kWidth / 2, 120, 0, 0, 24, 1e30f});
        for (int i = 0; i < kWarmUp; ++i) frame();
    }
    void frame()
    {
        topUp(m_players, m_load.playerBullets, 0, kHeight, 14, 5);
        topUp(m_enemies, m_load.enemyBullets, 0, kHeight, -5, 8);
        topUp(m_planes, m_load.planes, kHeight / 2, kHeight, -2.5f, 24);
        for (auto* list : {&m_players, &m_enemies, &m_planes})
            for (Body& b : *list) {
                b.x += b.vx;
                b.y += b.vy;
            }
        if (++m_frame % 2) {
            hitPass(m_players, m_planes, m_planeGrid);
            hitPass(m_enemies, m_player, m_playerGrid);
        } else {
            for (auto* list : {&m_players, &m_enemies, &m_planes})
                removeIf(*list, [](const Body& b) {
                    return b.x < -b.r || b.x > kWidth + b.r || b.y < -b.r || b.y > kHeight + b.r;
                });
        }
        removeIf(m_planes, [](const Body& b) { return b.hp <= 0; });
    }

private:
    template <typename Pred>
    static void removeIf(std::vector<Body>& list, Pred&& gone)
    {
        for (size_t i = 0; i < list.size();) {
            if (gone(list[i])) {
                list[i] = list.back();
                list.pop_back();
            } else {
                ++i;
            }
        }
    }
    void hitPass(std::vector<Body>& bullets, std::vector<Body>& targets, Grid& grid)
    {
        grid.fill(targets);
        removeIf(bullets, [&](const Body& b) {
            int hit = grid.firstHit(targets, b);
            if (hit < 0) return false;
            targets[static_cast<size_t>(hit)].hp -= 10;
            return true;
        });
    }
    void topUp(std::vector<Body>& list, int count, float y0, float y1, float vy, float r)
    {
        while (static_cast<int>(list.size()) < count) {
            float x = std::uniform_real_distribution<float>(0, kWidth)(m_random);
            float y = std::uniform_real_distribution<float>(y0, y1)(m_random);
            list.push_back(Body{x, y, 0, vy, r, 120});
        }
    }

    Load m_load;
    std::mt19937 m_random;
    std::vector<Body> m_players, m_enemies, m_planes, m_player;
    Grid m_planeGrid, m_playerGrid;
    int m_frame = 0;
};

void BM_BattleFloor(benchmark::State& state)
{
    Floor floor(static_cast<int>(state.range(0)));
    timeFrames(state, [&floor] { floor.frame(); });
}

// A quarter, one and four times the full load; 300 frames each.
void battleLoads(benchmark::internal::Benchmark* b)
{
    b->Arg(25)->Arg(100)->Arg(400)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_BattleFrame)->Apply(battleLoads);
BENCHMARK(BM_BattleFloor)->Apply(battleLoads);

} // namespace

BENCHMARK_MAIN();
