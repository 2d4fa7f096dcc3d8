/*
 * Checks the clock and time-text helpers of Util against a device clock that the tests control.
 * The fixture sets the time zone, installs a clock function that reads one global and clears the
 * offset; a test then moves time through the global or the offset. Game time is the sum of clock
 * and offset, which makes the expected texts exact. Zone, clock and offset outlive a single test,
 * so they are set before and put back after each one.
 */
#include "Base/App/Util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// 2024-03-15 12:00:00 in Asia/Shanghai (UTC+8, no daylight saving).
constexpr int kNoonShanghai = 1710475200;

// A plain function carries no state of its own, so the time that fixedClock() reports is kept
// here.
std::time_t g_deviceNow = 0;
std::time_t fixedClock()
{
    return g_deviceNow;
}

void setZone(const char* zone)
{
    setenv("TZ", zone, 1);
    // The C library may keep using the zone it read earlier; tzset() makes it read the changed TZ
    // variable.
    tzset();
}

class UtilTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        setZone("Asia/Shanghai");
        g_deviceNow = kNoonShanghai;
        Util::setDeviceClock(&fixedClock);
        Util::setTimeOffset(0);
    }
    void TearDown() override
    {
        // Null brings the system clock back, so code that runs after this fixture does not see a
        // frozen time.
        Util::setDeviceClock(nullptr);
        Util::setTimeOffset(0);
        setZone("Asia/Shanghai");
    }
};

TEST_F(UtilTime, GameClockIsDeviceClockPlusOffset)
{
    EXPECT_EQ(Util::getCurrTime(), kNoonShanghai);
    Util::setTimeOffset(3600);
    EXPECT_EQ(Util::getTimeOffset(), 3600);
    EXPECT_EQ(Util::getCurrTime(), kNoonShanghai + 3600);
    // Remaining-time texts follow the game clock, not the device clock.
    EXPECT_EQ(Util::getRemainTime(kNoonShanghai + 3600 + 59), "00分59秒");
    EXPECT_EQ(Util::getRemainTimeHMS(kNoonShanghai + 3600 + 3725), "01:02:05");
    // Game time is an hour past noon here, so a moment 59 seconds after noon already lies in the
    // past and gives the zero text.
    EXPECT_EQ(Util::getRemainTime(kNoonShanghai + 59), "0秒");
    Util::setTimeOffset(-7200);
    EXPECT_EQ(Util::getCurrTime(), kNoonShanghai - 7200);

    // The default seam is the system clock.
    Util::setDeviceClock(nullptr);
    Util::setTimeOffset(0);
    // The real clock can tick between two calls, so the result is held between a reading before
    // and one after instead of being compared with a single value.
    std::time_t before = std::time(nullptr);
    int now = Util::getCurrTime();
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::time(nullptr));
}

TEST_F(UtilTime, RemainTimeTexts)
{
    // The text shows two units chosen by size: minutes and seconds below an hour, hours and
    // minutes below a day, then days and hours. The rest is cut off, not rounded: 3661 seconds
    // show as one hour and one minute. Zero and past moments share one text.
    const std::pair<int, const char*> remain[] = {
        {-5, "0秒"},
        {0, "0秒"},
        {1, "00分01秒"},
        {59, "00分59秒"},
        {3599, "59分59秒"},
        {3600, "01小时00分"},
        {3661, "01小时01分"},
        {86399, "23小时59分"},
        {86400, "1天00小时"},
        {90061, "1天01小时"},
        {12 * 86400 + 23 * 3600, "12天23小时"},
    };
    for (const auto& r : remain) EXPECT_EQ(Util::getRemainTime(kNoonShanghai + r.first), r.second) << r.first;

    // Hours do not roll over into days: 360000 / 3600 gives 100, printed with three digits. A past
    // moment counts as zero.
    const std::pair<int, const char*> hms[] = {
        {-1, "00:00:00"}, {0, "00:00:00"}, {1, "00:00:01"}, {3725, "01:02:05"}, {360000, "100:00:00"},
    };
    for (const auto& h : hms) EXPECT_EQ(Util::getRemainTimeHMS(kNoonShanghai + h.first), h.second) << h.first;
}

TEST_F(UtilTime, SecondsTexts)
{
    // These two take a length of time, not a moment, so the clock plays no part. The shorter form
    // folds hours into minutes: 3725 = 62 * 60 + 5.
    EXPECT_EQ(Util::secsToTimeStr(0), "00:00:00");
    EXPECT_EQ(Util::secsToTimeStr(3725), "01:02:05");
    EXPECT_EQ(Util::secsToTimeStr(360000), "100:00:00");
    EXPECT_EQ(Util::secsToMinSecsStr(0), "00:00");
    EXPECT_EQ(Util::secsToMinSecsStr(59), "00:59");
    EXPECT_EQ(Util::secsToMinSecsStr(3725), "62:05");
}

TEST_F(UtilTime, TodayDateString)
{
    EXPECT_EQ(Util::getTodayDateString(), "2024-03-15");
    // 16:00 UTC is already the next day in Shanghai.
    g_deviceNow = kNoonShanghai + 12 * 3600;
    EXPECT_EQ(Util::getTodayDateString(), "2024-03-16");
    // A game time of 0 gives an empty text, not a date in 1970. The last case reaches 0 as 100 -
    // 100.
    g_deviceNow = 0;
    EXPECT_EQ(Util::getTodayDateString(), "");
    // The game clock, not the device clock, decides.
    g_deviceNow = 100;
    Util::setTimeOffset(-100);
    EXPECT_EQ(Util::getTodayDateString(), "");
}

TEST_F(UtilTime, RefreshTimeTexts)
{
    const int elevenPm = kNoonShanghai + 11 * 3600; // 2024-03-15 23:00
    struct Case {
        int now;
        int time;
        const char* text;
    };
    // The distance counts as well as the calendar. From 23:00, a time 86399 seconds ahead is still
    // "tomorrow", but at 86400 the date is printed, though that is the next day too. A time
    // already past on the same day stays "today".
    const Case cases[] = {
        {elevenPm, elevenPm + 1800, "今天23:30"},
        {elevenPm, elevenPm - 60, "今天22:59"},
        {elevenPm, elevenPm + 5400, "明天00:30"},
        {elevenPm, elevenPm + 86399, "明天22:59"},
        {elevenPm, elevenPm + 86400, "03-16 23:00"},
        {elevenPm, elevenPm + 2 * 86400, "03-17 23:00"},
        {elevenPm, elevenPm - 86400, "03-14 23:00"},
        {kNoonShanghai, kNoonShanghai + 86399, "明天11:59"},
        {kNoonShanghai, kNoonShanghai + 86400, "03-16 12:00"},
    };
    for (const Case& c : cases) {
        g_deviceNow = c.now;
        EXPECT_EQ(Util::getRefreshTime(c.time), c.text) << c.now << " " << c.time;
    }
}

TEST_F(UtilTime, TimeFromStrReadsLocalStandardTime)
{
    // A result of 0 is ambiguous: unreadable text gives it, and so does 08:00 on the first day of
    // 1970, which is the epoch itself at UTC+8. A date alone means midnight, 12 * 3600 seconds
    // before the noon constant.
    const std::pair<const char*, int> cases[] = {
        {"2024-03-15/12:00:00", kNoonShanghai},
        {"2024-03-15/12:00:59", kNoonShanghai + 59},
        {"2024-03-15", kNoonShanghai - 12 * 3600}, // unread fields are 0
        {"2024-03-15/12", kNoonShanghai},
        {"1970-01-01/08:00:00", 0},
        {"", 0},
        {"garbage", 0},                           // year 0 lies outside the 32-bit range
        {" 2024-03-15/ 12:00:00", kNoonShanghai}, // blanks before a number, as sscanf
        {"2024-03-15/12:00:+59", kNoonShanghai + 59},
        // A digit run past the int range gives 0, whichever field it is in.
        {"99999999999-03-15/12:00:00", 0},
        {"2024-03-15/12:00:2147483648", 0},
        {"2024-03-15/12:00:-2147483649", 0},
        {"2024-03-15/12:00:00000000000000000000000059", kNoonShanghai + 59}, // leading zeros fit
    };
    for (const auto& c : cases) EXPECT_EQ(Util::timeFromStr(c.first), c.second) << c.first;
}

// Reading and showing disagree in summer: noon read at UTC-5 is 17:00 UTC, which the wall clock at
// UTC-4 shows as 13:00. A text that is parsed and shown again therefore comes out an hour later.
TEST_F(UtilTime, TimeFromStrIgnoresDaylightSaving)
{
    setZone("America/New_York");
    // Summer dates are read as standard time (UTC-5), an hour off the wall clock.
    EXPECT_EQ(Util::timeFromStr("2024-07-01/12:00:00"), 1719853200); // 17:00 UTC
    EXPECT_EQ(Util::timeFromStr("2024-01-15/12:00:00"), 1705338000); // 17:00 UTC
    // Dates and clock texts still follow the zone's real local time.
    g_deviceNow = 1719853200; // 13:00 EDT
    EXPECT_EQ(Util::getTodayDateString(), "2024-07-01");
    EXPECT_EQ(Util::getRefreshTime(1719853200 + 3600), "今天14:00");
}

} // namespace
