/*
 * Checks a settings store that keeps its values in userdata.json under the writable path. Names
 * are scrambled with Util::strEnc, and values are turned into text, XORed with the store key and
 * written as hex strings. A set changes the value in memory and writes the file at once, while
 * gets answer from memory. The tests therefore purge the shared instance whenever they need to
 * prove that a value really came from disk.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "support/ScratchDir.h"
#include "support/DeepJson.h"
#include "Base/App/CCUserDefaultEx.h"
#include "Base/Data/SharedConstants.h"
#include "Base/App/Util.h"
#include "engine/platform/FileUtils.h"

namespace {

class UserDefaultExTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Purged before the writable path changes, so the first sharedUserDefault() of the test
        // loads from the new directory.
        CCUserDefaultEx::purgeSharedUserDefault();
        dir = testsupport::makeScratchDir();
        engine::FileUtils::getInstance()->setWritablePath(dir);
        path = dir + "userdata.json";
    }
    void TearDown() override
    {
        CCUserDefaultEx::purgeSharedUserDefault();
        testsupport::removeTree(dir);
    }
    CCUserDefaultEx* reopen()
    {
        // Purging ends the life of the old instance, so callers must take the returned pointer and
        // stop using any earlier one.
        CCUserDefaultEx::purgeSharedUserDefault();
        return CCUserDefaultEx::sharedUserDefault();
    }
    static std::string scrambledKey(const char* key)
    {
        // strEnc() changes its argument in place, so it works on a copy of the key.
        std::string k = key;
        return Util::strEnc(k);
    }
    std::string dir, path;
};

TEST_F(UserDefaultExTest, FreshInstallAnswersDefaultsAndPushSettingPersists)
{
    CCUserDefaultEx* ud = CCUserDefaultEx::sharedUserDefault();
    EXPECT_TRUE(ud->getBoolForKey("setting_push", true));
    ud->setBoolForKey("setting_push", false);

    rapidjson::Document doc;
    doc.Parse(testsupport::readFile(path).c_str());
    ASSERT_TRUE(doc.IsObject());
    // One member, although the key was read before it was set: answering a default stores nothing.
    ASSERT_EQ(doc.MemberCount(), 1u);
    const auto& member = *doc.MemberBegin();
    // With this key the name in the file is "ltzzofu_hxli".
    EXPECT_EQ(std::string(member.name.GetString()), scrambledKey("setting_push"));
    ASSERT_TRUE(member.value.IsString());
    std::string hex = member.value.GetString();
    // "false" has 5 bytes and each becomes two hex digits, giving 10.
    EXPECT_EQ(hex.size(), 10u);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The value text is "false" XORed with the store key.
    std::string expected = "false";
    // This form substitutes the key with strEnc() before the XOR; the result in hex is
    // "320e07071f".
    Util::xorEncDec(expected, SharedConstants::settingsStoreKey());
    EXPECT_EQ(hex, Util::bufToStr(expected.data(), expected.size()));
    EXPECT_NE(testsupport::readFile(path).find("\n    \""), std::string::npos); // indent of 4

    // The default is true, so false can only come from the file.
    EXPECT_FALSE(reopen()->getBoolForKey("setting_push", true));
}

TEST_F(UserDefaultExTest, EveryTypeRoundTrips)
{
    CCUserDefaultEx* ud = CCUserDefaultEx::sharedUserDefault();
    ud->setIntegerForKey("i", 42);
    // Written as a subtraction because 2147483648 does not fit in an int, so negating it directly
    // would not be an int expression.
    ud->setIntegerForKey("neg", -2147483647 - 1);
    ud->setFloatForKey("f", 0.1f);
    ud->setDoubleForKey("d", 2.5);
    // Two three-byte UTF-8 characters: bytes above 0x7F have to survive the XOR and the hex form.
    ud->setStringForKey("s", "\xE6\x8E\xA8\xE9\x80\x81 text");
    ud->setStringForKey("empty", "");
    ud->setBoolForKey("t", true);
    ud = reopen();
    EXPECT_EQ(ud->getIntegerForKey("i"), 42);
    EXPECT_EQ(ud->getIntegerForKey("neg"), -2147483647 - 1);
    EXPECT_EQ(ud->getFloatForKey("f"), static_cast<float>(0.1)); // "0.100000" read back
    EXPECT_EQ(ud->getDoubleForKey("d"), 2.5);
    EXPECT_EQ(ud->getStringForKey("s"), "\xE6\x8E\xA8\xE9\x80\x81 text");
    // A stored empty string counts as present, so the default is not used.
    EXPECT_EQ(ud->getStringForKey("empty", "dflt"), "");
    EXPECT_TRUE(ud->getBoolForKey("t"));
    EXPECT_EQ(ud->getIntegerForKey("t", 5), 0); // "true" has no leading digits
    // Numbers outside the int range saturate.
    ud->setStringForKey("big", "99999999999");
    ud->setStringForKey("small", "-99999999999");
    EXPECT_EQ(ud->getIntegerForKey("big"), 2147483647);
    EXPECT_EQ(ud->getIntegerForKey("small"), -2147483647 - 1);
    EXPECT_EQ(ud->getStringForKey("absent", "dflt"), "dflt");
    EXPECT_EQ(ud->getDoubleForKey("absent", 1.25), 1.25);
    // A null key is treated like an absent one.
    EXPECT_EQ(ud->getStringForKey(nullptr, "dflt"), "dflt");
    ud->setStringForKey(nullptr, "x"); // does nothing
}

TEST_F(UserDefaultExTest, MissingDamagedOrWrongShapedFileStartsEmpty)
{
    // The explicit length keeps the leading zero byte, which would otherwise end the string at
    // once. "[1, 2]" and "42" are valid JSON but not objects, so they cannot hold named settings.
    const std::string contents[] = {"",
                                    std::string("\0{}", 3),
                                    "{ broken",
                                    "[1, 2]",
                                    "42",
                                    testsupport::deepJsonObject(),
                                    testsupport::deepJsonArray()};
    for (const std::string& content : contents) {
        SCOPED_TRACE(content.substr(0, 40));
        testsupport::writeFile(path, content);
        // Capturing starts before reopen(), because the damaged file is reported while it is being
        // loaded.
        testsupport::LogCapture log;
        CCUserDefaultEx* ud = reopen();
        // A damaged file is reported by name; an empty one is simply a fresh store.
        if (!content.empty() && content[0] != '\0') {
            EXPECT_TRUE(log.contains("userdata.json"));
        }
        EXPECT_EQ(ud->getIntegerForKey("k", 7), 7);
        // The store must stay usable after a bad load: this set replaces the damaged content, and
        // the reopened store answers 3, not the default 7.
        ud->setIntegerForKey("k", 3);
        EXPECT_EQ(reopen()->getIntegerForKey("k", 7), 3);
    }
    // A value of the wrong JSON type answers the default; a set replaces it.
    testsupport::writeFile(path, "{\"" + scrambledKey("k") + "\": 12}");
    // The stored value is the JSON number 12, not a hex string, so the get below answers its
    // default 9.
    CCUserDefaultEx* ud = reopen();
    EXPECT_EQ(ud->getIntegerForKey("k", 9), 9);
    ud->setIntegerForKey("k", 4);
    EXPECT_EQ(reopen()->getIntegerForKey("k", 9), 4);

    // Deleting the file changes nothing until the next set writes everything again.
    std::remove(path.c_str());
    // Nothing was purged, so this is the same instance and the 4 comes from memory.
    ud = CCUserDefaultEx::sharedUserDefault();
    EXPECT_EQ(ud->getIntegerForKey("k", 9), 4);
    // Setting one key writes the whole store, which brings "k" back into the recreated file.
    ud->setIntegerForKey("other", 1);
    ud = reopen();
    EXPECT_EQ(ud->getIntegerForKey("k", 9), 4);
    EXPECT_EQ(ud->getIntegerForKey("other", 9), 1);
}

TEST_F(UserDefaultExTest, FailedWriteKeepsTheOldFileAndTheValueInMemory)
{
    CCUserDefaultEx* ud = CCUserDefaultEx::sharedUserDefault();
    ud->setIntegerForKey("k", 1);
    const std::string before = testsupport::readFile(path);
    // This puts a directory at userdata.json.tmp, so the store cannot write its temporary file
    // there and the next set fails before the real file is touched.
    testsupport::writeFile(path + ".tmp/blocker", "");
    testsupport::LogCapture log;
    ud->setIntegerForKey("k", 2);
    EXPECT_TRUE(log.contains("userdata.json"));
    EXPECT_EQ(testsupport::readFile(path), before);
    // After the failed write, memory and disk differ: memory answers 2 while the file still holds
    // 1.
    EXPECT_EQ(ud->getIntegerForKey("k"), 2);
    testsupport::removeTree(path + ".tmp/");
}

} // namespace
