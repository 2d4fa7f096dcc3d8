#include <cstddef>
#include <vector>

#include "support/EngineFixture.h"
#include "engine/base/WeakRef.h"

using namespace engine;

namespace {

struct Probe : Node {
    static int alive;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    static Probe* create()
    {
        auto* p = new Probe();
        p->init();
        p->autorelease();
        return p;
    }
};
int Probe::alive = 0;

// A node that, each frame, reads its handles and kills the first live one it
// sees, so the others are read in the same frame after a destruction.
struct Hunter : Node {
    std::vector<WeakRef<Probe>> prey;
    std::vector<int> seenPerFrame;
    void update(float) override
    {
        int seen = 0;
        bool killed = false;
        for (auto& h : prey) {
            Probe* p = h.get();
            if (!p) continue;
            ++seen;
            if (!killed) {
                killed = true;
                p->removeFromParent(); // the parent held the last reference
            }
        }
        seenPerFrame.push_back(seen);
    }
};

} // namespace

using WeakRefTest = EngineTest;

TEST_F(WeakRefTest, ReadsNullOnceTheLastReferenceGoes)
{
    Probe* p = new Probe();
    WeakRef<Probe> h(p);
    WeakRef<Node> asNode(h); // converts to a base class handle
    WeakRef<Probe> copy = h;
    EXPECT_EQ(h.get(), p);
    EXPECT_EQ(asNode.get(), static_cast<Node*>(p));
    EXPECT_FALSE(h.expired());
    // A handle does not keep the object alive.
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->retain();
    p->release();
    EXPECT_EQ(h.get(), p);
    p->release();
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(h.get(), nullptr);
    EXPECT_EQ(asNode.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_TRUE(h.expired());
    EXPECT_FALSE(static_cast<bool>(h));

    WeakRef<Probe> empty;
    EXPECT_EQ(empty.get(), nullptr);
    EXPECT_FALSE(empty.expired());
}

namespace {
// Always built in one slot, so every new object has the address of the
// previous (gone) one.
struct SlotProbe : Ref {
    static void* operator new(size_t size)
    {
        EXPECT_LE(size, sizeof(slot));
        EXPECT_FALSE(taken);
        taken = true;
        return slot;
    }
    static void operator delete(void*) { taken = false; }
    alignas(std::max_align_t) static unsigned char slot[256];
    static bool taken;
};
alignas(std::max_align_t) unsigned char SlotProbe::slot[256];
bool SlotProbe::taken = false;
} // namespace

TEST_F(WeakRefTest, AnObjectBuiltAtTheSameAddressIsNotTheOldOne)
{
    std::vector<WeakRef<SlotProbe>> old;
    for (int generation = 0; generation < 3; ++generation) {
        auto* p = new SlotProbe();
        ASSERT_EQ(static_cast<void*>(p), static_cast<void*>(SlotProbe::slot));
        WeakRef<SlotProbe> current(p);
        EXPECT_EQ(current.get(), p);
        // Handles to every earlier object at this address stay null.
        for (const auto& h : old) {
            EXPECT_EQ(h.get(), nullptr);
            EXPECT_TRUE(h.expired());
            EXPECT_FALSE(h == current);
        }
        old.push_back(current);
        p->release();
        EXPECT_EQ(current.get(), nullptr);
    }
}

TEST_F(WeakRefTest, ObjectsDestroyedMidFrameReadNullInTheSameFrame)
{
    Scene* scene = runScene();
    auto* hunter = new Hunter();
    hunter->init();
    scene->addChild(hunter);
    for (int i = 0; i < 3; ++i) {
        Probe* p = Probe::create();
        scene->addChild(p);
        hunter->prey.emplace_back(p);
    }
    hunter->scheduleUpdate();
    frames(4);
    // Each frame removes one; the next handle read in that frame already
    // reads the later ones only.
    EXPECT_EQ(hunter->seenPerFrame, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(Probe::alive, 0);
    for (auto& h : hunter->prey) EXPECT_TRUE(h.expired());
    hunter->unscheduleUpdate();
    hunter->release();
}

TEST_F(WeakRefTest, HandlesOutliveOrPrecedeTheirObjectWithoutLeaks)
{
    unsigned long baseline = Ref::getLiveCount();
    {
        WeakRef<Probe> outer;
        {
            Probe* p = new Probe();
            outer = p;
            WeakRef<Probe> inner(p);
            inner.reset();
            EXPECT_EQ(outer.get(), p);
            p->release();
        }
        EXPECT_EQ(outer.get(), nullptr);
        // Reassigning from a live object after the old one went.
        Probe* q = new Probe();
        outer = q;
        EXPECT_EQ(outer.get(), q);
        WeakRef<Probe> moved(std::move(outer));
        EXPECT_EQ(outer.get(), nullptr);
        EXPECT_EQ(moved.get(), q);
        q->release();
        EXPECT_EQ(moved.get(), nullptr);
    }
    EXPECT_EQ(Ref::getLiveCount(), baseline);
}

namespace {
// Makes a handle to itself from its destructor: it must read null at once.
struct SelfWatcher : Ref {
    bool sawSelf = true;
    ~SelfWatcher() override
    {
        WeakRef<SelfWatcher> h(this);
        sawSelf = h.get() != nullptr;
        *result = sawSelf;
    }
    bool* result = nullptr;
};
} // namespace

TEST_F(WeakRefTest, AHandleMadeDuringDestructionReadsNull)
{
    bool saw = true;
    auto* s = new SelfWatcher();
    s->result = &saw;
    s->release();
    EXPECT_FALSE(saw);
}
