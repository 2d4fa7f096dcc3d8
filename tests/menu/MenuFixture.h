#pragma once
// The main menu and the plane screens in a running World over the content
// pack's tables and screens, with the item, plane, stage and player models
// built once per suite and the script package open (the showcase asks the
// script module "wingmansModel"). Tests put back the cache values they change.

#include <memory>
#include <string>
#include <vector>

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/ItemTables.h"
#include "Base/Element/LuaCallerElement.h"
#include "System/Model/EnemiesModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlanesVarData.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/PlayerVarData.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"
#include "System/UI/ItemSourceElement.h"
#include "engine/ui/Text.h"
#include "support/ElementPackageSupport.h"
#include "support/UIFixture.h"

class MenuTest : public UITest {
protected:
    static void SetUpTestSuite()
    {
        UITest::SetUpTestSuite();
        // The screens' groups with the planes and their bullets.
        engine::FileUtils::getInstance()->setSearchPaths(
            {std::string(VIRETH_TEST_DATA_DIR) + "/fixtures/", std::string(VIRETH_SOURCE_DIR) + "/tests/ui/fixtures/"});
        GameData* gd = GameData::getInstance();
        gd->loadElementGroup("newData/data_elementgroup.json");
        gd->preloadData();
        // Group files load on first use and stay: load them all before any
        // test counts the live Refs.
        for (const std::string& group : gd->getElementGroupNames()) gd->getElements(group);
        FileCache::cacheShader();
        // plane1 with its six pieces, so that its equipment models exist.
        PlaneVarData& plane = PlanesVarData::getInstance()->getPlane("plane1");
        plane.equips.clear();
        const char* pieces[6] = {"equip_radar1", "equip_engine1", "equip_armor1",
                                 "equip_gun1",   "equip_wing1",   "equip_chip1"};
        for (int i = 0; i < 6; ++i) {
            plane.equips.push_back(std::make_unique<PlaneEquipVarData>());
            plane.equips.back()->name = pieces[i];
            plane.equips.back()->level = 5 - i;
        }
        items_model.init();
        planes_model.init();
        stages_model.init();
        enemies_model.init();
        player_model.init();
        warmUp();
    }

    // What the screens' elements make once per process on first use (shared
    // records of the planes, the sheets' frames, the shaders) is made here,
    // in a scene of its own, before any test counts the live Refs.
    static void warmUp()
    {
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        GameSetup::registerElementClasses();
        IconFrames::addAllSheets();
        engine::Scene* scene = nullptr;
        World* world = startWorldScene(scene);
        for (const char* name : {"planes/plane1", "planes/plane2", "planes/plane3", "uic/fake_enemy", "uic/planeDemo",
                                 "uic/itemSourceList", "uic/itemCompound", "scenes/mainMenu", "scenes/planeEqupment"})
            world->createElement(name, "this");
        for (int i = 0; i < 3; ++i) engine::Director::getInstance()->stepFrame();
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        resetElementWorldHooks();
        FileCache::clear();
    }

    void SetUp() override
    {
        for (const char* image : {"ui/red_dot.png", "ui/kinds_bar.png"})
            engine::TextureCache::getInstance()->addImage(image);
        openElementPackageInFreshState();
        ScreenSetup::installScriptType();
        UITest::SetUp();
    }

    void TearDown() override
    {
        ItemsVarData* items = ItemsVarData::getInstance();
        for (const char* name : {"gold", "diamond", "crystal", "crystal_shard", "iron"}) items->getItem(name) = 0;
        items->itemChanges.clear();
        PlayerVarData::getInstance()->roleLevel = 0;
        stages_model.setCurrStageMode(StagesModel::STAGE_MODE_NORMAL);
        stages_model.setCurrStageModel(nullptr);
        UITest::TearDown();
        BaseElement::clearSceneStack();
        LuaCaller::setScriptTypeHook(nullptr);
        engine::LuaEngine::destroyInstance();
    }

    static std::string text(BaseElement* e, const std::string& widget)
    {
        auto* label = dynamic_cast<engine::ui::Text*>(e->findWidgetByName(widget));
        return label ? label->getStringValue() : std::string("<no label>");
    }
    static std::string textIn(engine::ui::Widget* root, const std::string& widget)
    {
        auto* label = dynamic_cast<engine::ui::Text*>(engine::ui::Widget::seekWidgetByName(root, widget));
        return label ? label->getStringValue() : std::string("<no label>");
    }
    static bool shown(BaseElement* e, const std::string& widget)
    {
        engine::ui::Widget* w = e->findWidgetByName(widget);
        return w && w->isVisible();
    }
    static bool enabled(BaseElement* e, const std::string& widget)
    {
        engine::ui::Widget* w = e->findWidgetByName(widget);
        return w && w->isEnabled();
    }

    // An item source list for an item with these sources.
    ItemSourceElement* sourceList(const std::vector<std::string>& sources)
    {
        m_item.name = "probe";
        m_item.source = sources;
        auto* e = screen<ItemSourceElement>("uic/itemSourceList");
        if (e) e->setItem(&m_item);
        return e;
    }

    // The texts of the floating tips in the world, oldest first.
    std::vector<std::string> tips() const
    {
        std::vector<std::string> out;
        for (const char* name : {"uic2/tip", "uic2/tip_long"})
            for (BaseElement* tip : inWorld(name)) out.push_back(text(tip, "Label_msg"));
        return out;
    }

    ItemData m_item;
};
