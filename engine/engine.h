#pragma once
// Everything of the engine stand-in in one include.

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Containers.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Touch.h"

#include "engine/2d/Component.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"

#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
