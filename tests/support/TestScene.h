#pragma once
// The director set-up every scene test shares: a 480 x 800 view (design size
// the same, no border) on the director, and a scene run with one frame
// stepped.

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"

// A new 480 x 800 view named `name` on the director.
inline void setTestView(const char* name = "test")
{
    auto* view = engine::GLView::create(name);
    view->setFrameSize(480, 800);
    view->setDesignResolutionSize(480, 800, engine::ResolutionPolicy::NO_BORDER);
    engine::Director::getInstance()->setOpenGLView(view);
}

// Runs `scene` (a new empty one when none is given) and steps one frame; the scene.
inline engine::Scene* runTestScene(engine::Scene* scene = nullptr)
{
    if (!scene) scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    engine::Director::getInstance()->stepFrame();
    return scene;
}
