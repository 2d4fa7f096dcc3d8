#include "StagesModel.h"

StagesModel stages_model;
