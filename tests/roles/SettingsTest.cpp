// The settings dialog: the boxes follow the stored switches (all on at first
// run), each box applies its switch at once, and the texts come from the
// device and the operations SDK.
#include <gtest/gtest.h>

#include "support/ScratchDir.h"
#include "Base/App/CCUserDefaultEx.h"
#include "Base/App/SoundMgr.h"
#include "RolesFixture.h"
#include "System/Operation/TVXOp_Config.h"
#include "System/UI/SettingsElement.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"
#include "platform/jni/JavaSide.h"
#include "platform/jni/JniHelper.h"

namespace {

// Runs the settings dialog against a scratch directory and a scripted Java side, so that each test
// starts with no switch stored by an earlier one and with known device texts. SetUp moves the
// writable path, drops the stores and scripts the answers before a test opens the dialog, because
// the dialog shows these values as soon as it is up. The tests then set a box's state and call
// checkBoxSelected themselves, or click a named button, and read the result back from SoundMgr,
// getPush and the open elements of the world.
class SettingsTest : public RoleScreenTest {
protected:
    void SetUp() override
    {
        RoleScreenTest::SetUp();
        dir = testsupport::makeScratchDir();
        engine::FileUtils::getInstance()->setWritablePath(dir);
        // Comes after the path change, so that no store object made under an earlier path lives on
        // into the test.
        fresh();
        javaside::reset();
        JniHelper::setJavaVM(javaside::vm());
        // Both answers must be in place before a dialog is opened; the first test expects them
        // back in text_version and text_logintype.
        javaside::setAnswer("com/tvx/vireth2/DevInfo", "getAppVerName", javaside::Value::ofString("2.3.1"));
        javaside::setAnswer("com/tvx/operation/OpSDK", "getLoginName", javaside::Value::ofString("微信"));
    }
    void TearDown() override
    {
        // The helper lets go of the VM before the fake Java side behind it is reset, the reverse
        // of the order in SetUp.
        JniHelper::setJavaVM(nullptr);
        javaside::reset();
        // The stores are dropped while their directory still exists; the tree goes afterwards.
        fresh();
        testsupport::removeTree(dir);
        RoleScreenTest::TearDown();
    }
    // Nothing stored, nothing playing.
    static void fresh()
    {
        CCUserDefaultEx::purgeSharedUserDefault();
        engine::UserDefault::destroyInstance();
        // The mute flags and the current track are statics and outlive both the dialog and the
        // test, so dropping the stores alone would not clear them.
        SoundMgr::sMute = SoundMgr::sMusicMute = SoundMgr::sEffectMute = false;
        SoundMgr::sCurrMusicFile.clear();
    }
    static std::string text(BaseElement* e, const char* name)
    {
        auto* label = dynamic_cast<engine::ui::Text*>(e->findWidgetByName(name));
        return label ? label->getStringValue() : "<none>";
    }
    std::string dir;
};

TEST_F(SettingsTest, FirstRunShowsEverythingOnAndTheTexts)
{
    auto* settings = screen<SettingsElement>("uic/settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->getMusicBox()->getSelectedState());
    EXPECT_TRUE(settings->getEffectBox()->getSelectedState());
    EXPECT_TRUE(settings->getPushBox()->getSelectedState());
    EXPECT_EQ(settings->getMusicBox()->getTag(), 1);
    EXPECT_EQ(settings->getEffectBox()->getTag(), 2);
    EXPECT_EQ(settings->getPushBox()->getTag(), 3);
    // The about panel takes no touch but stays drawn with its texts.
    EXPECT_FALSE(settings->findWidgetByName("panel_about")->isTouchEnabled());
    EXPECT_TRUE(settings->findWidgetByName("panel_about")->isEnabled());
    EXPECT_TRUE(settings->findWidgetByName("panel_about")->isVisible());
    EXPECT_EQ(text(settings, "text_version"), "2.3.1");
    EXPECT_EQ(text(settings, "text_logintype"), "微信");
}

TEST_F(SettingsTest, EachBoxAppliesItsSwitch)
{
    // Set before the dialog is made, since the boxes take their first state from the switches. The
    // sound switches are stored the other way round from their boxes: effect mute true shows as an
    // unticked box, while push false is unticked directly.
    SoundMgr::setEffectMute(true);
    SettingsElement::setPush(false);
    auto* settings = screen<SettingsElement>("uic/settings");
    ASSERT_NE(settings, nullptr);
    engine::ui::CheckBox* music = settings->getMusicBox();
    engine::ui::CheckBox* effect = settings->getEffectBox();
    engine::ui::CheckBox* push = settings->getPushBox();
    EXPECT_TRUE(music->getSelectedState());
    EXPECT_FALSE(effect->getSelectedState());
    EXPECT_FALSE(push->getSelectedState());

    // Unticking music mutes it at once; ticking it again restarts the menu music.
    SoundMgr::sCurrMusicFile = "BMG/BGM_game_01";
    // The handler is called directly here, so the box's state has to be set first: that state is
    // what the handler applies.
    music->setSelectedState(false);
    settings->checkBoxSelected(music, engine::ui::CheckBoxEventType::Unselected);
    EXPECT_TRUE(SoundMgr::isMusicMute());
    music->setSelectedState(true);
    settings->checkBoxSelected(music, engine::ui::CheckBoxEventType::Selected);
    EXPECT_FALSE(SoundMgr::isMusicMute());
    // The track was set to the game music above, so finding the menu music here proves that
    // ticking the box started a track and did not just clear the mute.
    EXPECT_EQ(SoundMgr::sCurrMusicFile, "event:/BMG/BGM_menu");

    effect->setSelectedState(true);
    settings->checkBoxSelected(effect, engine::ui::CheckBoxEventType::Selected);
    EXPECT_FALSE(SoundMgr::isEffectMute());

    push->setSelectedState(true);
    settings->checkBoxSelected(push, engine::ui::CheckBoxEventType::Selected);
    EXPECT_TRUE(SettingsElement::getPush());
    // The event does not matter, only the box's state; other senders do nothing.
    push->setSelectedState(false);
    settings->checkBoxSelected(push, engine::ui::CheckBoxEventType::Selected);
    EXPECT_FALSE(SettingsElement::getPush());
    settings->checkBoxSelected(nullptr, engine::ui::CheckBoxEventType::Selected);
    settings->checkBoxSelected(settings->findWidgetByName("panel_about"), engine::ui::CheckBoxEventType::Selected);
    EXPECT_FALSE(SettingsElement::getPush());

    // The switches persist for the next dialog.
    settings->RemoveSelf();
    // Lets a frame pass after the removal before the same layout is opened again.
    frames(1);
    // The new dialog has to show the last applied values: music and effects were last switched on,
    // push last off.
    auto* again = screen<SettingsElement>("uic/settings");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->getMusicBox()->getSelectedState());
    EXPECT_TRUE(again->getEffectBox()->getSelectedState());
    EXPECT_FALSE(again->getPushBox()->getSelectedState());
}

TEST_F(SettingsTest, TheDialogClosesByItsButtonOrTheBackKeyAndOpensTheGiftCode)
{
    const struct {
        const char* way;
        bool back;
    } cases[] = {{"close button", false}, {"back key", true}};
    for (const auto& c : cases) {
        auto* settings = screen<SettingsElement>("uic/settings");
        ASSERT_NE(settings, nullptr);
        // The dialog gets two frames to settle before the input, and two more before the world is
        // searched for it.
        frames(2);
        if (c.back)
            EXPECT_TRUE(settings->handleKeyBackClicked()); // as the world asks its dialogs
        else
            click(settings, "btn_close");
        frames(2);
        EXPECT_TRUE(inWorld("uic/settings").empty()) << c.way;
    }
    auto* settings = screen<SettingsElement>("uic/settings");
    ASSERT_NE(settings, nullptr);
    frames(2);
    click(settings, "btn_exchange");
    frames(2);
    EXPECT_EQ(1u, inWorld("uic/exchangeDialog").size());
}

} // namespace
