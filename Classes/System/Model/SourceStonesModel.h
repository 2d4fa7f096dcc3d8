#pragma once
// The source-stone catalogue (the global `source_stones_model`): one
// SourceStoneModel per row of the source-stone table, rebuilt by init() after
// each login. Game thread only.

#include <string>
#include <unordered_map>

#include "System/Model/BaseModel.h"

class SourceStoneModel;

class SourceStonesModel : public BaseModel {
public:
    SourceStonesModel();
    ~SourceStonesModel() override;

    // Destroys the previous models, then files one per row under its name (a
    // later row of the same name replaces the earlier one).
    void init() override;

    // The model filed under a stone name, or none.
    SourceStoneModel* getSourceStone(const std::string& name);

private:
    void clear();

    std::unordered_map<std::string, SourceStoneModel*> m_byName; // owned: one reference each
};

extern SourceStonesModel& source_stones_model;
