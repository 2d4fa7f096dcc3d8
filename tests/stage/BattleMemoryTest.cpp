// Nothing grows with the length of a fight: a pack battle kept at a fixed
// load (PackArena.h: the pack's real records, planes and bullets topped up
// every frame, so elements are made, hit, drawn and removed all the time)
// holds its heap flat.
//
// A 100,000-frame run is too long for every CI build (sanitizers included),
// so the test runs 9,000 frames and bounds the heap's growth per frame: the
// least-squares slope of the heap in use from frame 1,000 on, times the
// 97,000 frames between the 3,000th and the 100,000th, must stay within
// 1 MB, and so must the peak after frame 3,000 over the peak before it. A
// store that keeps a few bytes per frame (as the draw record did, some 150
// bytes a frame) fails both by far; the load's own coming and going gives a
// slope of a byte or two a frame either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "PackArena.h"
#include "engine/base/Sanitizers.h"
#include "engine/renderer/RenderRecord.h"

#if ENGINE_UNDER_ASAN
// The sanitizer's allocator keeps its own count (its runtime provides it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// Bytes handed out by the allocator and not yet freed.
double heapInUse()
{
#if ENGINE_UNDER_ASAN
    return static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
    struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
#endif
}

TEST(BattleMemory, APackBattleHoldsItsHeapFlat)
{
    constexpr int kLoad = 5; // percent: 100 player bullets, 25 enemy bullets, 5 planes
    constexpr int kFirst = 3000, kFrames = 9000, kSettled = 1000, kEvery = 10;
    constexpr double kMegabyte = 1024.0 * 1024.0, kLongRun = 100000.0;

    packarena::Arena arena(kLoad, 0);
    double peakFirst = 0, peakLater = 0;
    std::vector<double> frames, heap;
    for (int f = 1; f <= kFrames; ++f) {
        arena.frame();
        if (f % kEvery) continue;
        double bytes = heapInUse();
        double& peak = f <= kFirst ? peakFirst : peakLater;
        peak = std::max(peak, bytes);
        if (f >= kSettled) {
            frames.push_back(f);
            heap.push_back(bytes);
        }
    }
    double mf = 0, mh = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        mf += frames[i];
        mh += heap[i];
    }
    mf /= frames.size();
    mh /= heap.size();
    double sff = 0, sfh = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        sff += (frames[i] - mf) * (frames[i] - mf);
        sfh += (frames[i] - mf) * (heap[i] - mh);
    }
    const double bytesPerFrame = sfh / sff;
    EXPECT_LE(bytesPerFrame * (kLongRun - kFirst), kMegabyte) << bytesPerFrame << " bytes a frame";
    EXPECT_LE(peakLater, peakFirst + kMegabyte) << "peaks " << peakFirst << " and " << peakLater;
    // The draw record holds one frame: a few calls per plane, not the run's.
    EXPECT_LT(engine::RenderRecord::getDrawCalls().size(), 1000u);
}

} // namespace
