// A battle frame as the desktop view draws it, against a stored picture: the
// pack's first stage fought by the trial pilot with a seeded random, drawn at
// the first frame that shows enemies, bullets and an explosion together.
// Set VIRETH_UPDATE_GOLDEN=1 to write the picture anew after a deliberate
// change to the art or the view, then look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "Base/Element/BaseElement.h"
#include "System/Battle/BattleReplay.h"
#include "System/Battle/World.h"
#include "engine/base/Director.h"
#include "engine/view/PngFile.h"
#include "engine/view/SceneRenderer.h"
#include "stage/BattleReplayFixture.h"

namespace {

// Elements anywhere under the node whose class name starts with `prefix`.
int countUnder(engine::Node* node, const std::string& prefix)
{
    int n = 0;
    for (engine::Node* child : node->getChildren()) {
        if (auto* e = dynamic_cast<BaseElement*>(child); e && e->getCName().rfind(prefix, 0) == 0 && e->isVisible())
            ++n;
        n += countUnder(child, prefix);
    }
    return n;
}

class BattleShotTest : public BattleReplayFixture {};

TEST_F(BattleShotTest, AFrameWithEnemiesBulletsAndAnExplosionLooksAsStored)
{
    BattleReplay replay;
    ASSERT_TRUE(replay.start("stages/stage1_1", "trial/player", 1));
    replay.getPilot()->setInvincible(true);
    engine::Node* world = replay.getWorld();
    auto inFight = [world] {
        return countUnder(world, "enemies/") >= 2 && countUnder(world, "bullets/") >= 3 &&
               countUnder(world, "effects/explode") >= 1;
    };
    while (replay.getFrame() < 3000 && !replay.isEnded() && !inFight()) replay.step();
    ASSERT_TRUE(inFight()) << "no frame with enemies, bullets and an explosion by frame " << replay.getFrame();
    // A few frames on, the explosion has grown.
    for (int i = 0; i < 10; ++i) replay.step();

    engine::view::SceneRenderer renderer;
    engine::view::Canvas canvas(480, 800);
    renderer.renderRunningScene(canvas);
    for (const std::string& f : renderer.getFallbacks()) ADD_FAILURE() << "fallback box for " << f;

    const std::string golden = std::string(VIRETH_TEST_DATA_DIR) + "/golden/battle_frame.png";
    if (std::getenv("VIRETH_UPDATE_GOLDEN")) {
        ASSERT_TRUE(engine::view::writePng(canvas, golden));
        return;
    }
    engine::view::Image stored;
    ASSERT_TRUE(engine::view::readPng(golden, stored)) << golden;
    ASSERT_EQ(stored.width, canvas.width());
    ASSERT_EQ(stored.height, canvas.height());
    std::vector<uint8_t> px = canvas.straightPixels();
    int diff = 0;
    for (size_t i = 0; i < px.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            if (std::abs(static_cast<int>(px[i + c]) - static_cast<int>(stored.rgba[i + c])) > 3) {
                ++diff;
                break;
            }
    // Rounding may move a few edge pixels; a missing sprite or a moved plane changes hundreds.
    EXPECT_LE(diff, 40) << diff << " pixels differ from " << golden << " (frame " << replay.getFrame() << ")";
}

} // namespace
