#pragma once
// Element kinds built through the factory from records in memory, with the
// registered element classes, a scratch asset folder and element groups
// added by the test. The caches the kinds fill (armatures, layouts,
// textures, sprite frames) are emptied before the leak check.

#include <rapidjson/document.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Base/App/FileCache.h"
#include "Base/Data/Tables/GameData.h"
#include "System/GameSetup.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/LayoutAction.h"
#include "support/ElementFixture.h"
#include "support/ScratchAssets.h"

class KindsTest : public ElementTest {
protected:
    void SetUp() override
    {
        // Whatever an earlier suite left in the caches goes before the live
        // count is taken, so this test's clean-up cannot take it below.
        clearCaches();
        ElementTest::SetUp();
        GameSetup::registerElementClasses();
    }
    void TearDown() override
    {
        engine::Director::destroyInstance();
        clearCaches();
        ElementTest::TearDown();
    }
    static void clearCaches()
    {
        FileCache::clear();
        engine::ui::LayoutActionManager::getInstance()->releaseActions();
        engine::ArmatureDataManager::destroyInstance();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::AutoreleasePool::getInstance()->clear();
    }

    // Replaces (or adds) an element group of records read from a JSON
    // array, each record of its class type's record class.
    static void group(const std::string& name, const std::string& json)
    {
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        ASSERT_FALSE(doc.HasParseError()) << json;
        ASSERT_TRUE(doc.IsArray()) << json;
        rapidjson::Document empty;
        empty.SetArray();
        GameData* gd = GameData::getInstance();
        if (gd->getElements(name))
            gd->reloadElementGroup(name, empty);
        else
            gd->addElementGroup(name, name, empty);
        for (const rapidjson::Value& record : doc.GetArray()) gd->appendElement(name, record);
    }

    // A real PNG image (the pack's title) under that name in the scratch folder.
    void image(const std::string& relative)
    {
        std::ifstream png(std::string(VIRETH_SOURCE_DIR) + "/assets/ui/title.png", std::ios::binary);
        assets.write(relative, std::string(std::istreambuf_iterator<char>(png), {}));
    }

    template <typename T>
    T* build(const std::string& json)
    {
        BaseElement* e = make(json);
        T* typed = dynamic_cast<T*>(e);
        EXPECT_NE(typed, nullptr) << json;
        return typed;
    }

    testsupport::ScratchAssets assets;
};
