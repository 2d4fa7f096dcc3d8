#pragma once
// The depot and lottery screens over the pack with the item and label tables
// of tests/lottery/fixtures (they shadow the pack's: engine oils, boxes,
// stamina cards, useless items, 45 materials of tab 4, planes, wingmen and
// their fragments), against the local game server (tests/support/ShopFixture.h).
// The device clock is pinned at kNow; each test scripts the replies it needs,
// with the item counts they report.

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "support/ShopFixture.h"
#include "Base/App/Util.h"
#include "Base/Element/BaseElement.h"
#include "Base/App/Network/NetSideLists.h"

class LotteryTest : public ShopTest {
protected:
    static constexpr std::time_t kNow = 1700000000;
    // The device clock of the test; starts at kNow.
    static inline std::time_t s_now = kNow;

    static void SetUpTestSuite()
    {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({std::string(VIRETH_SOURCE_DIR) + "/tests/lottery/fixtures/"});
        files->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets/");
        GameSetup::registerElementClasses();
        GameData* gd = GameData::getInstance();
        gd->reset();
        gd->preloadData();
        items_model.init();
    }
    static void TearDownTestSuite()
    {
        // The pack's own tables for the suites that follow in this binary.
        items_model.reset();
        GameData::getInstance()->reset();
    }

    void SetUp() override
    {
        s_now = kNow;
        Util::setDeviceClock([] { return s_now; });
        // The draw effect's picture stays cached across tests.
        engine::TextureCache::getInstance()->addImage("armature/kinds_button0.png");
        ShopTest::SetUp();
        GameSetup::installSeams(); // the side lists reach the item counts
    }
    void TearDown() override
    {
        ItemsVarData* items = ItemsVarData::getInstance();
        for (const ItemData& row : GameData::getInstance()->getItemTable()) items->getItem(row.name) = 0;
        ShopTest::TearDown();
        NetSideLists::reset();
        Util::setDeviceClock(nullptr);
    }

    using Counts = std::vector<std::pair<std::string, int>>;

    // The player holds these counts (no change is reported).
    static void hold(const Counts& counts)
    {
        for (const auto& c : counts) ItemsVarData::getInstance()->getItem(c.first) = c.second;
    }

    // Scripts a reply from its text format with the new item counts it reports.
    void reply(int command, const std::string& text, const Counts& items = {}) { replyAs(command, "", text, items); }
    // The same with the reply type named (for ids whose rows differ in it).
    void replyAs(int command, const char* type, const std::string& text, const Counts& items = {})
    {
        const CommandInfo* row = CommandTable::findFor(command, nullptr);
        ASSERT_NE(row, nullptr) << command;
        const char* response = *type ? type : row->response;
        peers::SideLists sides;
        sides.items = items;
        if (!response || !*response) {
            server.script(command, peers::Answer::successNoData(sides));
            return;
        }
        auto message = CommandTable::newMessage(response);
        ASSERT_NE(message, nullptr) << response;
        ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(text, message.get())) << text;
        std::string data;
        message->SerializePartialToString(&data);
        server.script(command, peers::Answer::success(data, sides));
    }
    void fail(int command) { server.script(command, peers::Answer::error(2001, "失败")); }

    // Steps frames until the server has read `count` frames of the command and
    // the game thread has run their replies and completions (`repliesRun`),
    // then a few frames for what those queued.
    bool answered(int command, int count = 1) { return repliesRun(command, count) && settle(); }
    // A few frames more, for what the replies queued.
    bool settle(int frames = 3)
    {
        for (int i = 0; i < frames; ++i) director()->stepFrame();
        return true;
    }
    void step(float seconds)
    {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) director()->stepFrame();
    }

    template <class T>
    T* opened(const std::string& cname) const
    {
        std::vector<BaseElement*> open = inWorld(cname);
        return open.empty() ? nullptr : dynamic_cast<T*>(open.back());
    }
    std::vector<std::string> tips() const
    {
        std::vector<std::string> found;
        for (const char* kind : {"uic2/tip", "uic2/tip_long"})
            for (BaseElement* tip : inWorld(kind)) found.push_back(text(tip, "Label_msg"));
        return found;
    }
    // Whether the element left the world (it goes one frame after its close).
    bool gone(const std::string& cname)
    {
        return until([&] { return inWorld(cname).empty(); });
    }
};
