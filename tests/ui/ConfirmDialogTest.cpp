// The confirmation dialog: its layouts by type, the three confirm operations
// of the screen element, its commands and its "AutoClose" condition as the
// pack's dialogs use them.
#include <gtest/gtest.h>

#include "Base/Element/Kinds/RichTextElement.h"
#include "System/UI/ConfirmDialog.h"
#include "support/UIFixture.h"

namespace {

// Drives confirmation dialogs by clicking their buttons and stepping frames, then checks which
// callbacks ran and whether the dialog still stands in the world. press() steps frames before and
// after its click, since the button watchers start late and closing takes time; open() then looks
// the dialog up by data name. The trigger test calls trigger() and cancel() directly, so it pins
// the choice of callback apart from touch handling. Callbacks capture the test's locals by
// reference, so none may run after the test body ends.
class ConfirmDialogTest : public UITest {
protected:
    // Presses a button of the dialog and lets its scripts and closing run.
    void press(ConfirmDialog* dialog, const std::string& button)
    {
        frames(2); // the dialog's button watchers start
        click(dialog, button);
        frames(30);
    }
    bool open(const char* cname) const { return !inWorld(cname).empty(); }
};

TEST_F(ConfirmDialogTest, ConfirmOneCallsItsOkOnceAndCloses)
{
    int ok = 0;
    ConfirmDialog* dialog = UIElement::confirmOne("<color=#FF0000FF>注意<>", [&] { ++ok; });
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 10);
    EXPECT_EQ(dialog->getPosition(), engine::Vec2(240, 400));
    auto* rich = dynamic_cast<RichTextElement*>(dialog->getRichTextMessage());
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->getMarkup(), "<color=#FF0000FF>注意<>");
    frames(20); // the opening
    press(dialog, "btn_ok");
    EXPECT_EQ(ok, 1);
    EXPECT_FALSE(open("uic/confirmDialogOne"));
}

TEST_F(ConfirmDialogTest, ConfirmLeavesClosingToItsOkAndConfirmAutoClosesItself)
{
    // Stays null until OK is pressed, so the check below proves that the callback ran and that it
    // was handed this very dialog.
    ConfirmDialog* received = nullptr;
    ConfirmDialog* dialog = UIElement::confirm(
        "?", [&](ConfirmDialog* d) { received = d; }, nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isAutoClose());
    press(dialog, "btn_ok");
    EXPECT_EQ(received, dialog);
    EXPECT_TRUE(open("uic/confirmDialogTwo"));
    // The callback did not close the dialog, so the test must. A dialog left here would make the
    // later open() checks on the same data name find the wrong one.
    dialog->close();
    frames(30);
    EXPECT_FALSE(open("uic/confirmDialogTwo"));

    int ok = 0, cancelled = 0;
    dialog = UIElement::confirmAuto(
        "?", [&] { ++ok; }, [&] { ++cancelled; });
    press(dialog, "btn_cancel");
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(open("uic/confirmDialogTwo"));
    dialog = UIElement::confirmAuto(
        "?", [&] { ++ok; }, [&] { ++cancelled; });
    press(dialog, "btn_ok");
    EXPECT_EQ(ok, 1);
    EXPECT_FALSE(open("uic/confirmDialogTwo"));
}

TEST_F(ConfirmDialogTest, TriggerPrefersThePlainOkAndEmptyCallbacksDoNothing)
{
    ConfirmDialog* dialog = ConfirmDialog::createDialog(ConfirmDialog::TWO, "");
    std::vector<std::string> calls;
    // With no callback set, trigger() and cancel() must both return without effect; calls is still
    // empty afterwards.
    dialog->trigger();
    dialog->cancel();
    dialog->setOkWithDialogFunc([&](ConfirmDialog*) { calls.push_back("with dialog"); });
    dialog->trigger();
    // The callback that takes the dialog stays set, so the next trigger has both to choose from.
    // It adds "plain" alone: three triggers and one cancel give two entries in all.
    dialog->setOkFunc([&] { calls.push_back("plain"); });
    dialog->trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"with dialog", "plain"}));
    ASSERT_NE(command(dialog, "trigger", {}), nullptr);
    ASSERT_NE(command(dialog, "cancel", {}), nullptr);
    EXPECT_TRUE(dialog->checkCondition("AutoClose", {}));
    dialog->setAutoClose(false);
    EXPECT_FALSE(dialog->checkCondition("AutoClose", {}));
}

TEST_F(ConfirmDialogTest, CreateDialogNamesTypesInstancesAndRefusesWhatItCannotDrive)
{
    ConfirmDialog* named = ConfirmDialog::createDialog(ConfirmDialog::ONE, "exit_dialog");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(world->findElementByIName("exit_dialog"), named);
    // 7 is not a dialog type, and the result is null rather than a fallback layout.
    EXPECT_EQ(ConfirmDialog::createDialog(7, ""), nullptr);
    EXPECT_STREQ(ConfirmDialog::dialogDataName(3), "uic/guideDialogGoHome");
    // Data of another class builds no dialog and leaves nothing behind.
    EXPECT_EQ(ConfirmDialog::createDialog(std::string("uitest/notADialog"), ""), nullptr);
    frames(1);
    EXPECT_TRUE(inWorld("uitest/notADialog").empty());

    // An empty scene replaces the one that held the world. The static creators then return null,
    // so callers must check the result before using it.
    director()->replaceScene(engine::Scene::create());
    frames(2);
    EXPECT_EQ(UIElement::confirmOne("x", nullptr), nullptr);
    EXPECT_EQ(UIElement::confirm("x", nullptr, nullptr), nullptr);
}

} // namespace
