// The gift-code dialog against the local game server and the Java side's
// clipboard: blank codes refused locally, codes sent trimmed, the dialog gone
// on success and kept on a refusal, pasted codes trimmed and cut.
#include <gtest/gtest.h>

#include "Base/App/ThreadMgr.h"
#include "Base/Element/Kinds/TextInputElement.h"
#include "RolesFixture.h"
#include "System/Model/ItemsModel.h"
#include "System/Network/protobuf/RoleMessage.pb.h"
#include "System/Operation/CDevInfo.h"
#include "System/UI/ExchangeDialog.h"
#include "engine/ui/Text.h"
#include "platform/jni/JavaSide.h"
#include "platform/jni/JniHelper.h"

namespace {

class ExchangeDialogTest : public RolesTest {
protected:
    void SetUp() override
    {
        items_model.getItemsChanged(); // made on first use, before the live Refs are counted
        RolesTest::SetUp();
        javaside::reset();
        JniHelper::setJavaVM(javaside::vm());
    }
    void TearDown() override
    {
        for (jstring s : m_strings) javaside::env()->DeleteLocalRef(s);
        JniHelper::setJavaVM(nullptr);
        javaside::reset();
        RolesTest::TearDown();
    }
    ExchangeDialog* open() { return screen<ExchangeDialog>("uic/exchangeDialog"); }
    // The Java side answers the clipboard request.
    void clipboard(const std::string& text)
    {
        m_strings.push_back(javaside::env()->NewStringUTF(text.c_str()));
        Java_com_tvx_vireth2_DevInfo_nativeClipboardCallback(javaside::env(), nullptr, m_strings.back());
        // The answer is a game-thread task: run the queue up to a marker after it
        // (a fixed few milliseconds are not enough on a loaded machine).
        bool reached = false;
        ThreadMgr::getInstance()->runOnGameThread([&reached] { reached = true; }, -1);
        ASSERT_TRUE(nettest::pumpUntil([&reached] { return reached; }));
    }
    std::string sentCode() const
    {
        userdata::CDKeyRequest req;
        req.ParsePartialFromString(server.frames().back().envelope.messagedata());
        return req.cdkey();
    }
    std::vector<jstring> m_strings;
};

TEST_F(ExchangeDialogTest, RedeemsTrimmedCodesAndClosesOnSuccess)
{
    ExchangeDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    dialog->getEditCode()->setText("  \t ");
    click(dialog, "btn_confirm");
    nettest::pumpFor(20);
    EXPECT_EQ(sent(60050), 0);
    EXPECT_EQ(inWorld("uic2/tip").size(), 1u);

    // A refusal leaves the dialog open with the code; the connection shows the server's text.
    server.script(60050, peers::Answer::error(2001, "兑换码无效"));
    dialog->getEditCode()->setText(" VIP-2026 \n");
    click(dialog, "btn_confirm");
    ASSERT_TRUE(until([&] { return !serverTips.empty(); }));
    EXPECT_EQ(sentCode(), "VIP-2026");
    EXPECT_EQ(serverTips.back(), "兑换码无效");
    EXPECT_EQ(inWorld("uic/exchangeDialog").size(), 1u);
    EXPECT_EQ(dialog->getEditCode()->getText(), " VIP-2026 \n");

    server.script(60050, peers::Answer::successNoData());
    click(dialog, "btn_confirm");
    ASSERT_TRUE(until([&] { return inWorld("uic/exchangeDialog").empty(); }));
    EXPECT_EQ(sent(60050), 2);
    // Nothing changed, so no reward dialog opens.
    EXPECT_TRUE(inWorld("uic/rewardDialog").empty());
}

TEST_F(ExchangeDialogTest, PastedCodesAreTrimmedAndCut)
{
    struct Row {
        const char* clip;
        const char* shown;
    };
    ExchangeDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    for (const Row& row : {Row{"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"}, Row{"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
                           Row{"  code-1\r\n", "code-1"}, Row{"", ""}, Row{"礼包码礼包码礼", "礼包码礼包"},
                           Row{"a礼包码礼包码", "a礼包码礼"}}) {
        dialog->getEditCode()->setText("typed");
        click(dialog, "btn_paste");
        clipboard(row.clip);
        EXPECT_EQ(dialog->getEditCode()->getText(), row.shown) << row.clip;
    }
    EXPECT_EQ(javaside::callsOf("getTextFromClipboard").size(), 6u);
    // An answer after the dialog left reaches nothing.
    click(dialog, "btn_paste");
    dialog->RemoveSelf();
    frames(1);
    clipboard("LATE");
    // Other buttons do nothing.
    ExchangeDialog* again = open();
    ASSERT_NE(again, nullptr);
    again->onClicked("btn_other");
    nettest::pumpFor(10);
    EXPECT_EQ(sent(60050), 0);
}

} // namespace
