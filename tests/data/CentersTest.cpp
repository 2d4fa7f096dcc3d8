// The tip centre and the user-data flag.

#include "Base/App/TipCenter.h"
#include "Base/App/UserData.h"

#include <gtest/gtest.h>

TEST(TipCenterTest, PendingTipsComeBackInOrderOnce)
{
    // The centre is a singleton, so tips left by earlier tests are drained first.
    TipCenter::peekTips();
    int calls = 0;
    // The listener holds a reference to a local counter, so it must be taken off again before the
    // test returns.
    TipCenter::getInstance()->setListener([&calls] { ++calls; });
    TipCenter::sendTip("一");
    TipCenter::sendTip("two");
    TipCenter::sendTip("三");
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(TipCenter::peekTips(), (std::vector<std::string>{"一", "two", "三"}));
    EXPECT_TRUE(TipCenter::peekTips().empty());

    // Without a listener the tip is still kept.
    TipCenter::getInstance()->setListener(nullptr);
    TipCenter::sendTip("quiet");
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(TipCenter::peekTips(), (std::vector<std::string>{"quiet"}));
}

TEST(UserDataTest, InitClearsTheAutoClearCacheFlag)
{
    UserData* ud = UserData::getInstance();
    EXPECT_EQ(ud, UserData::getInstance());
    // The flag is raised first, so that the false after init() comes from init() and not from a
    // default.
    ud->setAutoClearCache(true);
    EXPECT_TRUE(ud->getAutoClearCache());
    ud->init();
    EXPECT_FALSE(ud->getAutoClearCache());
}
