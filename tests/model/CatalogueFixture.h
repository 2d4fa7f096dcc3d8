#pragma once
// Static data from tests/model/fixtures/catalogue over the content pack, and
// fresh item, enemy and stone models built from it (no connection).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/App/GameData.h"
#include "System/Model/EnemiesModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/SourceStonesModel.h"
#include "engine/platform/FileUtils.h"

namespace modeltest {

class CatalogueFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        m_oldRoot = files->getAssetRoot();
        m_oldPaths = files->getSearchPaths();
        files->setSearchPaths({std::string(VIRETH_TEST_DATA_DIR) + "/fixtures/catalogue"});
        files->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets");
        GameData::getInstance()->reset();
        GameData::getInstance()->preloadData();
        items_model.reset();
        ItemsVarData::getInstance()->reset();
        items_model.init();
        enemies_model.init();
        source_stones_model.init();
    }
    void TearDown() override {
        items_model.reset();
        ItemsVarData::getInstance()->reset();
        enemies_model.init();  // rebuilt over the pack's tables below
        GameData::getInstance()->reset();
        engine::FileUtils::getInstance()->setAssetRoot(m_oldRoot);
        engine::FileUtils::getInstance()->setSearchPaths(m_oldPaths);
    }

    // Sets the change record as a reply would, and raises the flag.
    static void reply(const std::vector<std::pair<std::string, int>>& changes) {
        ItemsVarData* items = ItemsVarData::getInstance();
        items->itemChanges.clear();
        items->itemsChanged = false;
        for (const auto& c : changes) items->itemChanges[c.first] = c.second;
        if (!changes.empty()) items->itemsChanged = true;
    }

private:
    std::string m_oldRoot;
    std::vector<std::string> m_oldPaths;
};

}  // namespace modeltest
