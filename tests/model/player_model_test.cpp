// The player view model: count-downs and their timers, locks, the values
// computed from the role rows, and the listeners of init().

#include "support/ModelTestSupport.h"

#include "System/Model/PlayerModel.h"

namespace {

using modeltest::ModelFixture;

// Each test writes raw values into the player and item records, reads the view model's values
// back, and, where a refresh is due, compares the commands that reached the test server. The base
// set-up and the network come first, then the record pointer and the clock are taken. Timers move
// on with stepSeconds, while frames travel during waitForFrames or pumpFor, so a test of a timed
// request needs both steps in that order. The view model is a global that outlives the tests, so a
// listener added here has to be removed by its key.
class PlayerModelTest : public ModelFixture {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        initNet();
        data = PlayerVarData::getInstance();
        // Sampled once per test, so offsets such as now + 100 or now - 30 are all measured from
        // the same instant.
        now = Util::getCurrTime();
    }
    void TearDown() override
    {
        // The past cool-down test adds this listener and leaves its removal to this place, which
        // also runs when an ASSERT ends the test early. For the other tests the key is simply
        // absent.
        player_model.tili_status.removeListener(1);
        ModelFixture::TearDown();
    }

    // Writing .value goes past the record's assignment operator. The level-up test assigns to the
    // record itself where it wants listeners to run.
    void setLevel(int level) { data->roleLevel.value = level; }
    void setStamina(int count) { ItemsVarData::getInstance()->getItem("tili").value = count; }

    PlayerVarData* data = nullptr;
    int now = 0;
};

TEST_F(PlayerModelTest, StaminaCountDowns)
{
    setLevel(1); // "max_power" 50
    setStamina(47);
    data->powerCdTime.value = now + 100;
    EXPECT_EQ("00:01:40", player_model.tili_next_time.get());
    // Each of the 3 missing points adds a whole interval to the running cool-down: 1180 s, or 19
    // min 40 s.
    EXPECT_EQ("00:19:40", player_model.tili_all_time.get()); // 100 + 3 x 360
    EXPECT_EQ("47/50", player_model.tili_status.get());
    EXPECT_EQ(94, player_model.tili_percent.get());
    EXPECT_EQ("6分", player_model.display_tili_interval.get());

    // At full stamina both count-downs agree; past the cool-down both are 0.
    setStamina(60);
    EXPECT_EQ(player_model.tili_next_time.get(), player_model.tili_all_time.get());
    // 60 of 50 would be 120 percent, so this value is capped, unlike exp_percent.
    EXPECT_EQ(100, player_model.tili_percent.get());
    data->powerCdTime.value = 0;
    EXPECT_EQ("00:00:00", player_model.tili_next_time.get());
    // No timer is left after a read with an end of 0, although the earlier reads of this test had
    // a cool-down ahead of them.
    EXPECT_FALSE(player_model.isScheduled(&PlayerModel::updateTiliTime));

    setLevel(99); // no role row
    // A missing role row has a different fallback per value: a message for the text, 0 for the
    // percentage and -1 for the maximum.
    EXPECT_EQ("玩家等级错误", player_model.tili_status.get());
    EXPECT_EQ(0, player_model.tili_percent.get());
    EXPECT_EQ(-1, player_model.tili_max.get());
}

TEST_F(PlayerModelTest, CountDownTimersNotifyOnceAndStopUnlessReadAgain)
{
    setLevel(1);
    data->powerCdTime.value = now + 100;
    int next = 0;
    player_model.tili_next_time.addListener([&] { ++next; }, 7);
    player_model.tili_next_time.get();
    player_model.tili_next_time.get(); // re-arming keeps one timer
    stepSeconds(0.52f);
    EXPECT_EQ(1, next);
    // The timer is armed by reading, not by notifying. A widget that reads the value in its
    // listener keeps the count-down going; this listener only counts, so it hears nothing more.
    stepSeconds(2.0f);
    EXPECT_EQ(1, next); // nobody read it again
    // The listener holds a reference to a local counter, so it must be gone before the test
    // returns.
    player_model.tili_next_time.removeListener(7);

    int clock = 0;
    player_model.curr_time.addListener([&] { ++clock; }, 7);
    EXPECT_EQ(8u, player_model.curr_time.get().size()); // "%H:%M:%S"
    stepSeconds(0.52f);
    EXPECT_EQ(1, clock);
    player_model.curr_time.removeListener(7);
}

TEST_F(PlayerModelTest, PastStaminaCoolDownRefreshesOnlyWhileShown)
{
    setLevel(1);
    data->powerCdTime.value = now - 30;
    // A baseline instead of 0, so the checks don't depend on frames sent earlier.
    const size_t before = server.frameCount();
    player_model.tili_status.get(); // arms the refresh for 0.5 s
    stepSeconds(1.0f);
    nettest::pumpFor(50);
    EXPECT_EQ(before, server.frameCount()) << "no widget shows the stamina";

    player_model.tili_status.addListener([] {}, 1);
    player_model.tili_status.get();
    // The refresh is due 0.5 s after the read: 0.4 s is still too early, and the next 0.2 s passes
    // it.
    stepSeconds(0.4f);
    nettest::pumpFor(20);
    EXPECT_EQ(before, server.frameCount());
    stepSeconds(0.2f);
    ASSERT_TRUE(server.waitForFrames(before + 1, nettest::kDeadlineMs));
    // Two more seconds with the listener in place show that one read leads to one request, not a
    // repeating one.
    stepSeconds(2.0f);
    nettest::pumpFor(50);
    EXPECT_EQ((std::vector<int>{10004}), commands());

    // A cool-down end of 0 arms nothing.
    data->powerCdTime.value = 0;
    player_model.tili_status.get();
    EXPECT_FALSE(player_model.isScheduled(&PlayerModel::updateTiliData));
}

TEST_F(PlayerModelTest, SkillPointStatusAndOneRefreshAfterTheCoolDown)
{
    data->skillCdTime.value = 0;
    EXPECT_EQ("", player_model.skill_points_status.get());
    data->skillCdTime.value = now + 65;
    EXPECT_EQ("00:01:05", player_model.skill_points_status.get());
    // An end in the past shows zeros instead of a negative time, while an end of 0 gives an empty
    // text. The read of a past end also arms the refresh, here without a listener on the value.
    data->skillCdTime.value = now - 5;
    EXPECT_EQ("00:00:00", player_model.skill_points_status.get());
    EXPECT_EQ("00:00:00", player_model.skill_points_status.get()); // re-arms, still one request
    stepSeconds(0.6f);
    ASSERT_TRUE(server.waitForFrames(1, nettest::kDeadlineMs));
    stepSeconds(2.0f);
    nettest::pumpFor(50);
    EXPECT_EQ((std::vector<int>{10006}), commands());
}

TEST_F(PlayerModelTest, SystemAndVipLocks)
{
    struct SystemCase {
        int system, grade;
        bool lockedAt3;
    };
    // The grade is inclusive: at level 3 a system of grade 2 is open and one of grade 4 is locked.
    // A grade of 0 locks nothing here.
    const SystemCase systems[] = {{3, 2, false}, {4, 4, true}, {99, 0, false}};
    setLevel(3);
    for (const auto& c : systems) {
        SCOPED_TRACE(c.system);
        EXPECT_EQ(c.grade, player_model.getSystemLockGrade(c.system));
        EXPECT_EQ(c.lockedAt3, player_model.isSystemLocked(c.system));
    }
    EXPECT_EQ("玩家等级4级解锁", player_model.getSystemLockMsg(4));

    struct VipCase {
        const char* name;
        int grade;
        bool lockedAtVip2, lockedAtVip3;
        const char* msg;
    };
    const VipCase vips[] = {
        {"tip101", 3, true, false, "VIP3开启"},
        {"never", -1, true, true, "功能未开启"},
        {"unnamed", 0, false, false, "VIP0开启"},
    };
    for (const auto& c : vips) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.grade, player_model.getVipFuncLockGrade(c.name));
        data->vipLevel.value = 2;
        EXPECT_EQ(c.lockedAtVip2, player_model.isVipFuncLocked(c.name));
        data->vipLevel.value = 3;
        EXPECT_EQ(c.lockedAtVip3, player_model.isVipFuncLocked(c.name));
        // The message follows the grade alone: it still names VIP3 while the player already has
        // VIP 3.
        EXPECT_EQ(c.msg, player_model.getVipFuncLockMsg(c.name));
    }
}

TEST_F(PlayerModelTest, ValuesFromTheRoleRows)
{
    struct Case {
        int level, exp;
        int percent;
        const char* text;
        int maxLast;
        const char* gradeLast;
    };
    // The last two columns look one level back. Level 2 gives 50, the maximum of level 1, and
    // level 1 has no row before it, hence -1. The grade text is plain level minus one, so it works
    // for level 9 too.
    const Case cases[] = {
        {1, 50, 50, "50/100", -1, "0"},
        {2, 250, 125, "250/200", 50, "1"}, // not clamped
        {5, 10, 100, "10/0", 80, "4"},     // "exp" 0: 100 like a missing row
        {9, 10, 100, "", -1, "8"},         // no row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        setLevel(c.level);
        data->currentExp.value = c.exp;
        EXPECT_EQ(c.percent, player_model.exp_percent.get());
        EXPECT_EQ(c.text, player_model.getDisplayExperiece());
        EXPECT_EQ(c.maxLast, player_model.tili_max_last.get());
        EXPECT_EQ(c.gradeLast, player_model.display_grade_last.get());
    }
    setLevel(4);
    EXPECT_EQ("解锁地下城", player_model.getDeblockingMsg());
    EXPECT_EQ("4", player_model.display_grade.get());
}

TEST_F(PlayerModelTest, LevelUpOpensOnlyForAChangeAfterInit)
{
    bool done = false;
    // The records are loaded before init() adds its listeners, so the level arriving with the
    // login data doesn't count as a level-up.
    data->reload([&] { done = true; });
    ASSERT_TRUE(waitFor(done));
    ModelMgr::getInstance()->init();
    EXPECT_EQ(0, logCount("PlayerLevelUp::create"));

    std::vector<std::string> log;
    // The name is captured by copy because the parameter ends with the call to watch, while the
    // log outlives the listeners.
    auto watch = [&](ModelValue<int>& v, const char* name) { v.addListener([&, name] { log.push_back(name); }, 3); };
    watch(player_model.skill_points, "skill_points");
    watch(player_model.tili_percent, "tili_percent");
    watch(player_model.exp_percent, "exp_percent");
    player_model.could_buy_skill_points.addListener([&] { log.push_back("could_buy"); }, 3);
    // Assigning to the record runs the listeners. One change reaches two values, and the expected
    // order is part of the check.
    data->skillPoints = 0;
    EXPECT_EQ((std::vector<std::string>{"skill_points", "could_buy"}), log);
    EXPECT_TRUE(player_model.could_buy_skill_points.get());

    log.clear();
    data->roleLevel = 13;
    EXPECT_EQ(1, logCount("PlayerLevelUp::create"));
    EXPECT_EQ((std::vector<std::string>{"tili_percent"}), log); // exp_percent waits for its widget
    ItemsVarData::getInstance()->getItem("tili") = 5;
    EXPECT_EQ(2u, log.size());
    data->powerCdTime = now + 10;
    EXPECT_EQ(3u, log.size());

    player_model.skill_points.removeListener(3);
    player_model.tili_percent.removeListener(3);
    player_model.exp_percent.removeListener(3);
    player_model.could_buy_skill_points.removeListener(3);
}

TEST_F(PlayerModelTest, ResetClearsTheAccountId)
{
    player_model.setUid("10086");
    EXPECT_EQ("10086", player_model.uid.get());
    player_model.reset();
    EXPECT_EQ("", player_model.getUid());
    EXPECT_EQ("", player_model.uid.get());
}

} // namespace
