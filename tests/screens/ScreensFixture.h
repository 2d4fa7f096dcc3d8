#pragma once
// The common widgets in a running World over the content pack, with this
// folder's fixtures (item, break and help tables, a holder screen with
// placeholders, a status bar holder) shadowing the pack's. The item and plane
// models are built once per suite; the icon sheets, their texture and the grey
// shaders are loaded before the live Refs are counted. Tests put back the
// cache values they change.

#include <string>

#include "Base/App/FileCache.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/App/Util.h"
#include "Base/Element/BaseUIField.h"
#include "System/Model/EnemiesModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/PlaneEquipModel.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlaneSkillModels.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlanesVarData.h"
#include "System/Model/PlayerVarData.h"
#include "System/UI/IconFrames.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/lua/LuaEngine.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "support/UIFixture.h"

class ScreensTest : public UITest {
protected:
    static void SetUpTestSuite()
    {
        UITest::SetUpTestSuite();
        engine::FileUtils::getInstance()->setSearchPaths(
            {std::string(VIRETH_TEST_DATA_DIR) + "/fixtures/", std::string(VIRETH_SOURCE_DIR) + "/tests/ui/fixtures/"});
        GameData* gd = GameData::getInstance();
        gd->preloadData();
        gd->loadElementGroup("newData/data_elementgroup.json");
        gd->loadWatcherGroup("newData/data_watchergroup.json");
        FileCache::cacheShader();
        items_model.init();
        planes_model.init();
        enemies_model.init();
    }

    void SetUp() override
    {
        for (const char* image : {"ui/red_dot.png", "ui/kinds_bar.png"})
            engine::TextureCache::getInstance()->addImage(image);
        UITest::SetUp();
    }

    void TearDown() override
    {
        ItemsVarData* items = ItemsVarData::getInstance();
        for (const char* name : {"gold", "diamond", "tili", "refine", "box_boss"}) items->getItem(name) = 0;
        items->itemChanges.clear();
        // Two renewals let the change lists' models go.
        items_model.getItemsChanged();
        items_model.getItemsChanged();
        PlanesVarData::getInstance()->getPlane("plane1").break_ = 0;
        PlanesVarData::getInstance()->getPlane("plane1").star = "";
        UITest::TearDown();
    }

    // The holder screen of the fixture and one of its placeholders.
    UIElement* holder(const std::string& name = "screentest/notAnIcon")
    {
        UIElement* screen = this->screen(name);
        if (screen) screen->setPosition(engine::Vec2::ZERO);
        return screen;
    }

    static std::string text(BaseElement* e, const std::string& widget)
    {
        auto* label = dynamic_cast<engine::ui::Text*>(e->findWidgetByName(widget));
        return label ? label->getStringValue() : std::string("<no label>");
    }
    static bool shown(BaseElement* e, const std::string& widget)
    {
        engine::ui::Widget* w = e->findWidgetByName(widget);
        return w && w->isVisible();
    }
    static std::string frameOf(BaseElement* e, const std::string& widget)
    {
        auto* image = dynamic_cast<engine::ui::ImageView*>(e->findWidgetByName(widget));
        return image ? image->getTextureName() : std::string("<no image>");
    }
};
