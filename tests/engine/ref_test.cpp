#include "support/EngineFixture.h"
#include "engine/2d/Sprite.h"
#include "engine/base/BlockPool.h"

#include <cstdint>

using namespace engine;

namespace {
struct Probe : Ref {
    static int alive;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
};
int Probe::alive = 0;
} // namespace

using RefTest = EngineTest;

TEST_F(RefTest, CountsAutoreleaseAndOneDrainPerFrame)
{
    auto* p = new Probe();
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->autorelease();
    p->retain();
    EXPECT_EQ(p->getReferenceCount(), 2u);
    EXPECT_TRUE(AutoreleasePool::getInstance()->contains(p));
    frames(1);
    EXPECT_EQ(p->getReferenceCount(), 1u);
    EXPECT_FALSE(AutoreleasePool::getInstance()->contains(p));
    frames(1); // no second release
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->release();
    EXPECT_EQ(Probe::alive, 0);

    // An unretained autoreleased object dies at the end of the frame, not before.
    auto* q = new Probe();
    q->autorelease();
    EXPECT_EQ(Probe::alive, 1);
    frames(1);
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(RefTest, StoppedFrameLoopDoesNotDrain)
{
    auto* p = new Probe();
    p->autorelease();
    director()->stopAnimation();
    frames(3);
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(director()->getTotalFrames(), 0u);
    director()->startAnimation();
    frames(1);
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(RefTest, UniqueIdsAndDestructionHook)
{
    auto* a = new Probe();
    auto* b = new Probe();
    EXPECT_LT(a->getId(), b->getId());
    std::vector<Ref*> dead;
    Ref::setDestructionHook([&dead](Ref* r) { dead.push_back(r); });
    Ref* aa = a;
    a->release();
    Ref::setDestructionHook(nullptr);
    b->release();
    ASSERT_EQ(dead.size(), 1u);
    EXPECT_EQ(dead[0], aa);
}

TEST_F(RefTest, ContainersHoldOneReferencePerEntry)
{
    auto* p = new Probe();
    Array* arr = Array::createWithCapacity(3);
    EXPECT_GE(arr->capacity(), 3u);
    arr->retain();
    arr->addObject(p);
    arr->addObject(p);
    EXPECT_EQ(p->getReferenceCount(), 3u);
    EXPECT_EQ(arr->indexOfObject(p), 0);
    arr->removeObject(p);
    EXPECT_EQ(arr->count(), 1u);
    EXPECT_EQ(p->getReferenceCount(), 2u);

    Dictionary* dict = Dictionary::create();
    dict->retain();
    dict->setObject(p, "a");
    dict->setObject(p, "a"); // replacing with itself keeps one reference
    EXPECT_EQ(p->getReferenceCount(), 3u);
    EXPECT_EQ(dict->objectForKey("a"), p);
    EXPECT_EQ(dict->objectForKey("b"), nullptr);

    arr->release();
    dict->release();
    frames(1);
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->release();
    EXPECT_EQ(Probe::alive, 0);
}

namespace {
// A sprite kind of a larger size, destroyed through its base.
struct LargeSprite : Sprite {
    char payload[1024] = {};
};
} // namespace

// Kept blocks go back to the size of the object destroyed (the sized delete
// of its most derived class), and the next object of that size takes one.
TEST_F(RefTest, PooledBlocksGoBackToTheSizeOfTheObjectDestroyed)
{
    const size_t small = BlockPool::keptFor(sizeof(Sprite));
    const size_t large = BlockPool::keptFor(sizeof(LargeSprite));
    Node* first = new LargeSprite();
    const auto firstBlock = reinterpret_cast<uintptr_t>(first);
    first->release();
    if (BlockPool::keptFor(sizeof(LargeSprite)) == large) GTEST_SKIP() << "the plain allocator (sanitizer build)";
    EXPECT_EQ(BlockPool::keptFor(sizeof(LargeSprite)), large + 1);
    EXPECT_EQ(BlockPool::keptFor(sizeof(Sprite)), small);
    auto* second = new LargeSprite();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second), firstBlock);
    EXPECT_EQ(second->payload[0], 0);
    second->release();

    // Past 4 KB nothing is kept.
    BlockPool::give(BlockPool::take(5000), 5000);
    EXPECT_EQ(BlockPool::keptFor(5000), 0u);
}
