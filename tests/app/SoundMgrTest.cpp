/*
 * Runs SoundMgr and FMODAudioEngine against a logging FMOD layer and checks what reaches it. The
 * fixture writes two bank files into a scratch asset tree and resets the shared static state. Each
 * test then calls initSound(), makes sound calls, and reads the results from the fmodstub log and
 * from SoundMgr's static fields. Mute flags and volumes also pass through engine::UserDefault, so
 * tests of stored settings drop that singleton to force a fresh read.
 */
#include <gtest/gtest.h>

#include "support/ScratchDir.h"
#include "Base/App/FMODAudioEngine.h"
#include "Base/App/SoundMgr.h"
#include "engine/base/Director.h"
#include "engine/base/UserDefault.h"
#include "engine/platform/FileUtils.h"
#include "platform/fmod/FmodStudio.h"

namespace {

// Paths are built by plain concatenation, so the scratch path has to end in a separator for the
// files to lie inside the tree that TearDown() removes.
class SoundMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old system ends before resetLog(), so calls made while closing it do not land in
        // this test's log.
        FMODAudioEngine::endStudioSystem();
        fmodstub::resetLog();
        // Dropped before the writable path changes, so the next getInstance() starts anew instead
        // of answering with values from the previous test.
        engine::UserDefault::destroyInstance();
        dir = testsupport::makeScratchDir();
        fu = engine::FileUtils::getInstance();
        savedRoot = fu->getAssetRoot();
        fu->setAssetRoot(dir + "assets");
        fu->setWritablePath(dir + "home");
        // The event lines name what can be played. BMG/none, FG/none and sfx/none are absent,
        // which UnknownEventsAndOldCallsPlayNothing relies on.
        testsupport::writeFile(dir + "assets/media/Master Bank.bank",
                               "vireth-bank 1\nevent event:/BMG/BGM_menu\nevent event:/BMG/BGM_game_01\n"
                               "event event:/sfx/hit_01\nevent event:/sfx/boom\nevent event:/sfx/c\n"
                               "event event:/FG/wind\n");
        testsupport::writeFile(dir + "assets/media/Master Bank.strings.bank", "vireth-bank 1\n");
        // These statics outlive a test. A leftover music name would make the next playFmodMusic()
        // of that track look like a repeat and create no instance.
        SoundMgr::sMute = SoundMgr::sMusicMute = SoundMgr::sEffectMute = false;
        SoundMgr::sCurrMusicFile.clear();
        SoundMgr::sCurrForegroundMusicFile.clear();
    }
    void TearDown() override
    {
        // The system ends while its bank files still exist; the tree is removed last.
        FMODAudioEngine::endStudioSystem();
        engine::UserDefault::destroyInstance();
        fu->setAssetRoot(savedRoot);
        testsupport::removeTree(dir);
    }
    // init() may run again: the update stays scheduled once.
    void initSound() { SoundMgr::getInstace()->init(); }
    // Counts the instances created since resetLog(), not those still playing: one that was stopped
    // and released still counts.
    static size_t count(const std::string& path) { return fmodstub::log().instancesOf(path).size(); }
    std::string dir, savedRoot;
    engine::FileUtils* fu = nullptr;
};

TEST_F(SoundMgrTest, InitLoadsBothMasterBanksWithLiveUpdateOnlyInDebug)
{
    SoundMgr::getInstace();
    initSound();
    const auto& log = fmodstub::log();
    ASSERT_EQ(log.loadedBanks.size(), 2u);
    EXPECT_EQ(log.loadedBanks[0], dir + "assets/media/Master Bank.bank");
    EXPECT_EQ(log.loadedBanks[1], dir + "assets/media/Master Bank.strings.bank");
    EXPECT_EQ(log.maxChannels, 32);
#ifdef NDEBUG
    // The expected flags follow NDEBUG in this test's own build, so the test and the sound code
    // must be compiled with the same setting.
    EXPECT_EQ(log.studioFlags, 0u);
#else
    EXPECT_EQ(log.studioFlags, static_cast<unsigned>(FMOD_STUDIO_INIT_LIVEUPDATE));
#endif
    EXPECT_TRUE(log.hasCall("create 0x10606"));
}

TEST_F(SoundMgrTest, RepeatedMusicKeepsOneInstanceUntilStopped)
{
    initSound();
    SoundMgr::playFmodMusic("BMG/BGM_menu");
    SoundMgr::playFmodMusic("BMG/BGM_menu");
    EXPECT_EQ(count("event:/BMG/BGM_menu"), 1u);
    EXPECT_EQ(SoundMgr::sCurrMusicFile, "event:/BMG/BGM_menu");

    SoundMgr::playFmodMusic("BMG/BGM_game_01"); // replaces the menu music
    // Starting a different track stops the old one with a fade and releases it, so the replaced
    // instance does not leak.
    auto menu = fmodstub::log().instancesOf("event:/BMG/BGM_menu");
    EXPECT_TRUE(menu[0]->stopped && menu[0]->fadeOut && menu[0]->released);

    SoundMgr::stopFmodMusic();
    EXPECT_TRUE(SoundMgr::sCurrMusicFile.empty());
    EXPECT_TRUE(fmodstub::log().instancesOf("event:/BMG/BGM_game_01")[0]->stopped);
    SoundMgr::playFmodMusic("BMG/BGM_menu");
    // Stopping cleared the remembered name, so the same track is no longer a repeat and gets a
    // second instance.
    EXPECT_EQ(count("event:/BMG/BGM_menu"), 2u);

    // Foreground music restarts even when it is the same.
    SoundMgr::playFmodForegroundMusic("FG/wind");
    SoundMgr::playFmodForegroundMusic("FG/wind");
    EXPECT_EQ(count("event:/FG/wind"), 2u);
}

TEST_F(SoundMgrTest, StoredEffectMuteSilencesEffectsAndForegroundMusicOnly)
{
    // Stored before initSound(), which carries the flag into SoundMgr; SetUp() has just set the
    // static to false.
    engine::UserDefault::getInstance()->setBoolForKey("key-effect-muted", true);
    engine::UserDefault::getInstance()->flush();
    initSound();
    EXPECT_TRUE(SoundMgr::isEffectMute());
    SoundMgr::playFmodEffect("sfx/hit_01");
    SoundMgr::playEffectFile("sound/hit_01.ogg");
    SoundMgr::playFmodForegroundMusic("FG/wind");
    // Music obeys its own switch, so this is the one call of the four that creates an instance.
    SoundMgr::playFmodMusic("BMG/BGM_menu");
    EXPECT_EQ(count("event:/sfx/hit_01"), 0u);
    EXPECT_EQ(count("event:/FG/wind"), 0u);
    EXPECT_EQ(count("event:/BMG/BGM_menu"), 1u);
}

TEST_F(SoundMgrTest, MuteSwitchesStopTheirMusicAndPersist)
{
    initSound();
    SoundMgr::playFmodForegroundMusic("FG/wind");
    SoundMgr::setEffectMute(true);
    // Muting effects also clears the foreground name, because foreground music belongs to the
    // effect switch.
    EXPECT_TRUE(SoundMgr::sCurrForegroundMusicFile.empty());
    EXPECT_TRUE(fmodstub::log().instancesOf("event:/FG/wind")[0]->stopped);

    SoundMgr::playFmodMusic("BMG/BGM_menu");
    SoundMgr::setMusicMute(true);
    EXPECT_TRUE(SoundMgr::sCurrMusicFile.empty());
    // The current name is empty here, so it is the mute, not the repeat check, that keeps the
    // count at 1.
    SoundMgr::playFmodMusic("BMG/BGM_menu");
    EXPECT_EQ(count("event:/BMG/BGM_menu"), 1u);
    SoundMgr::setMusicMute(false); // un-muting starts nothing
    EXPECT_EQ(count("event:/BMG/BGM_menu"), 1u);

    // Forces the values to be read back from storage. Each default below is the opposite of the
    // expected answer, so a key that was never stored would fail the check.
    engine::UserDefault::destroyInstance();
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("key-effect-muted", false));
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("key-music-muted", true));

    // The all-sound switch mutes the master group and is not stored.
    SoundMgr::setMute(true);
    EXPECT_TRUE(FMODAudioEngine::isMute());
    SoundMgr::playFmodEffect("sfx/boom");
    SoundMgr::playFmodMusic("BMG/BGM_game_01");
    EXPECT_EQ(count("event:/sfx/boom"), 0u);
    EXPECT_EQ(count("event:/BMG/BGM_game_01"), 0u);
    SoundMgr::setMute(false);
    EXPECT_FALSE(FMODAudioEngine::isMute());
}

TEST_F(SoundMgrTest, StoredVolumesOutsideTheRangeReadAsFull)
{
    // Values outside 0 to 1 are not clamped to the nearer end: -0.2 reads as 1.0, not 0. Both ends
    // are valid, so a stored 0.0 stays silent instead of turning into full volume.
    const struct {
        float stored;
        float read;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 1.0f}, {0.25f, 0.25f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SoundMgr::setBackgroundMusicVolume(c.stored);
        SoundMgr::setEffectsVolume(c.stored);
        SoundMgr::saveMusicVolume();
        SoundMgr::saveEffectVolume();
        engine::UserDefault::destroyInstance();
        // Overwrites the music volume in memory without saving it, so the value read after
        // initSound() can only come from storage. For 0.25 the memory goes 0.25, -5, then 0.25
        // again.
        SoundMgr::setBackgroundMusicVolume(-5.0f);
        initSound();
        EXPECT_EQ(SoundMgr::getBackgroundMusicVolume(), c.read);
        EXPECT_EQ(SoundMgr::getEffectsVolume(), c.read);
    }
}

TEST_F(SoundMgrTest, EffectFilesPlayTheirBaseNameBelowSfx)
{
    initSound();
    // The directory and the extension are both dropped. In "dir.v2/c" the only dot belongs to the
    // directory, so cutting at the last dot without regard to the slash would lose the name "c".
    const struct {
        const char* file;
        const char* event;
    } cases[] = {
        {"sound/hit_01.ogg", "event:/sfx/hit_01"},
        {"boom.wav", "event:/sfx/boom"},
        {"sfx/boom", "event:/sfx/boom"},
        {"dir.v2/c", "event:/sfx/c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Two rows share the boom event, so each row is checked against the count just before its
        // call: boom goes from 0 to 1, then from 1 to 2.
        size_t before = count(c.event);
        SoundMgr::playEffectFile(c.file);
        ASSERT_EQ(count(c.event), before + 1);
        auto rec = fmodstub::log().instancesOf(c.event).back();
        EXPECT_EQ(rec->starts, 1);
        EXPECT_TRUE(rec->released); // one-shot
    }
}

TEST_F(SoundMgrTest, UnknownEventsAndOldCallsPlayNothing)
{
    initSound();
    SoundMgr::playFmodEffect("sfx/none");
    SoundMgr::playFmodMusic("BMG/none");
    SoundMgr::playFmodForegroundMusic("FG/none");
    SoundMgr::playEffect(SoundMgr::EFFECT_NONE);
    SoundMgr::playEffect("sfx/boom");
    SoundMgr::playMusic(SoundMgr::MUSIC_NONE);
    SoundMgr::playMusicFile("music/x.mp3");
    FMODAudioEngine::setBackgroundMusicParam("boss", 1.0f);
    EXPECT_TRUE(fmodstub::log().instances.empty());
    EXPECT_EQ(SoundMgr::sCurrMusicFile, "event:/BMG/none"); // remembered, though nothing plays
    // A name is remembered although no instance exists, so stopping has to cope with having
    // nothing to stop.
    SoundMgr::stopFmodMusic();
    SoundMgr::stopFmodForegroundMusic();
}

TEST_F(SoundMgrTest, SuspendResumeAndUpdateReachTheSystem)
{
    initSound();
    SoundMgr::suspend();
    SoundMgr::resume();
    SoundMgr::getInstace()->update(1.0f / 60);
    EXPECT_EQ(fmodstub::log().suspends, 1);
    EXPECT_EQ(fmodstub::log().resumes, 1);
    EXPECT_EQ(fmodstub::log().updates, 1);
    // init() scheduled the update on the director's scheduler: one per frame,
    // however often init() ran.
    initSound();
    engine::Director::getInstance()->stepFrame(1.0f / 60);
    engine::Director::getInstance()->stepFrame(1.0f / 60);
    // One direct update() plus two frames makes 3; a second scheduling by the repeated init()
    // would give 5.
    EXPECT_EQ(fmodstub::log().updates, 3);
    FMODAudioEngine::setVolume(0.5f);
    EXPECT_EQ(FMODAudioEngine::getVolume(), 0.5f);
}

} // namespace
