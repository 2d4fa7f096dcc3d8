#include "System/Model/ModelMgr.h"

#include <algorithm>

#include "System/Model/BaseModel.h"

ModelMgr* ModelMgr::getInstance()
{
    // Never destroyed: the global models register from their constructors at
    // load time and live for the process.
    static ModelMgr* instance = new ModelMgr();
    return instance;
}

void ModelMgr::addModel(BaseModel* model)
{
    if (model) m_models.push_back(model);
}

void ModelMgr::removeModel(BaseModel* model)
{
    m_models.erase(std::remove(m_models.begin(), m_models.end(), model), m_models.end());
}

void ModelMgr::init()
{
    // By index: a model's init may register a late model.
    for (size_t i = 0; i < m_models.size(); ++i) m_models[i]->init();
}

void ModelMgr::reset()
{
    for (size_t i = 0; i < m_models.size(); ++i) m_models[i]->reset();
}
