#pragma once
// The VIP, top-up and gold-exchange screens over the pack (tests/ui/UIFixture.h)
// with the VIP tables of tests/shop/fixtures (they shadow the pack's), talking
// to the local game server and, for payments, to the Java side's stand-in.
// Each test scripts the replies it needs; `until` steps frames and runs the
// game thread's tasks until a condition holds.

#include <google/protobuf/text_format.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"
// (before the fixture, which names its touch events)
#include "support/NetTestSupport.h"
#include "support/UIFixture.h"
#include "support/ScriptedReplies.h"
#include "Base/App/Network/CommandTable.h"
#include "Base/App/Network/NetTips.h"
#include "Base/App/Network/NetworkManager.h"
#include "Base/App/ThreadMgr.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/PlayerVarData.h"
#include "System/Operation/TVXOperation.h"
#include "System/UI/ConfirmDialog.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "platform/jni/JavaSide.h"
#include "platform/jni/JniHelper.h"

class ShopTest : public UITest {
protected:
    static void SetUpTestSuite() { loadPack("tests/shop/fixtures/"); }

    // The pack's tables and element data under the fixture folder's (a path
    // below the source folder), the classes registered, the item models made.
    static void loadPack(const std::string& fixtures)
    {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({std::string(VIRETH_SOURCE_DIR) + "/" + fixtures});
        files->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets/");
        GameSetup::registerElementClasses();
        GameData* gd = GameData::getInstance();
        gd->reset();
        gd->preloadData();
        items_model.init();
    }

    // A touch on the button at its centre, ended there (a tap) or cancelled.
    static void touchButton(engine::ui::Widget* button, bool tap)
    {
        ASSERT_NE(button, nullptr);
        const engine::Vec2 at = button->getWorldPosition();
        button->onTouchBegan(at);
        if (tap)
            button->onTouchEnded(at);
        else
            button->onTouchCancelled(at);
    }

    void SetUp() override
    {
        // The top-up pictures' sheet stays cached across tests.
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        if (!frames->isSheetLoaded("ui/vip.plist")) frames->addSpriteFramesWithFile("ui/vip.plist");
        UITest::SetUp();
        PlayerVarData::getInstance()->reset();
        NetworkManager::destroyInstance();
        nettest::startAndConnectManager(server, serverTips);
        javaside::reset();
        JniHelper::setJavaVM(javaside::vm());
    }

    void TearDown() override
    {
        // The screens find every layout, row, picture and child they name.
        for (const std::string& line : errors) ADD_FAILURE() << line;
        NetworkManager::destroyInstance();
        server.stop();
        NetTips::reset();
        PlayerVarData::getInstance()->reset();
        ItemsVarData* items = ItemsVarData::getInstance();
        for (const char* item : {"gold", "diamond", "tili"}) items->getItem(item) = 0;
        items->itemChanges.clear();
        // Two renewals let the change lists' models go.
        items_model.getItemsChanged();
        items_model.getItemsChanged();
        for (jstring s : m_strings) javaside::env()->DeleteLocalRef(s);
        m_strings.clear();
        JniHelper::setJavaVM(nullptr);
        UITest::TearDown();
    }

    // Scripts the reply of a command from text format of its reply type
    // (the command table's); an empty type's reply has no body.
    void answer(int command, const std::string& text)
    {
        ASSERT_TRUE(scripted::answer(server, command, text)) << command << ": " << text;
    }

    // Steps frames (running the game thread's tasks) until `done` holds.
    bool until(const std::function<bool()>& done)
    {
        return nettest::pumpUntil([&] {
            director()->stepFrame();
            return done();
        });
    }

    // Steps frames until the replies of the requests sent so far have been
    // handed back and run, however late they come. A request raises the
    // busy flag with a task queued before it leaves; the flag falls with a
    // task queued behind its reply's completion. So once a marker queued now
    // has run (and with it every task queued before it) and the flag is down,
    // the replies have run.
    bool repliesRun()
    {
        auto reached = std::make_shared<bool>(false);
        auto mark = [reached] {
            *reached = false;
            ThreadMgr::getInstance()->runOnGameThread([reached] { *reached = true; });
        };
        mark();
        return until([&] {
            if (!*reached) return false;
            if (!ThreadMgr::getInstance()->isNetworkBusy()) return true;
            mark();
            return false;
        });
    }
    // The same once the server has read `count` requests of the command.
    bool repliesRun(int command, int count = 1)
    {
        return until([&] { return sent(command) >= count; }) && repliesRun();
    }

    // The command ids the server has read, in order.
    std::vector<int> commands() const
    {
        std::vector<int> ids;
        for (const auto& frame : server.frames()) ids.push_back(frame.envelope.commandid());
        return ids;
    }
    int sent(int command) const
    {
        int n = 0;
        for (int id : commands())
            if (id == command) ++n;
        return n;
    }
    // The body of the last request of that command, as ShortDebugString.
    std::string lastRequest(int command) const { return scripted::lastRequest(server, command); }

    // Answers the platform payment once it was asked for.
    void pay(int code, const char* text)
    {
        ASSERT_TRUE(until([] {
            for (const javaside::Call& c : javaside::calls())
                if (c.method.find("pay") != std::string::npos) return true;
            return false;
        }));
        m_strings.push_back(javaside::env()->NewStringUTF(text));
        Java_com_tvx_operation_OpSDK_nativePayCallback(javaside::env(), nullptr, code, m_strings.back());
    }

    static void setVip(int grade, int spent)
    {
        PlayerVarData::getInstance()->vipLevel = grade;
        PlayerVarData::getInstance()->sumAmount = spent;
    }

    // The message of the last open two-button question, or "<none>".
    std::string question() const
    {
        std::vector<BaseElement*> open = inWorld("uic/confirmDialogTwo");
        auto* dialog = open.empty() ? nullptr : dynamic_cast<ConfirmDialog*>(open.back());
        return dialog ? dialog->getMessage() : "<none>";
    }

    static std::string text(BaseElement* screen, const char* name)
    {
        engine::ui::Widget* w = screen ? screen->findWidgetByName(name) : nullptr;
        return textOf(w);
    }
    static std::string textOf(engine::ui::Widget* w)
    {
        if (auto* label = dynamic_cast<engine::ui::Text*>(w)) return label->getStringValue();
        if (auto* label = dynamic_cast<engine::ui::TextBMFont*>(w)) return label->getStringValue();
        return "<none>";
    }
    static bool enabled(BaseElement* screen, const char* name)
    {
        engine::ui::Widget* w = screen->findWidgetByName(name);
        return w && w->isEnabled();
    }
    static bool visible(BaseElement* screen, const char* name)
    {
        engine::ui::Widget* w = screen->findWidgetByName(name);
        return w && w->isVisible();
    }

    peers::GameServer server;
    std::vector<std::string> serverTips;

private:
    std::vector<jstring> m_strings;
};
