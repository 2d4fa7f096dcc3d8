#pragma once
// The registry of the top-level view models, in registration order: the six
// globals (planes, player, items, stages, enemies, source stones), then any
// model that registers later on first use. A registered model that is
// destroyed leaves the registry (its destructor removes it). The
// start scene resets all models before a login's reload and initialises them
// after it. Game thread only.

#include <vector>

class BaseModel;

class ModelMgr {
public:
    static ModelMgr* getInstance();

    void addModel(BaseModel* model);
    void removeModel(BaseModel* model);
    // init() / reset() on every registered model, in registration order.
    void init();
    void reset();

    const std::vector<BaseModel*>& getModels() const { return m_models; }

private:
    ModelMgr() = default;
    std::vector<BaseModel*> m_models;
};
