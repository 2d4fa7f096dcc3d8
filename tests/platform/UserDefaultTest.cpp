/*
 * Tests the JSON-backed settings store against a real file in a scratch directory. Values are set
 * in memory, reach the disk through flush() or when the instance is destroyed, and are read back
 * by a fresh instance. Since the store is a singleton, the tests must destroy it whenever they
 * want the file to be read again; otherwise getInstance() would answer from memory and prove
 * nothing about the file.
 */
#include <gtest/gtest.h>

#include "support/ScratchDir.h"
#include "support/DeepJson.h"
#include "engine/base/UserDefault.h"
#include "engine/platform/FileUtils.h"

using engine::UserDefault;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops an instance left by earlier code, so that the next getInstance() starts from the
        // new writable path.
        UserDefault::destroyInstance();
        dir = testsupport::makeScratchDir();
        engine::FileUtils::getInstance()->setWritablePath(dir);
    }
    void TearDown() override
    {
        // Comes before the directory is removed, because destruction can still write unsaved
        // changes into it.
        UserDefault::destroyInstance();
        testsupport::removeTree(dir);
    }
    // Forces a reload from disk. Pointers obtained earlier are dangling afterwards, so callers
    // must use the returned one.
    UserDefault* reopen()
    {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    std::string dir;
};

TEST_F(UserDefaultTest, EveryTypeRoundTripsThroughAFreshInstance)
{
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getFilePath(), dir + "UserDefault.json");
    ud->setBoolForKey("key-music-muted", true);
    ud->setIntegerForKey("tvxop_key_gender", -7);
    // 0.1 and 1/3 have no exact binary form; the exact comparisons below therefore require enough
    // digits in the file to restore the same bits.
    ud->setFloatForKey("key-effect-volume", 0.1f);
    ud->setDoubleForKey("d", 1.0 / 3.0);
    // The text takes 11 bytes, so a length of 12 includes the literal's terminating zero: the
    // stored string must survive an embedded NUL besides quotes and a newline.
    ud->setStringForKey("tvxop_key_nickname", std::string("\xE9\xA3\x9E\xE6\x9C\xBA \"q\"\n", 12));
    ASSERT_TRUE(ud->flush());

    ud = reopen();
    EXPECT_TRUE(ud->getBoolForKey("key-music-muted", false));
    EXPECT_EQ(ud->getIntegerForKey("tvxop_key_gender", 0), -7);
    EXPECT_EQ(ud->getFloatForKey("key-effect-volume", 1.0f), 0.1f);
    EXPECT_EQ(ud->getDoubleForKey("d", 0.0), 1.0 / 3.0);
    EXPECT_EQ(ud->getStringForKey("tvxop_key_nickname", ""), std::string("\xE9\xA3\x9E\xE6\x9C\xBA \"q\"\n", 12));
    // Absent keys and keys of another type answer the default.
    EXPECT_EQ(ud->getIntegerForKey("absent", 5), 5);
    // The stored value is a boolean, and it is not converted to text.
    EXPECT_EQ(ud->getStringForKey("key-music-muted", "dflt"), "dflt");
    EXPECT_FALSE(ud->getBoolForKey("tvxop_key_gender", false));
}

TEST_F(UserDefaultTest, OutputIsDeterministicAndSorted)
{
    UserDefault* ud = UserDefault::getInstance();
    // Set in reverse order, so the sorted output cannot be a result of insertion order.
    ud->setIntegerForKey("b", 2);
    ud->setIntegerForKey("a", 1);
    ASSERT_TRUE(ud->flush());
    EXPECT_EQ(testsupport::readFile(dir + "UserDefault.json"), "{\n  \"a\": 1,\n  \"b\": 2\n}\n");
}

TEST_F(UserDefaultTest, UnsavedChangesAreWrittenWhenTheInstanceIsDestroyed)
{
    // There is no flush() here; reopen() destroys the instance, and that alone has to save the
    // value.
    UserDefault::getInstance()->setBoolForKey("x", true);
    EXPECT_TRUE(reopen()->getBoolForKey("x", false));
}

TEST_F(UserDefaultTest, MissingOrDamagedFileStartsEmpty)
{
    const std::string path = dir + "UserDefault.json";
    // Covers an empty file, broken syntax, valid JSON whose root is not an object, an object with
    // an unsupported array value, and very deep nesting.
    const std::string contents[] = {"",
                                    "{ not json",
                                    "[1,2,3]",
                                    "\"text\"",
                                    "{\"k\": [1]}",
                                    testsupport::deepJsonObject(),
                                    testsupport::deepJsonArray()};
    for (const std::string& content : contents) {
        // Cut to 40 characters because the deeply nested documents are too long for a readable
        // trace.
        SCOPED_TRACE(content.substr(0, 40));
        // Without this, the instance from the previous round would still hold 3 for "k" and the
        // expected default of 9 would not come back.
        UserDefault::destroyInstance();
        testsupport::writeFile(path, content);
        testsupport::LogCapture log;
        UserDefault* ud = UserDefault::getInstance();
        EXPECT_EQ(ud->getIntegerForKey("k", 9), 9);
        ud->setIntegerForKey("k", 3);
        ASSERT_TRUE(ud->flush());
        // A damaged file must not block saving: 3 is read from the file that flush() has just
        // replaced.
        EXPECT_EQ(reopen()->getIntegerForKey("k", 0), 3);
    }
    // The instance goes first, then the file, so that 4 can only be the default and not the 3
    // saved in the loop.
    UserDefault::destroyInstance();
    std::remove(path.c_str());
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("k", 4), 4);
}

TEST_F(UserDefaultTest, DamagedFileIsReportedByName)
{
    testsupport::writeFile(dir + "UserDefault.json", "{ broken");
    testsupport::LogCapture log;
    // Creating the instance is enough to trigger the load and its message; no key has to be read.
    UserDefault::getInstance();
    EXPECT_TRUE(log.contains(dir + "UserDefault.json"));
}

TEST_F(UserDefaultTest, FailedWriteKeepsTheOldFile)
{
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("k", 1);
    ASSERT_TRUE(ud->flush());
    // This snapshot holds "k" as 1. The later value 2 must not reach the file, not even in part.
    const std::string before = testsupport::readFile(dir + "UserDefault.json");
    // A folder where the temporary file must go makes the write fail.
    testsupport::writeFile(dir + "UserDefault.json.tmp/blocker", "");
    ud->setIntegerForKey("k", 2);
    testsupport::LogCapture log;
    EXPECT_FALSE(ud->flush());
    EXPECT_EQ(testsupport::readFile(dir + "UserDefault.json"), before);
    EXPECT_TRUE(log.contains("UserDefault.json"));
    // Frees the temporary path before TearDown() destroys the instance, which may write again.
    testsupport::removeTree(dir + "UserDefault.json.tmp/");
}

} // namespace
