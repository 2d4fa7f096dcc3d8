// Red-dot slots: markers may register or drop markers from inside their own
// callback while a slot change is being announced.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "System/Model/RedDotModel.h"

namespace {

class RedDotTest : public ::testing::Test {
protected:
    void SetUp() override { RedDotModel::setRedDot("mail", false); }
    void TearDown() override
    {
        for (int& owner : owners) RedDotModel::showRedDot(&owner, "mail", nullptr);
        RedDotModel::showRedDot(this, "mail", nullptr);
        RedDotModel::setRedDot("mail", false);
    }
    int owners[64] = {};
};

TEST_F(RedDotTest, CallbacksMayChangeTheMarkersWhileASlotIsAnnounced)
{
    std::vector<std::string> seen;
    // The first marker adds many others (the table grows) and then drops itself.
    RedDotModel::showRedDot(this, "mail", [&](bool on) {
        seen.push_back(std::string("first:") + (on ? "1" : "0"));
        if (!on) return;
        for (int& owner : owners) {
            RedDotModel::showRedDot(&owner, "mail", [&seen](bool) { seen.push_back("late"); });
        }
        RedDotModel::showRedDot(this, "mail", nullptr);
    });
    seen.clear();
    RedDotModel::setRedDot("mail", true);
    // The markers added during the announcement were called once on registering.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ("first:1", seen.front());
    EXPECT_EQ(1 + 64u, seen.size());

    // The next change reaches the markers that are registered now, once each.
    seen.clear();
    RedDotModel::setRedDot("mail", false);
    EXPECT_EQ(std::vector<std::string>(64, "late"), seen);
}

} // namespace
