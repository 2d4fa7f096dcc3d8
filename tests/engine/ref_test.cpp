#include <gtest/gtest.h>

#include "engine/engine.h"

using namespace engine;

namespace {
struct Probe : Ref {
    static int alive;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
};
int Probe::alive = 0;
} // namespace

TEST(Ref, CountsAndPoolDrain) {
    Director::destroyInstance();
    auto* p = new Probe();
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->autorelease();
    p->retain();
    EXPECT_EQ(p->getReferenceCount(), 2u);
    Director::getInstance()->stepFrame();
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->release();
    EXPECT_EQ(Probe::alive, 0);
    Director::destroyInstance();
}
