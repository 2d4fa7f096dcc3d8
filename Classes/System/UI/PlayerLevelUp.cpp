#include "System/UI/PlayerLevelUp.h"

#include "engine/platform/Log.h"

void PlayerLevelUp::create()
{
    engine::logDebug("PlayerLevelUp::create");
}
