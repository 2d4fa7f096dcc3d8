#include "System/Model/StagesModel.h"

StagesModel stages_model;
