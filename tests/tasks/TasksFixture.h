#pragma once
// The feature screens of this folder over the pack, talking to the local game
// server (tests/shop/ShopFixture.h: scripted replies, frame stepping, widget
// reads). Adds replies that report item changes (so the reward dialog has
// rows), init params from text and taps on list-row buttons.

#include <google/protobuf/text_format.h>

#include <string>
#include <utility>
#include <vector>

#include "support/ShopFixture.h"
#include "Base/App/Util.h"
#include "Base/Data/Param.h"
#include "System/UI/RewardDialog.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

class TasksTest : public ShopTest {
protected:
    // This folder's VIP table (the VIP shop opens at grade 3) shadows the
    // shop suites' tables (tests/shop/fixtures, whose group list it uses).
    static void SetUpTestSuite()
    {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({std::string(VIRETH_SOURCE_DIR) + "/tests/tasks/fixtures/",
                               std::string(VIRETH_SOURCE_DIR) + "/tests/shop/fixtures/"});
        files->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets/");
        GameSetup::registerElementClasses();
        GameSetup::installSeams(); // the side lists reach the item counts and changes
        GameData* gd = GameData::getInstance();
        gd->reset();
        gd->preloadData();
        items_model.init();
    }

    void SetUp() override
    {
        // The screens' sheets stay cached across tests.
        engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
        for (const char* sheet : {"ui/task_icon.plist", "ui/signIn.plist", "ui/activity.plist"})
            if (!cache->isSheetLoaded(sheet)) cache->addSpriteFramesWithFile(sheet);
        // The grey looks of locked and bought rows.
        if (!engine::ShaderCache::getInstance()->getProgram("grey_scale_dim")) FileCache::cacheShader();
        ShopTest::SetUp();
    }

    void TearDown() override
    {
        ItemsVarData* items = ItemsVarData::getInstance();
        for (const char* item : {"refine", "box_boss", "scrap_iron"}) items->getItem(item) = 0;
        ShopTest::TearDown();
    }

    // A reply (text format of the command's reply type) whose side list
    // raises the items, so the reward dialog shows them.
    void answerWithItems(int command, const std::string& text, std::vector<std::pair<std::string, int>> items)
    {
        const CommandInfo* row = CommandTable::findFor(command, nullptr);
        ASSERT_NE(row, nullptr) << command;
        std::string data;
        if (row->response && *row->response) {
            auto message = CommandTable::newMessage(row->response);
            ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(text, message.get())) << text;
            message->SerializePartialToString(&data);
        }
        peers::SideLists sides;
        sides.items = std::move(items);
        server.script(command,
                      data.empty() ? peers::Answer::successNoData(sides) : peers::Answer::success(data, sides));
    }

    static void applyParam(BaseElement* e, const char* name, const char* value)
    {
        Param p;
        p.valid = p.parse(value);
        e->onApplyInitParam(name, InitParam::SET, p);
    }

    static engine::ui::ListView* listOf(BaseElement* screen, const char* name)
    {
        return dynamic_cast<engine::ui::ListView*>(screen->findWidgetByName(name));
    }
    static int rowCount(BaseElement* screen, const char* list)
    {
        engine::ui::ListView* l = listOf(screen, list);
        return l ? l->getItemCount() : -1;
    }
    static engine::ui::Widget* rowWidget(BaseElement* screen, const char* list, int row, const char* name)
    {
        engine::ui::ListView* l = listOf(screen, list);
        engine::ui::Widget* r = l ? l->getItem(row) : nullptr;
        return r ? r->findWidgetByName(name) : nullptr;
    }
    // A tap on a widget with its own touch listener (a row button): the
    // widget's touch path, so a disabled one takes nothing.
    static void tap(engine::ui::Widget* w)
    {
        ASSERT_NE(w, nullptr);
        const engine::Vec2 at = w->getWorldPosition();
        if (w->onTouchBegan(at)) w->onTouchEnded(at);
    }
    // The reward dialog open in the world, or none.
    RewardDialog* rewardDialog() const
    {
        std::vector<BaseElement*> open = inWorld("uic/rewardDialog");
        return open.empty() ? nullptr : dynamic_cast<RewardDialog*>(open.back());
    }
};
