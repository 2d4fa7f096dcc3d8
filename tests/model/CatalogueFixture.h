#pragma once
// Static data from tests/model/fixtures/catalogue over the content pack, and
// fresh item, enemy and stone models built from it (no connection).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/StaticDataScope.h"
#include "System/Model/EnemiesModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/SourceStonesModel.h"

namespace modeltest {

class CatalogueFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_data = std::make_unique<StaticDataScope>("catalogue");
        items_model.reset();
        ItemsVarData::getInstance()->reset();
        items_model.init();
        enemies_model.init();
        source_stones_model.init();
    }
    void TearDown() override
    {
        items_model.reset();
        ItemsVarData::getInstance()->reset();
        m_data.reset();
        enemies_model.init(); // empty again: no table is loaded
        source_stones_model.init();
    }

    // Sets the change record as a reply would, and raises the flag.
    static void reply(const std::vector<std::pair<std::string, int>>& changes)
    {
        ItemsVarData* items = ItemsVarData::getInstance();
        items->itemChanges.clear();
        items->itemsChanged = false;
        for (const auto& c : changes) items->itemChanges[c.first] = c.second;
        if (!changes.empty()) items->itemsChanged = true;
    }

private:
    std::unique_ptr<StaticDataScope> m_data;
};

} // namespace modeltest
