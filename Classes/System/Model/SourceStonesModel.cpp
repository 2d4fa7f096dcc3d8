/*
 * Builds one model per table row and finds it by stone name. The map holds one reference to each
 * model; clear gives them back, both before a rebuild and on destruction.
 */
#include "System/Model/SourceStonesModel.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/ItemTables.h"
#include "System/Model/ModelMgr.h"
#include "System/Model/SourceStoneModel.h"

SourceStonesModel::SourceStonesModel()
{
    ModelMgr::getInstance()->addModel(this);
}

SourceStonesModel::~SourceStonesModel()
{
    clear();
}

void SourceStonesModel::clear()
{
    // The map is emptied before the first release, so a lookup made while models are being
    // released finds nothing instead of a dying model.
    std::unordered_map<std::string, SourceStoneModel*> gone;
    gone.swap(m_byName);
    for (auto& entry : gone) entry.second->release();
}

void SourceStonesModel::init()
{
    clear();
    for (const SourceData& row : GameData::getInstance()->getSourceTable()) {
        // operator[] creates a null slot for a new name; a filled slot means a repeated name, and
        // its earlier model is released before being replaced.
        SourceStoneModel*& slot = m_byName[row.name];
        if (slot) slot->release();
        // The model keeps the row's address, so init must run again once the table has been
        // reloaded.
        slot = new SourceStoneModel(&row);
    }
}

SourceStoneModel* SourceStonesModel::getSourceStone(const std::string& name)
{
    auto it = m_byName.find(name);
    // The pointer is borrowed: the next init releases the model, so a caller that keeps it longer
    // must retain it.
    return it == m_byName.end() ? nullptr : it->second;
}
