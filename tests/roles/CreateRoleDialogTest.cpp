// The role-creation dialog against the local game server: the proposed
// nickname, the head choice, local and server refusals, and success.
#include <gtest/gtest.h>

#include "Base/Element/Kinds/TextInputElement.h"
#include "RolesFixture.h"
#include "System/Network/protobuf/RoleMessage.pb.h"
#include "System/UI/CreateRoleDialog.h"
#include "System/UI/RoleIcon.h"
#include "System/UI/ScreenSetup.h"
#include "Base/App/ThreadMgr.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

// Drives the dialog through clicks, typed text and direct handler calls, then compares its
// widgets, the requests the server received and the stored player data. A test prepares the
// server's answer before the step that triggers the request: command 10018 proposes a nickname and
// 10001 creates the role. Replies arrive while frames are pumped, so checks on a reply wait with
// until(), and checks that nothing was sent pump for a short while before counting. Request counts
// add up over a test, which is why a loop compares differences.
class CreateRoleDialogTest : public RolesTest {
protected:
    void nickName(const std::string& name)
    {
        userdata::NickNameResponse reply;
        reply.set_nickname(name);
        answer(10018, reply);
    }
    void createReply(int result, const std::string& error = "")
    {
        userdata::RoleCreateResponse reply;
        // Result 0 is success and 1 a refusal in these tests. The error field stays unset when no
        // text is given, so a success reply carries no message at all.
        reply.set_result(result);
        if (!error.empty()) reply.set_error(error);
        answer(10001, reply);
    }
    static std::string input(CreateRoleDialog* d) { return d->getEditRole() ? d->getEditRole()->getText() : "<none>"; }
    static std::string line(CreateRoleDialog* d)
    {
        auto* label = dynamic_cast<engine::ui::Text*>(d->getNameUnuse());
        return label ? label->getStringValue() : "<none>";
    }
    // The icons of the head list, by entry.
    static std::vector<RoleIcon*> icons(CreateRoleDialog* d)
    {
        std::vector<RoleIcon*> found;
        for (engine::ui::Widget* item : d->getRoleList()->getItems()) {
            engine::ui::Widget* panel = engine::ui::Widget::seekWidgetByName(item, "panel_role_icon");
            // The icon is a direct child of the panel; children of other types fail the cast and
            // are skipped.
            for (engine::Node* child : panel->getChildren())
                if (auto* icon = dynamic_cast<RoleIcon*>(child)) found.push_back(icon);
        }
        return found;
    }
    static bool highlighted(RoleIcon* icon) { return icon->findWidgetByName("image_highlight")->isVisible(); }
    static void touchHead(CreateRoleDialog* d, int index, engine::ui::TouchEventType type)
    {
        // The handler is called with the panel itself as the touched widget, so no hit test or
        // screen position is involved. The index counts from 0 while the selected head counts from
        // 1: touching index 1 selects head 2.
        engine::ui::Widget* panel =
            engine::ui::Widget::seekWidgetByName(d->getRoleList()->getItem(index), "panel_role_icon");
        d->onRoleClicked(panel, type);
    }

    // Raised by the completion callbacks. GoogleTest builds a new fixture for each test, so it
    // starts from 0 every time.
    int completions = 0;
};

TEST_F(CreateRoleDialogTest, ProposedNames)
{
    struct Row {
        const char* given;
        const char* shown;
        int asked;
    };
    // Both "null" and an empty name make the dialog ask for a name. A given name is cut to 10
    // bytes at a character boundary: 12 letters become 10, and four Chinese characters of 3 bytes
    // (12 bytes) become three (9 bytes), since a fourth would not fit. The server's 27-byte name
    // is shown whole, so the cut does not apply to it.
    for (const Row& row :
         {Row{"null", "随机的名字很长很长", 1}, Row{"", "随机的名字很长很长", 1}, Row{"abcdefghijkl", "abcdefghij", 0},
          Row{"abcdefghij", "abcdefghij", 0}, Row{"小飞机飞", "小飞机", 0}}) {
        // Prepared for the rows that must not ask as well, so that a needless request would get a
        // usable answer and replace the shown name.
        nickName("随机的名字很长很长");
        const int before = sent(10018);
        CreateRoleDialog* dialog = CreateRoleDialog::showDialog(row.given, [] {});
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getPosition(), engine::Vec2(240, 400));
        if (row.asked) {
            // No frame has run since the dialog was made, so the reply cannot have been handled
            // yet.
            EXPECT_EQ(input(dialog), "") << "unchanged until the reply";
            ASSERT_TRUE(until([&] { return input(dialog) == row.shown; })) << row.given;
        } else {
            EXPECT_EQ(input(dialog), row.shown) << row.given;
            // There is no event to wait for when nothing should be sent; the pause gives an
            // unwanted request time to reach the server before the count.
            nettest::pumpFor(20);
        }
        EXPECT_EQ(sent(10018) - before, row.asked) << row.given;
        // The dialog goes before the next row opens its own, so a row reads one dialog's input.
        dialog->RemoveSelf();
        frames(1);
    }
}

TEST_F(CreateRoleDialogTest, HeadChoiceAndCreation)
{
    CreateRoleDialog* dialog = CreateRoleDialog::showDialog("pilot", [this] { ++completions; });
    ASSERT_NE(dialog, nullptr);
    // With a name given and no touch yet, the first head is the default choice. Its icon has the
    // background on and the level badge off.
    std::vector<RoleIcon*> heads = icons(dialog);
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_TRUE(highlighted(heads[0]));
    EXPECT_FALSE(highlighted(heads[1]));
    EXPECT_TRUE(heads[0]->findWidgetByName("image_bg")->isEnabled());
    EXPECT_FALSE(heads[0]->findWidgetByName("panel_role_level")->isEnabled());

    // Only the end of a touch counts; the highlighted head does nothing.
    touchHead(dialog, 1, engine::ui::TouchEventType::Began);
    EXPECT_EQ(dialog->getSelectedHead(), 1);
    touchHead(dialog, 0, engine::ui::TouchEventType::Ended);
    EXPECT_EQ(dialog->getSelectedHead(), 1);
    touchHead(dialog, 1, engine::ui::TouchEventType::Ended);
    EXPECT_EQ(dialog->getSelectedHead(), 2);
    // The icons are looked up again instead of reusing the earlier pointers, so the test does not
    // depend on the list keeping its items after a choice.
    heads = icons(dialog);
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_FALSE(highlighted(heads[0]));
    EXPECT_TRUE(highlighted(heads[1]));

    // A blank name is refused locally.
    dialog->getEditRole()->setText(" \t ");
    // Space, tab, space trims to nothing, so the click ends in the local message and no creation
    // request.
    click(dialog, "btn_confirm");
    EXPECT_EQ(line(dialog), "角色名不能为空");
    EXPECT_TRUE(dialog->getNameUnuse()->isVisible());
    nettest::pumpFor(20);
    EXPECT_EQ(sent(10001), 0);

    // A refusal shows under the input; a new random name empties the line but leaves it shown.
    createReply(1, "名字已被使用");
    // The name is trimmed for the request: "  ace " goes out as "ace", as the parsed message shows
    // below.
    dialog->getEditRole()->setText("  ace ");
    click(dialog, "btn_confirm");
    ASSERT_TRUE(until([&] { return line(dialog) == "名字已被使用"; }));
    EXPECT_EQ(server.frames().back().envelope.commandid(), 10001);
    userdata::RoleCreateRequest req;
    // The partial parse accepts a message that lacks required fields, so a missing value shows up
    // in the field checks that follow.
    ASSERT_TRUE(req.ParsePartialFromString(server.frames().back().envelope.messagedata()));
    EXPECT_EQ(req.nickname(), "ace");
    EXPECT_EQ(req.headericon(), 2);
    nickName("ace2");
    click(dialog, "btn_get_name");
    ASSERT_TRUE(until([&] { return input(dialog) == "ace2"; }));
    EXPECT_EQ(line(dialog), "");
    EXPECT_TRUE(dialog->getNameUnuse()->isVisible());

    // Success: the dialog is gone before the completion runs.
    createReply(0);
    bool goneFirst = false;
    engine::WeakRef<BaseElement> handle(dialog);
    // The world is searched inside the callback because the order matters: a search after the wait
    // would show that the dialog is gone, but not that it left first. The flag also tells this
    // callback from the one given to showDialog, as both raise the same counter.
    CreateRoleDialog::Completion check = [&] {
        ++completions;
        goneFirst = inWorld("scenes2/createRoleDialog").empty();
    };
    // Replaces the name and the completion on the open dialog. The head chosen by touch is kept,
    // so the stored icon is 2.
    dialog->setData("ace2", check);
    click(dialog, "btn_confirm");
    ASSERT_TRUE(until([&] { return completions == 1; }));
    EXPECT_TRUE(goneFirst);
    EXPECT_EQ(PlayerVarData::getInstance()->nickName.value, "ace2");
    EXPECT_EQ(PlayerVarData::getInstance()->headerIcon.value, 2);
    EXPECT_TRUE(serverTips.empty());
}

TEST_F(CreateRoleDialogTest, WithoutCompletionOrWorld)
{
    // A null completion is allowed; a successful creation still has to close the dialog.
    CreateRoleDialog* dialog = CreateRoleDialog::showDialog("pilot", nullptr);
    ASSERT_NE(dialog, nullptr);
    createReply(0);
    click(dialog, "btn_confirm");
    ASSERT_TRUE(until([&] { return inWorld("scenes2/createRoleDialog").empty(); }));
    // A reply that arrives after the dialog left is dropped.
    nickName("late");
    // The empty name sends a request, and the dialog is removed before a frame can deliver the
    // reply. The earlier "pilot" dialog asked for no name, so the count waited for below is 1.
    dialog = CreateRoleDialog::showDialog("", nullptr);
    ASSERT_NE(dialog, nullptr);
    dialog->RemoveSelf();
    frames(1);
    ASSERT_TRUE(until([&] { return sent(10018) == 1; }));
    // Gives the late reply time to arrive while no dialog is there to take it.
    nettest::pumpFor(30);
    // No world, no dialog.
    world->removeFromParent();
    frames(1);
    EXPECT_EQ(CreateRoleDialog::showDialog("pilot", nullptr), nullptr);
}

TEST_F(CreateRoleDialogTest, AReplyThatDoesNotParseShowsTheFailureTipOnTheScreen)
{
    // The game's own tips: a floating tip element in the running world.
    ScreenSetup::installTips();
    // The code given here comes back in the tip's text as "err:-5".
    server.script(10018, peers::Answer::malformed(-5));
    CreateRoleDialog* dialog = CreateRoleDialog::showDialog("", [] {});
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(until([&] { return !inWorld("uic2/tip").empty(); }));
    auto* label = dynamic_cast<engine::ui::Text*>(inWorld("uic2/tip")[0]->findWidgetByName("Label_msg"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ("err:-5", label->getStringValue());
    // Drawn above the dialog, where the player sees it.
    EXPECT_GT(inWorld("uic2/tip")[0]->getLocalZOrder(), dialog->getLocalZOrder());
    EXPECT_EQ("", input(dialog));
    // The handlers are shared by the whole process, so they are cleared for the tests that run
    // afterwards.
    ThreadMgr::setWaitingTipHandlers(nullptr, nullptr);
}

} // namespace
