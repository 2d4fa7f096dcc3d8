/*
 * Checks the settings store and the file helpers on real files in a scratch folder made anew for
 * each test. Settings go through the config object into the engine's store, which is dropped after
 * a commit so that later reads come from disk. The file helpers write and read below the writable
 * path and report failure through their results. The last test joins the parts: files saved under
 * substituted names must be found by the engine under their plain ones. The engine objects are
 * shared by the process, so each test sets them up and clears them again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>

#include "support/ScratchDir.h"
#include "System/Operation/TVXOp_Config.h"
#include "System/Operation/TVXOp_File.h"
#include "System/Operation/TVXOp_Utils.h"
#include "engine/base/UserDefault.h"
#include "engine/platform/FileUtils.h"

namespace {

// Gives each test its own writable folder and an engine without search paths, lookup hook or
// remembered paths.
class OperationFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = testsupport::makeScratchDir();
        fu = engine::FileUtils::getInstance();
        fu->setWritablePath(dir);
        fu->setSearchPaths({});
        fu->setLookupHook(nullptr);
        fu->purgeCachedEntries();
        // Comes after the writable path is set: the store is created again on its next use and
        // then belongs to this folder, not to that of the test before.
        engine::UserDefault::destroyInstance();
    }
    void TearDown() override
    {
        engine::UserDefault::destroyInstance();
        fu->setLookupHook(nullptr);
        fu->setSearchPaths({});
        fu->purgeCachedEntries();
        testsupport::removeTree(dir);
    }
    static bool isDir(const std::string& path)
    {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    std::string dir;
    engine::FileUtils* fu = nullptr;
};

TEST_F(OperationFilesTest, SettingsSurviveACommitAndANewStore)
{
    TVXOp_Config* config = TVXOp_Config::getInstance();
    EXPECT_EQ(config, TVXOp_Config::getInstance());
    config->putString(TVXOp_Config::KEY_UID, "1001");
    config->putString(TVXOp_Config::KEY_LOGIN_TYPE, "guest");
    config->putString(TVXOp_Config::KEY_UID_THIRD, "qq-77");
    config->putString(TVXOp_Config::KEY_NICKNAME, "飞行员");
    config->putInt(TVXOp_Config::KEY_GENDER, 2);
    config->putString(TVXOp_Config::KEY_USER_ICON, "http://127.0.0.1/icon.png");
    config->putbool("tvxop_flag", true);
    config->putFloat("tvxop_ratio", 0.25f);
    // The read below still expects "1001" for this key, so remove() leaves the stored value in
    // place.
    config->remove(TVXOp_Config::KEY_UID);
    ASSERT_TRUE(config->commit());

    engine::UserDefault::destroyInstance(); // the next read comes from the file
    // The keys are spelled out here instead of using the constants. Changing a constant's text
    // would make settings already on a player's device unreadable, and this catches it.
    EXPECT_EQ(config->getString("tvxop_key_uid", ""), "1001");
    EXPECT_EQ(config->getString("tvxop_key_login_type", ""), "guest");
    EXPECT_EQ(config->getString("tvxop_key_uid_third", ""), "qq-77");
    EXPECT_EQ(config->getString("tvxop_key_nickname", ""), "飞行员");
    EXPECT_EQ(config->getInt("tvxop_key_gender", 0), 2);
    EXPECT_EQ(config->getString("tvxop_key_user_icon", ""), "http://127.0.0.1/icon.png");
    EXPECT_TRUE(config->getbool("tvxop_flag", false));
    // 0.25 has an exact binary form, so the way through text costs no precision.
    EXPECT_FLOAT_EQ(config->getFloat("tvxop_ratio", 0), 0.25f);
    // A key that was never stored gives back the caller's default.
    EXPECT_EQ(config->getString("tvxop_missing", "current"), "current");
}

TEST_F(OperationFilesTest, SaveDataToFileCreatesEveryParentAndReportsFailure)
{
    // Holds a zero byte after "pack", and the length 9 counts it. Saving has to go by the length
    // given, not by the end of a C string.
    const std::string bytes("pack\0data", 9);
    std::string deep = dir + "Dremal/resources/a/b/c/file.bin";
    ASSERT_TRUE(TVXOp_Utils::saveDataToFile(deep, reinterpret_cast<const unsigned char*>(bytes.data()), 9));
    EXPECT_EQ(testsupport::readFile(deep), bytes);
    // Replacing keeps only the new bytes.
    ASSERT_TRUE(TVXOp_Utils::saveDataToFile(deep, reinterpret_cast<const unsigned char*>("xy"), 2));
    EXPECT_EQ(testsupport::readFile(deep), "xy");
    // A parent that is a file, and a target that is a folder, fail.
    EXPECT_FALSE(TVXOp_Utils::saveDataToFile(deep + "/under", reinterpret_cast<const unsigned char*>("z"), 1));
    // The target exists as a folder, so it cannot be opened as a file. The next check makes sure
    // that the failed attempt left the folder in place.
    EXPECT_FALSE(TVXOp_Utils::saveDataToFile(dir + "Dremal", reinterpret_cast<const unsigned char*>("z"), 1));
    EXPECT_TRUE(isDir(dir + "Dremal"));
    // Reading stops at the first zero byte.
    ASSERT_TRUE(TVXOp_Utils::saveDataToFile(deep, reinterpret_cast<const unsigned char*>(bytes.data()), 9));
    // All 9 bytes are on disk, but this reader returns text and gives only the 4 before the zero.
    // Binary content needs a reader that reports a size.
    EXPECT_EQ(TVXOp_Utils::getFileContent(deep), "pack");
    EXPECT_EQ(TVXOp_Utils::getFileContent(dir + "missing"), "");
    EXPECT_TRUE(TVXOp_Utils::fileIsExist(deep));
    EXPECT_TRUE(TVXOp_Utils::dirIsExist(dir + "Dremal/resources/a/b"));
}

TEST_F(OperationFilesTest, FileHelpersReportThroughTheirResults)
{
    // A bare name is placed below the writable path, while the calls that pass a full path use it
    // as it is.
    ASSERT_TRUE(TVXOp_File::saveConent("notes.txt", "first")); // new file below the writable path
    EXPECT_EQ(testsupport::readFile(dir + "notes.txt"), "first");
    EXPECT_EQ(TVXOp_File::getContent(dir + "notes.txt"), "first");
    EXPECT_EQ(TVXOp_File::getFileSize(dir + "notes.txt"), 5);
    // Size 0 stands for a missing file and for a folder alike, so it cannot serve to tell whether
    // a file exists.
    EXPECT_EQ(TVXOp_File::getFileSize(dir + "none.txt"), 0);
    EXPECT_EQ(TVXOp_File::getFileSize(dir), 0);
    EXPECT_EQ(TVXOp_File::getContent(dir + "none.txt"), "");
    // Unlike saveDataToFile(), this helper does not create missing parents; the caller has to.
    EXPECT_FALSE(TVXOp_File::saveConent(dir + "no/such/folder/x.txt", "x"));
    EXPECT_EQ(TVXOp_File::getCachePath(), dir);
    EXPECT_EQ(TVXOp_File::getAssetPath(), "");

    testsupport::writeFile(dir + "zero.bin", std::string("ab\0cd", 5));
    EXPECT_EQ(TVXOp_File::getContent(dir + "zero.bin"), "ab");
    unsigned char* data = nullptr;
    int size = 0;
    ASSERT_TRUE(TVXOp_File::getContentFromAssetFile(dir + "zero.bin", data, size));
    // The caller owns the buffer and must free it with delete[]. Its size counts the bytes past
    // the inner zero, here 5, and one more zero byte follows at data[5] so it can also be read as
    // text.
    std::unique_ptr<unsigned char[]> held(data);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(data[5], 0);
    testsupport::writeFile(dir + "empty.bin", "");
    // An empty file counts as a failure. The earlier buffer stays owned by held, whatever the call
    // does with data.
    EXPECT_FALSE(TVXOp_File::getContentFromAssetFile(dir + "empty.bin", data, size));

    // An asset scrambled with a key reads back as its text.
    std::string plain = "{\"appid\":\"1008\"}";
    std::string scrambled = plain;
    const std::string key = "k3y";
    // Byte i is xored with key byte i % 3, so byte 3 uses "k" again. The first byte, "{" (0x7B)
    // with "k" (0x6B), becomes 0x10.
    for (size_t i = 0; i < scrambled.size(); ++i) scrambled[i] = static_cast<char>(scrambled[i] ^ key[i % 3]);
    testsupport::writeFile(dir + "conf.enc", scrambled);
    EXPECT_EQ(TVXOp_Utils::getEncContent(dir + "conf.enc", key), plain);
    EXPECT_EQ(TVXOp_Utils::getEncContent(dir + "missing.enc", key), "");
}

TEST_F(OperationFilesTest, LookupHookFindsDownloadedFilesUnderTheirPlainNames)
{
    const std::string resources = dir + "Dremal/resources";
    const std::string packaged = dir + "packaged";
    testsupport::writeFile(packaged + "/data/item.json", "packaged");
    testsupport::writeFile(packaged + "/data/only.json", "only packaged");
    testsupport::writeFile(resources + "/" + TVXOp_Utils::encFileName("data/item.json"), "downloaded");
    // A plain file whose name holds "~" stays reachable as it stands.
    testsupport::writeFile(resources + "/data/a~b.json", "tilde");
    // The download folder comes before the packaged one, so an update wins over the file shipped
    // with the game, and files without an update still come from the package.
    fu->setSearchPaths({resources, packaged});
    TVXOp_Utils::installFileLookup(resources);
    fu->purgeCachedEntries();

    EXPECT_EQ(fu->getStringFromFile("data/item.json"), "downloaded");
    // The engine reports the plain path although the file on disk has the substituted name.
    // Callers never see stored names; the hook changes the name only for the access itself.
    EXPECT_EQ(fu->fullPathForFilename("data/item.json"), resources + "/data/item.json");
    EXPECT_EQ(fu->getStringFromFile("data/only.json"), "only packaged");
    EXPECT_EQ(fu->getStringFromFile("data/a~b.json"), "tilde");
}

} // namespace
