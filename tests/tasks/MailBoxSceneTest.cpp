// The mailbox against the local game server: the rows of mail not yet taken,
// reading at once, the detail dialog with its items, and taking them.
#include <gtest/gtest.h>

#include "System/Screens/MailBoxScene.h"
#include "System/UI/RedDotElement.h"
#include "TasksFixture.h"

namespace {

// Unread with two items, done, read without items.
const char* const kMails = "mail { mailid: 1 state: 0 sender: 'GM' content: 'hello' deadline: 0 "
                           "prop { propid: 'gold' propNum: 10 } prop { propid: 'diamond' propNum: 2 } } "
                           "mail { mailid: 2 state: 2 sender: 'GM' content: 'old' deadline: 0 } "
                           "mail { mailid: 3 state: 1 sender: 'Ann' content: 'hi' deadline: 0 }";

// Opens the mailbox on kMails, whose second mail is done and has no row, so rows 0 and 1 stand for
// mails 1 and 3. The tests tap rows, look up the detail dialog in the world, and compare the
// widgets with the requests for reading (60021) and taking (60022).
class MailBoxSceneTest : public TasksTest {
protected:
    // Waits for rows rather than for the mails, because the tests index the rows right after it
    // returns. Null when the screen could not be made.
    MailBoxScene* open()
    {
        answer(60020, kMails);
        auto* s = screen<MailBoxScene>("scenes2/mailBoxScene");
        if (!s) return nullptr;
        EXPECT_TRUE(until([&] { return rowCount(s, "listview_mail") > 0; }));
        return s;
    }
    // Searches the world on each call, so the result turns null once the dialog has closed. Ask
    // again after a step that may close it instead of keeping the pointer.
    MailBoxDetail* detail() const
    {
        std::vector<BaseElement*> open = inWorld(MailBoxDetail::kDataName);
        return open.empty() ? nullptr : dynamic_cast<MailBoxDetail*>(open.back());
    }
    // A row without a dot and a row with an unlit one both give false.
    static bool lit(MailBoxScene* s, int row)
    {
        RedDotElement* dot = RedDotElement::findOn(rowWidget(s, "listview_mail", row, "btn_mailbox"));
        return dot && dot->isLit();
    }
};

TEST_F(MailBoxSceneTest, DoneMailHasNoRowAndEachRowOpensItsOwnMail)
{
    MailBoxScene* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(rowCount(s, "listview_mail"), 2);
    EXPECT_EQ(textOf(rowWidget(s, "listview_mail", 1, "text_mail_title")), "hi");
    // This mail's deadline is 0, which shows as zero seconds left.
    EXPECT_EQ(textOf(rowWidget(s, "listview_mail", 1, "text_mail_time")), "0秒后失效");
    EXPECT_TRUE(rowWidget(s, "listview_mail", 0, "image_status_unread")->isVisible());
    EXPECT_TRUE(rowWidget(s, "listview_mail", 1, "image_status_read")->isVisible());
    EXPECT_TRUE(lit(s, 0));
    EXPECT_FALSE(lit(s, 1));

    // The second row is the third mail: already read, so nothing is sent.
    tap(rowWidget(s, "listview_mail", 1, "btn_mailbox"));
    ASSERT_NE(detail(), nullptr);
    // Using the row number as an index into the reply would open mail 2 here, so this pins the
    // link between row and mail.
    EXPECT_EQ(detail()->getMail()->mailid, 3);
    // Mail 3 carries no props, so there is nothing to take.
    EXPECT_FALSE(enabled(detail(), "panel_reward"));
    EXPECT_EQ(text(detail(), "text_mail_sender"), "Ann");
    // A request that must not happen cannot be waited for, so the network is pumped for a while
    // before the count is checked.
    nettest::pumpFor(30);
    EXPECT_EQ(sent(60021), 0);
}

TEST_F(MailBoxSceneTest, AnUnreadMailReadsAtOnceAndItsItemsFitTheList)
{
    MailBoxScene* s = open();
    ASSERT_NE(s, nullptr);
    tap(rowWidget(s, "listview_mail", 0, "btn_mailbox"));
    // Read before the server answers.
    EXPECT_EQ(s->getMails()[0]->state, 1);
    EXPECT_TRUE(rowWidget(s, "listview_mail", 0, "image_status_read")->isVisible());
    // The read request still goes out, but the state and the mark above changed without waiting
    // for it.
    ASSERT_TRUE(until([&] { return sent(60021) == 1; }));
    EXPECT_EQ(lastRequest(60021), "mailid: 1");
    MailBoxDetail* d = detail();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(enabled(d, "panel_reward"));
    engine::ui::ListView* items = listOf(d, "listview_reward");
    ASSERT_EQ(items->getItemCount(), 2);
    // Two rows of 100 and one margin of 10.
    EXPECT_FLOAT_EQ(items->getSize().width, 210.0f);
    // Item 1 is the second prop of the mail, so the list keeps the order of the reply.
    EXPECT_EQ(textOf(items->getItem(1)->findWidgetByName("text_props_name")), ItemsModel::getDisplayName("diamond"));
}

TEST_F(MailBoxSceneTest, TakingTheItemsClosesTheDialogAfterTheRewardAndDropsTheRow)
{
    MailBoxScene* s = open();
    ASSERT_NE(s, nullptr);
    tap(rowWidget(s, "listview_mail", 0, "btn_mailbox"));
    ASSERT_NE(detail(), nullptr);
    // Scripted before the click that sends the request, so the answer is ready when it arrives.
    answerWithItems(60022, "", {{"gold", 10}, {"diamond", 2}});
    click(detail(), "btn_accept");
    ASSERT_TRUE(until([&] { return rewardDialog() != nullptr; }));
    EXPECT_EQ(lastRequest(60022), "mailid: 1");
    EXPECT_NE(detail(), nullptr) << "the dialog waits for the reward";
    // The row stays as well: the reply alone changes neither the dialog nor the list.
    EXPECT_EQ(rowCount(s, "listview_mail"), 2);
    // Triggering the reward dialog is what lets the mail dialog close and the row go, within the
    // two frames that follow.
    rewardDialog()->trigger();
    frames(2);
    EXPECT_EQ(detail(), nullptr);
    ASSERT_EQ(rowCount(s, "listview_mail"), 1);
    // Mail 3 has moved up from row 1 to row 0.
    EXPECT_EQ(textOf(rowWidget(s, "listview_mail", 0, "text_mail_title")), "hi");
}

TEST_F(MailBoxSceneTest, AFailedTakeLeavesTheDialogAndTheMail)
{
    MailBoxScene* s = open();
    ASSERT_NE(s, nullptr);
    tap(rowWidget(s, "listview_mail", 0, "btn_mailbox"));
    server.script(60022, peers::Answer::error(1, "busy"));
    click(detail(), "btn_accept");
    // The tip shows that the refusal has reached the client; before that, an open dialog would
    // prove nothing.
    ASSERT_TRUE(until([&] { return !serverTips.empty(); }));
    // Gives a wrongly started close time to take effect, so that the checks below would notice it.
    frames(2);
    EXPECT_NE(detail(), nullptr);
    EXPECT_EQ(rowCount(s, "listview_mail"), 2);
}

} // namespace
