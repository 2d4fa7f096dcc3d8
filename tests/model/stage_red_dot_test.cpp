// The red-dot slots the client computes: the plane slot from the planes
// model whatever value is set, and the boss and underground slots recomputed
// from the chapters when a marker is shown (their system locked for the
// player's level gives false).

#include "StageModelsFixture.h"

#include "System/Model/PlanesModel.h"
#include "System/Model/RedDotModel.h"

namespace {

using modeltest::StageModelsFixture;

class StageRedDotTest : public StageModelsFixture {
protected:
    void SetUp() override {
        StageModelsFixture::SetUp();
        planes_model.init();  // "p_red", unowned, 10 fragments to compound
        clearSlots();
    }
    void TearDown() override {
        for (int& owner : owners) RedDotModel::showRedDot(&owner, 0, nullptr);
        setCount("p_red_debris", 0);
        clearSlots();
        StageModelsFixture::TearDown();
    }
    static void clearSlots() {
        for (int slot = 0; slot < RedDotModel::kSlotCount; ++slot) RedDotModel::setRedDot(slot, false);
    }
    std::function<void(bool)> marker(const std::string& tag) {
        return [this, tag](bool on) { seen.push_back(tag + (on ? ":1" : ":0")); };
    }
    bool slot(int n) const { return RedDotModel::getInstance()->getSlot(n); }
    void openChapter(std::unordered_map<int, ChapterVarData>& chapters, int c, bool open, int remain) {
        chapters[c].open = open;
        chapters[c].remainTimes = remain;
    }

    int owners[3] = {};
    std::vector<std::string> seen;
};

TEST_F(StageRedDotTest, ThePlaneSlotFollowsThePlanes) {
    RedDotModel::showRedDot(&owners[0], "menu", marker("menu"));
    seen.clear();
    setCount("p_red_debris", 10);
    ASSERT_TRUE(planes_model.showRedDot());
    RedDotModel::setRedDot(0, false);  // the argument is not used
    EXPECT_TRUE(slot(0));
    EXPECT_EQ((std::vector<std::string>{"menu:1"}), seen);
    setCount("p_red_debris", 0);
    RedDotModel::setRedDot("plane", true);
    EXPECT_FALSE(slot(0));
    EXPECT_FALSE(slot(RedDotModel::kMenuSlot));

    // Showing a plane marker recomputes the slot.
    setCount("p_red_debris", 10);
    RedDotModel::showRedDot(&owners[1], "plane", marker("plane"));
    EXPECT_TRUE(slot(0));
    EXPECT_EQ("plane:1", seen.back());
}

TEST_F(StageRedDotTest, BossAndUndergroundSlotsAreComputedWhenShown) {
    StagesVarData* stages = cache;
    struct Case {
        const char* name;
        int level;
        // (open, remaining challenges) of chapters 1 to 3.
        std::pair<bool, int> chapters[3];
        bool expected;
    };
    const Case cases[] = {
        {"chapter 1 open with challenges", 5, {{true, 2}, {false, 0}, {false, 0}}, true},
        {"open chapters without challenges", 5, {{true, 0}, {true, 0}, {false, 3}}, false},
        {"chapter 3", 5, {{false, 2}, {true, 0}, {true, 1}}, true},
        {"system locked for the level", 3, {{true, 2}, {true, 2}, {true, 2}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerVarData::getInstance()->roleLevel = c.level;  // boss at level 4, underground at 2
        for (int i = 0; i < 3; ++i) {
            openChapter(stages->bossChapters, i + 1, c.chapters[i].first, c.chapters[i].second);
            // Only chapter 1 of the underground exists in the table.
            openChapter(stages->undergroundChapters, i + 1, c.chapters[i].first, c.chapters[i].second);
        }
        seen.clear();
        RedDotModel::showRedDot(&owners[0], "bossmode", marker("boss"));
        RedDotModel::showRedDot(&owners[1], RedDotModel::kUndergroundSlot, marker("dnf"));
        EXPECT_EQ(c.expected, slot(RedDotModel::kBossSlot));
        const bool dnf = c.level >= 2 && c.chapters[0].first && c.chapters[0].second > 0;
        EXPECT_EQ(dnf, slot(RedDotModel::kUndergroundSlot));
        EXPECT_EQ((std::vector<std::string>{std::string("boss:") + (c.expected ? "1" : "0"),
                                            std::string("dnf:") + (dnf ? "1" : "0")}),
                  seen);
    }

    // Stored without calling the other markers of the slot.
    PlayerVarData::getInstance()->roleLevel = 5;
    openChapter(stages->bossChapters, 1, true, 1);
    seen.clear();
    RedDotModel::showRedDot(&owners[2], "bossmode", marker("second"));
    EXPECT_EQ((std::vector<std::string>{"second:1"}), seen);
    // The server may still set it.
    RedDotModel::setRedDot("bossmode", false);
    EXPECT_FALSE(slot(RedDotModel::kBossSlot));
}

}  // namespace
