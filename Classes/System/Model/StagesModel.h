#pragma once
// Stages model: first version, holding only the state of the current sortie
// that the element scripts read. The full model replaces it.

#include "System/Model/BaseModel.h"

class StagesModel : public BaseModel {
public:
    StagesModel();
    StagesModel& operator=(const StagesModel& other) = default;

    // Number of waves the sortie's opening sprint lasts.
    int sprintWaves = 0;
};

extern StagesModel& stages_model;
