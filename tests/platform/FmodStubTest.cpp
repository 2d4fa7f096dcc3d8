#include <gtest/gtest.h>

#include "support/ScratchDir.h"
#include "engine/platform/FileUtils.h"
#include "platform/fmod/FmodBank.h"
#include "platform/fmod/FmodStudio.h"

namespace {

// The sample mixes a comment and blank lines ahead of and after the header, trailing spaces behind
// a path that itself contains a space, and a parameter without a range. None of these may make the
// parser fail.
TEST(FmodBankReader, AcceptsEventsAndParameters)
{
    fmodstub::BankData bank;
    std::string error;
    ASSERT_TRUE(fmodstub::parseBank("# sample\nvireth-bank 1\n\nevent event:/BMG/BGM menu  \n"
                                    "param boss 0 1\nparam free\nevent event:/sfx/hit\n"
                                    "event event:/BMG/BGM menu\nparam late\n",
                                    &bank, &error))
        << error;
    ASSERT_EQ(bank.events.size(), 2u);
    EXPECT_EQ(bank.events[0].path, "event:/BMG/BGM menu");
    // These are boss and free. The parameter late follows the second declaration of the same path,
    // so it is not added here, and the event count stays at 2.
    ASSERT_EQ(bank.events[0].params.size(), 2u);
    EXPECT_EQ(bank.events[0].params[0].maxValue, 1.0f);
    EXPECT_EQ(bank.events[1].path, "event:/sfx/hit");
    // The repeated declaration's parameter goes nowhere, not to the event before it.
    EXPECT_TRUE(bank.events[1].params.empty());
}

TEST(FmodBankReader, RejectsMalformedBanksNamingTheLine)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "missing the header"},
        {"event event:/a\n", "line 1: expected the header"},
        {"vireth-bank 2\n", "line 1"},
        {"vireth-bank 1\nevent sfx/a\n", "line 2: event path"},
        {"vireth-bank 1\nparam x\n", "line 2: param before any event"},
        {"vireth-bank 1\nevent event:/a\nparam x 1\n", "line 3: param range"},
        {"vireth-bank 1\nevent event:/a\nparam x 2 1\n", "line 3: param range"},
        {"vireth-bank 1\nevent event:/a\nparam x 0 1e\n", "line 3: param range"},
        {"vireth-bank 1\nsound event:/a\n", "line 2: unknown statement"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        fmodstub::BankData bank;
        // The output starts with a leftover event, so the final emptiness check proves that a
        // failed parse clears the caller's data instead of merely adding nothing to it.
        fmodstub::EventDef stale;
        stale.path = "event:/stale";
        bank.events.push_back(stale);
        std::string error;
        EXPECT_FALSE(fmodstub::parseBank(c.text, &bank, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(bank.events.empty());
    }
}

// Gives each test an initialized system over a scratch asset root holding one valid bank and one
// that breaks on its second line. No bank is loaded yet.
class FmodStudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fmodstub::resetLog();
        dir = testsupport::makeScratchDir();
        // FileUtils is a shared instance, so the previous root is kept here and put back in
        // TearDown(); otherwise later tests would look in a deleted directory.
        savedRoot = engine::FileUtils::getInstance()->getAssetRoot();
        engine::FileUtils::getInstance()->setAssetRoot(dir);
        testsupport::writeFile(dir + "media/Master Bank.bank",
                               "vireth-bank 1\nevent event:/BMG/BGM_menu\nparam boss 0 1\nevent event:/sfx/hit\n");
        testsupport::writeFile(dir + "media/bad.bank", "vireth-bank 1\nnoise\n");
        ASSERT_EQ(FMOD::Studio::System::create(&system, FMOD_VERSION), FMOD_OK);
        ASSERT_EQ(system->initialize(32, FMOD_STUDIO_INIT_NORMAL, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown() even after a fatal failure in SetUp(), so system may still be
        // null here.
        if (system) system->release();
        engine::FileUtils::getInstance()->setAssetRoot(savedRoot);
        testsupport::removeTree(dir);
    }
    std::string dir, savedRoot;
    FMOD::Studio::System* system = nullptr;
};

TEST_F(FmodStudioTest, PackagedBanksLoadAndEventsPlay)
{
    FMOD::Studio::Bank* bank = nullptr;
    // The android_asset prefix stands for the asset root: the log at the end of the test shows the
    // path as dir plus "media/Master Bank.bank".
    ASSERT_EQ(system->loadBankFile("file:///android_asset/media/Master Bank.bank", FMOD_STUDIO_LOAD_BANK_NORMAL, &bank),
              FMOD_OK);
    ASSERT_NE(bank, nullptr);
    FMOD::Studio::EventDescription* desc = nullptr;
    ASSERT_EQ(system->getEvent("event:/BMG/BGM_menu", &desc), FMOD_OK);
    FMOD::Studio::EventInstance* inst = nullptr;
    ASSERT_EQ(desc->createInstance(&inst), FMOD_OK);
    EXPECT_EQ(inst->setParameterValue("boss", 3.0f), FMOD_OK); // clamped to the range
    EXPECT_EQ(inst->setParameterValue("nope", 1.0f), FMOD_ERR_EVENT_NOTFOUND);
    inst->start();
    EXPECT_TRUE(inst->isPlaying());
    inst->stop(FMOD_STUDIO_STOP_ALLOWFADEOUT);
    inst->release();

    // The log's record outlives the instance, which is why it can be examined after release().
    auto recs = fmodstub::log().instancesOf("event:/BMG/BGM_menu");
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0]->starts, 1);
    EXPECT_TRUE(recs[0]->stopped && recs[0]->fadeOut && recs[0]->released);
    // One entry only: the rejected "nope" leaves no trace, and boss is stored with its clamped
    // value, 3 becoming 1.
    ASSERT_EQ(recs[0]->params.size(), 1u);
    EXPECT_EQ(recs[0]->params[0].second, 1.0f);
    EXPECT_EQ(fmodstub::log().loadedBanks.front(), dir + "media/Master Bank.bank");
}

TEST_F(FmodStudioTest, FailuresHandBackNoObjectAndNameTheFile)
{
    FMOD::Studio::Bank* bank = nullptr;
    {
        // A separate capture for each failure keeps the message of one load from satisfying the
        // checks of the other.
        testsupport::LogCapture log;
        EXPECT_EQ(system->loadBankFile("file:///android_asset/media/bad.bank", 0, &bank), FMOD_ERR_FILE_BAD);
        EXPECT_EQ(bank, nullptr);
        EXPECT_TRUE(log.contains("media/bad.bank"));
        EXPECT_TRUE(log.contains("line 2"));
    }
    {
        testsupport::LogCapture log;
        EXPECT_EQ(system->loadBankFile("file:///android_asset/media/none.bank", 0, &bank), FMOD_ERR_FILE_NOTFOUND);
        EXPECT_TRUE(log.contains("media/none.bank"));
    }
    // Starts as a non-null dummy that is never dereferenced, so the null check below shows that
    // the failed lookup overwrote it.
    FMOD::Studio::EventDescription* desc = reinterpret_cast<FMOD::Studio::EventDescription*>(1);
    EXPECT_EQ(system->getEvent("event:/sfx/hit", &desc), FMOD_ERR_EVENT_NOTFOUND); // its bank is not loaded
    EXPECT_EQ(desc, nullptr);
    EXPECT_TRUE(fmodstub::log().instances.empty());
    FMOD::Studio::System* other = nullptr;
    // A version number that differs from FMOD_VERSION must be refused before any system is handed
    // out.
    EXPECT_EQ(FMOD::Studio::System::create(&other, 0x10500), FMOD_ERR_HEADER_MISMATCH);
    EXPECT_EQ(other, nullptr);
}

TEST_F(FmodStudioTest, LowLevelMixerAndMasterGroup)
{
    FMOD::System* low = nullptr;
    ASSERT_EQ(system->getLowLevelSystem(&low), FMOD_OK);
    FMOD::ChannelGroup* master = nullptr;
    ASSERT_EQ(low->getMasterChannelGroup(&master), FMOD_OK);
    master->setMute(true);
    // 0.25 has an exact binary form, so the value can be compared with plain equality and appears
    // in the log as "0.25".
    master->setVolume(0.25f);
    bool muted = false;
    float volume = 0;
    master->getMute(&muted);
    master->getVolume(&volume);
    EXPECT_TRUE(muted);
    EXPECT_EQ(volume, 0.25f);
    low->mixerSuspend();
    EXPECT_TRUE(low->isMixerSuspended());
    low->mixerResume();
    system->update();
    // The counters cover this test alone because SetUp() reset the log; the 32 channels come from
    // its initialize() call.
    const auto& log = fmodstub::log();
    EXPECT_EQ(log.suspends, 1);
    EXPECT_EQ(log.resumes, 1);
    EXPECT_EQ(log.updates, 1);
    EXPECT_EQ(log.maxChannels, 32);
    EXPECT_TRUE(log.hasCall("setMute 1"));
    EXPECT_TRUE(log.hasCall("setVolume 0.25"));
}

} // namespace
