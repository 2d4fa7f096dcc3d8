#pragma once
// The endless screens and the explorer plane choice over the pack (its item
// and VIP tables, its "endlessUI" and "uic" groups), talking to the local game
// server through the shop suites' fixture. Adds a fixed clock, reply texts of
// ranking rows, the rows of a list view and the scene names pushed.

#include <ctime>
#include <string>
#include <vector>

#include "support/ShopFixture.h"
#include "Base/App/Util.h"
#include "Base/Element/BaseElement.h"
#include "Base/App/Network/NetSideLists.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/RedDotModel.h"
#include "engine/ui/ScrollView.h"

// The element of class T that the widget holds as a node, or none.
template <class T>
T* elementIn(engine::ui::Widget* widget)
{
    if (!widget) return nullptr;
    for (engine::Node* child : widget->getChildren())
        if (auto* e = dynamic_cast<T*>(child)) return e;
    return nullptr;
}

class EndlessTest : public ShopTest {
protected:
    static constexpr std::time_t kNow = 1700000000;

    static void SetUpTestSuite() { loadPack("tests/endless/fixtures/"); }

    void SetUp() override
    {
        // The rows' sheets stay cached across tests: load them before the
        // live Refs are counted.
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        for (const char* sheet : {"ui/endless.plist", "ui/roleUI.plist"})
            if (!frames->isSheetLoaded(sheet)) frames->addSpriteFramesWithFile(sheet);
        ShopTest::SetUp();
        GameSetup::installSeams(); // the side lists reach the item counts
        s_now = kNow;
        Util::setDeviceClock([] { return s_now; });
        Util::setTimeOffset(0);
        player_model.setUid("1001");
        for (const char* slot : {"endless_daily", "endless_league"}) RedDotModel::setRedDot(slot, false);
        BaseElement::clearSceneStack();
        BaseElement::setSceneStackListener([this](const std::vector<BaseElement::SceneInfo>& stack) {
            if (!stack.empty()) pushed.push_back(stack.back().name);
        });
    }

    void TearDown() override
    {
        BaseElement::setSceneStackListener(nullptr);
        BaseElement::clearSceneStack();
        Util::setDeviceClock(nullptr);
        player_model.setUid(std::string());
        ItemsVarData* items = ItemsVarData::getInstance();
        for (const char* item : held) items->getItem(item) = 0;
        held.clear();
        NetSideLists::reset();
        ShopTest::TearDown();
    }

    // Moves the clock on by whole seconds while stepping 60 frames a second.
    void seconds(int n)
    {
        for (int i = 0; i < n; ++i) {
            ++s_now;
            frames(60);
        }
    }

    void hold(const char* item, int count)
    {
        ItemsVarData::getInstance()->getItem(item) = count;
        held.push_back(item);
    }

    // One ranking row of a reply, in text format.
    static std::string rankInfo(int uid, int ranking, int status = 1, const std::string& extra = "")
    {
        return Util::createString("rankInfo { nickName: 'p%d' headerIcon: '%d' titleId: '' score: %d ranking: %d "
                                  "level: %d status: %d uid: %d %s } ",
                                  uid, uid % 10, ranking * 100, ranking, 10 + ranking, status, uid, extra.c_str());
    }
    static std::string playerInfo(int league, int reddot, int refreshtime = 0, int status = 1, int rank = 7)
    {
        return Util::createString("league: %d status: %d rank: %d dailyScore: 4321 historyScore: 0 historyRank: 0 "
                                  "historyLeague: 0 myScore: 0 leaguestatus: 1 refreshtime: %d reddot: %d",
                                  league, status, rank, refreshtime, reddot);
    }

    static engine::ui::ListView* listOf(BaseElement* screen, const char* name)
    {
        return screen ? dynamic_cast<engine::ui::ListView*>(screen->findWidgetByName(name)) : nullptr;
    }
    static int rowCount(BaseElement* screen, const char* name)
    {
        engine::ui::ListView* list = listOf(screen, name);
        return list ? list->getItemCount() : -1;
    }

    static std::time_t s_now;
    std::vector<std::string> pushed;
    std::vector<const char*> held;
};

inline std::time_t EndlessTest::s_now = EndlessTest::kNow;
