#pragma once
// One enemy's view model: first version with the name of its stage element.

#include <string>

class EnemyModel {
public:
    virtual ~EnemyModel() = default;
    // Group and name of the element that stands for this enemy in a stage.
    virtual std::string getInStageCName() { return std::string(); }
};
