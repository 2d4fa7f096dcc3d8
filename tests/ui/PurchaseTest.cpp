// The in-game purchase against the local game server and the Java side's
// stand-in: order, payment answer, result queries (at most four, back to
// back), reports of failed and cancelled payments, and what the player sees.
#include <gtest/gtest.h>

#include "Base/App/FileCache.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Element/ElementWorld.h"
#include "Base/Element/UIElement.h"
#include "System/Battle/World.h"
#include "System/GameSetup.h"
#include "System/Operation/TVXOperation.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/ScreenSetup.h"
#include "support/TestScene.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/ui/Text.h"
#include "platform/jni/JavaSide.h"
#include "platform/jni/JniHelper.h"
#include "support/ServiceTestSupport.h"

namespace {

using nettest::pumpUntil;

// Runs whole purchases: scripted server replies on one side, a recorded Java side on the other,
// with the test playing the payment result in between. buy() scripts the order reply, starts the
// charge, pumps until a payment call reaches the Java side, then calls the native callback with a
// result code. Replies to the later commands must be scripted before buy(), because the purchase
// goes on by itself from there. The tests then pump until the outcome shows and compare the
// command ids the server read.
const char* const kOrder = "orderid: 'o1' money: 6 moneyType: 'rmb'";
const char* const kVip = "vipLevel: 1 powerCdTime: 0 powerBoughtTimes: 0 powerBuytimes: 0";

class PurchaseTest : public servicetest::ServiceTest {
protected:
    // Order matters: the Java VM is in place before a purchase can call it, and the old director
    // is destroyed before the test view is set. The hooks are installed before the world is
    // created, and the world joins the scene before the scene runs.
    void SetUp() override
    {
        ServiceTest::SetUp();
        GameSetup::registerElementClasses();
        ScreenSetup::installScreenServices();
        javaside::reset();
        JniHelper::setJavaVM(javaside::vm());
        engine::Director::destroyInstance();
        setTestView();
        World::installElementHooks();
        engine::Scene* scene = engine::Scene::create();
        world = World::create();
        scene->addChild(world);
        runTestScene(scene);
    }
    // The service side goes first, then the cached prototypes, then the director. The Java strings
    // are released through the environment before the VM pointer is cleared.
    void TearDown() override
    {
        ServiceTest::TearDown();
        // The file cache's prototypes and the director go as the app lets them go at exit.
        FileCache::clear();
        engine::Director::destroyInstance();
        resetElementWorldHooks();
        for (jstring s : m_strings) javaside::env()->DeleteLocalRef(s);
        JniHelper::setJavaVM(nullptr);
    }

    // Orders, then answers the payment with `code` and `text` once the order came back.
    void buy(int code, const char* text)
    {
        answer(10100, kOrder);
        UIElement::charge("c6", "60钻石", [this] { ++done; });
        // A count, not a flag, because one test buys several times and earlier payment calls stay
        // on record. Reading it before pumping makes the wait end on this purchase's own call.
        const size_t before = payCalls();
        ASSERT_TRUE(pumpUntil([before] { return payCalls() > before; }));
        // The local reference is kept in the list so that it stays valid for the callback and can
        // be deleted in TearDown().
        m_strings.push_back(javaside::env()->NewStringUTF(text));
        Java_com_tvx_operation_OpSDK_nativePayCallback(javaside::env(), nullptr, code, m_strings.back());
    }
    // Calls of the Java side's payment methods so far.
    static size_t payCalls()
    {
        size_t n = 0;
        for (const javaside::Call& c : javaside::calls())
            if (c.method.find("pay") != std::string::npos) ++n;
        return n;
    }
    // The command ids the server has read, in order.
    std::vector<int> commands() const
    {
        std::vector<int> ids;
        for (const auto& frame : server.frames()) ids.push_back(frame.envelope.commandid());
        return ids;
    }
    std::string shown(const char* cname) const
    {
        for (engine::Node* child : world->getChildren())
            if (auto* e = dynamic_cast<BaseElement*>(child))
                if (e->getCName() == cname) {
                    if (auto* dialog = dynamic_cast<ConfirmDialog*>(e)) return dialog->getMessage();
                    auto* label = dynamic_cast<engine::ui::Text*>(e->findWidgetByName("Label_msg"));
                    return label ? label->getStringValue() : "";
                }
        return "<none>";
    }

    World* world = nullptr;
    int done = 0;

private:
    std::vector<jstring> m_strings;
};

TEST_F(PurchaseTest, APaymentConfirmedByTheServerRefreshesTheVipStateAndCompletes)
{
    answer(10101, "result: 'success'");
    answer(10030, kVip);
    buy(1000, "third-1");
    ASSERT_TRUE(pumpUntil([this] { return done == 1; }));
    // Requests count from 0, so 1 is the query that follows the order. It must carry the order id
    // from the server's reply and the text from the Java callback.
    EXPECT_EQ(request(1), "orderid: \"o1\" thirdOrderid: \"third-1\"");
    EXPECT_EQ(commands(), (std::vector<int>{10100, 10101, 10030}));
}

TEST_F(PurchaseTest, UndecidedAnswersAreQueriedFourTimesThenThePlayerIsTold)
{
    for (int i = 0; i < 4; ++i) answer(10101, "result: 'timeout'");
    buy(1000, "third-2");
    ASSERT_TRUE(pumpUntil([this] { return shown("uic/confirmDialogOne") != "<none>"; }));
    EXPECT_EQ(shown("uic/confirmDialogOne"), "查询支付结果超时，稍候我们将邮件通知，或请联系客服人员");
    // One order and four queries. There is no fifth query and no 10030, since the VIP state is
    // refreshed after a confirmed payment.
    EXPECT_EQ(commands(), (std::vector<int>{10100, 10101, 10101, 10101, 10101}));
    EXPECT_EQ(done, 0);
}

TEST_F(PurchaseTest, APaidFourthAnswerStillCounts)
{
    // Three undecided answers use up all but the last query. The fourth says 'processed', which
    // counts as paid just as 'success' does.
    for (int i = 0; i < 3; ++i) answer(10101, "result: 'timeout'");
    answer(10101, "result: 'processed'");
    answer(10030, kVip);
    buy(1000, "third-3");
    ASSERT_TRUE(pumpUntil([this] { return done == 1; }));
    EXPECT_EQ(shown("uic/confirmDialogOne"), "<none>");
}

TEST_F(PurchaseTest, FailuresKnownToTheServerAreTipsAndJavaSideFailuresAreReported)
{
    // The Java side reports 1000 here, so the query is still sent; it is the server's answer that
    // turns the purchase into a cancelled one.
    answer(10101, "result: 'cancel'");
    buy(1000, "third-4");
    ASSERT_TRUE(pumpUntil([this] { return shown("uic2/tip") != "<none>"; }));
    EXPECT_EQ(shown("uic2/tip"), "支付取消");

    // Callback codes other than 1000 send no query: 1001 is reported as "failed" and 1002 as
    // "cancel", both through command 10102.
    struct Case {
        int code;
        const char* word;
    } cases[] = {{1001, "failed"}, {1002, "cancel"}};
    for (const Case& c : cases) {
        answer(10102, "");
        buy(c.code, "");
        // On the second pass the last id is already 10102 from the first, but buy() returns after
        // a new order has been read. The last id is then 10100 until this purchase's own report
        // arrives.
        ASSERT_TRUE(pumpUntil([this] { return commands().back() == 10102; })) << c.word;
        EXPECT_NE(request(-1).find(std::string("result: \"") + c.word + "\""), std::string::npos) << request(-1);
    }
    // Neither the server's cancellation nor the two reported failures may run the completion
    // callback.
    EXPECT_EQ(done, 0);
}

} // namespace
