// The six global view models, built in this order when the program loads;
// each registers with ModelMgr from its constructor, so ModelMgr visits them
// in this order. They live for the process (never destroyed, so no exit-time
// destructor reaches an engine that is already gone).

#include "System/Model/EnemiesModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/SourceStonesModel.h"
#include "System/Model/StagesModel.h"

PlanesModel& planes_model = *new PlanesModel();
PlayerModel& player_model = *new PlayerModel();
ItemsModel& items_model = *new ItemsModel();
StagesModel& stages_model = *new StagesModel();
EnemiesModel& enemies_model = *new EnemiesModel();
SourceStonesModel& source_stones_model = *new SourceStonesModel();
