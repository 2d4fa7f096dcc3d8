// The scene stack: how a named screen becomes a running scene, and the
// process-wide list of shown screens through which they are pushed,
// replaced, popped, reached again and rebuilt.
#include <algorithm>
#include <functional>

#include "Base/Element/BaseElement.h"
#include "Base/Element/CCLayerEx.h"
#include "Base/Element/ElementWorld.h"
#include "Base/Element/SceneTransitions.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/platform/Log.h"

std::vector<BaseElement::SceneInfo> BaseElement::s_scene_stack;

namespace {

BaseElement::SceneStackListener& stackListener()
{
    static BaseElement::SceneStackListener listener;
    return listener;
}

void stackChanged()
{
    if (stackListener()) stackListener()(BaseElement::getSceneStack());
}

const InitParam* findParam(const std::vector<InitParam>& params, const char* name)
{
    const int index = BaseElement::getInitParamValue(params, name);
    return index >= 0 ? &params[index] : nullptr;
}

// A world for a screen from the world's layer; none without the hook.
BaseElement* newSceneWorld(const std::string& name, World*& world)
{
    const ElementWorldHooks& hooks = elementWorldHooks();
    world = hooks.newSceneWorld ? hooks.newSceneWorld(name) : nullptr;
    BaseElement* element = (world && hooks.asElement) ? hooks.asElement(world) : nullptr;
    if (!element) {
        engine::logError("scene %s: no world to show it in", name.c_str());
        world = nullptr;
    }
    return element;
}

// The screen element of that name made inside the world (its "this"
// place); none for a name that builds nothing.
BaseElement* createScreen(BaseElement* worldElement, const std::string& names)
{
    return worldElement->createElement(names, "this");
}

void placeInMiddle(BaseElement* screen, BaseElement* world)
{
    const engine::Size& size = world->getContentSize();
    screen->setPosition(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
}

// The transition of a "cust" or "custOut" change: open-ended without a
// duration, when the screen element ends it, timed otherwise.
engine::Scene* customTransition(engine::Scene* scene, BaseElement* screen, float duration, bool inSceneOnTop)
{
    CCTransitionSceneSimple* transition = CCTransitionSceneSimple::create(duration, scene);
    if (!transition) return scene;
    transition->setScreenOrder(inSceneOnTop);
    TransitionSceneElement* layer =
        TransitionSceneElement::create(duration < 0.0f ? screen : nullptr, transition, nullptr);
    if (layer) {
        layer->setVisible(false);
        scene->addChild(layer);
    }
    return transition;
}

// A transition screen named `text` shown before the scene; the scene alone
// when that screen cannot be built.
engine::Scene* screenTransition(engine::Scene* scene, const std::string& text)
{
    engine::Scene* second = engine::Scene::create();
    CCTransitionSceneSimple* transition = CCTransitionSceneSimple::create(-1.0f, second);
    World* world = nullptr;
    BaseElement* worldElement = newSceneWorld(text, world);
    BaseElement* screen = worldElement ? createScreen(worldElement, text) : nullptr;
    if (!transition || !screen) {
        engine::logDebug("scene transition %s: no such screen, no transition", text.c_str());
        return scene;
    }
    placeInMiddle(screen, worldElement);
    TransitionSceneElement* layer = TransitionSceneElement::create(screen, transition, scene);
    if (!layer) return scene;
    layer->addChild(worldElement);
    second->addChild(layer);
    return transition;
}

enum class Show { PUSH, REPLACE };

void showScene(engine::Scene* scene, Show how)
{
    engine::Director* director = engine::Director::getInstance();
    if (!director->getRunningScene() && !director->getNextScene())
        director->runWithScene(scene);
    else if (how == Show::PUSH)
        director->pushScene(scene);
    else
        director->replaceScene(scene);
}

} // namespace

engine::Scene* BaseElement::createScene(const std::string& name, const std::vector<InitParam>& initParams)
{
    engine::Scene* scene = engine::Scene::create();
    scene->setName(name);
    CCLayerEx* layer = CCLayerEx::create();
    engine::Node* holder = layer ? static_cast<engine::Node*>(layer) : scene;
    if (layer) scene->addChild(layer);

    World* world = nullptr;
    BaseElement* worldElement = newSceneWorld(name, world);
    BaseElement* screen = nullptr;
    if (worldElement) {
        holder->addChild(worldElement);
        screen = createScreen(worldElement, name);
    }
    if (screen) {
        if (elementWorldHooks().setSceneElement) elementWorldHooks().setSceneElement(world, screen);
        placeInMiddle(screen, worldElement);
        screen->applyInitParams(initParams);
    } else {
        engine::logError("scene %s: no such screen element, the scene shows an empty world", name.c_str());
    }

    engine::Scene* shown = scene;
    const InitParam* transition = findParam(initParams, "transition");
    const std::string kind = transition ? transition->value.strValue : std::string();
    const InitParam* durationParam = findParam(initParams, "duration");
    const float duration = durationParam ? durationParam->value.value : -1.0f;
    if (kind == "fadeIn") {
        if (engine::TransitionFade* fade = engine::TransitionFade::create(0.5f, scene)) shown = fade;
    } else if (kind == "cust") {
        shown = customTransition(scene, screen, duration, true);
    } else if (kind == "custOut") {
        shown = customTransition(scene, screen, duration, false);
    } else if (!kind.empty()) {
        shown = screenTransition(scene, kind);
    }
    shown->setUserData(screen);
    return shown;
}

namespace {

using Stack = std::vector<BaseElement::SceneInfo>;

// What the four showing operations share: nothing when the name is on top;
// else the scene is built and shown (pushed when the stack is empty, unless
// it replaces), the stack edited and its listener told.
BaseElement* showAndRecord(Stack& stack, const std::string& name, const std::vector<InitParam>& params, Show how,
                           const std::function<void(Stack&)>& edit)
{
    if (!stack.empty() && stack.back().name == name) return nullptr;
    const bool push = how == Show::PUSH && stack.empty();
    engine::Scene* scene = BaseElement::createScene(name, params);
    auto* screen = static_cast<BaseElement*>(scene->getUserData());
    showScene(scene, push ? Show::PUSH : Show::REPLACE);
    edit(stack);
    stackChanged();
    return screen;
}

} // namespace

BaseElement* BaseElement::replaceScene(const std::string& name, const std::vector<InitParam>& initParams)
{
    return showAndRecord(s_scene_stack, name, initParams, Show::REPLACE, [&](Stack& stack) {
        if (!stack.empty()) stack.pop_back();
        stack.push_back(SceneInfo{name, initParams});
    });
}

BaseElement* BaseElement::pushScene(const std::string& name, const std::vector<InitParam>& initParams)
{
    return showAndRecord(s_scene_stack, name, initParams, Show::PUSH, [&](Stack& stack) {
        stack.push_back(SceneInfo{name, initParams});
    });
}

BaseElement* BaseElement::popToScene(const std::string& name, const std::vector<InitParam>& initParams)
{
    return showAndRecord(s_scene_stack, name, initParams, Show::PUSH, [&](Stack& stack) {
        // The entry found from the bottom becomes the top and keeps its params.
        auto it =
            std::find_if(stack.begin(), stack.end(), [&name](const SceneInfo& info) { return info.name == name; });
        if (it != stack.end())
            stack.erase(it + 1, stack.end());
        else
            stack.push_back(SceneInfo{name, initParams});
    });
}

BaseElement* BaseElement::goToScene(const std::string& name, const std::vector<InitParam>& initParams)
{
    return showAndRecord(s_scene_stack, name, initParams, Show::PUSH, [&](Stack& stack) {
        stack.erase(
            std::remove_if(stack.begin(), stack.end(), [&name](const SceneInfo& info) { return info.name == name; }),
            stack.end());
        stack.push_back(SceneInfo{name, initParams});
    });
}

BaseElement* BaseElement::replaceScene(const std::string& name)
{
    return replaceScene(name, {});
}
BaseElement* BaseElement::pushScene(const std::string& name)
{
    return pushScene(name, {});
}
BaseElement* BaseElement::popToScene(const std::string& name)
{
    return popToScene(name, {});
}
BaseElement* BaseElement::goToScene(const std::string& name)
{
    return goToScene(name, {});
}

void BaseElement::popScene(const std::vector<InitParam>& initParams)
{
    if (s_scene_stack.empty()) return;
    s_scene_stack.pop_back();
    engine::Director* director = engine::Director::getInstance();
    if (s_scene_stack.empty()) {
        director->popScene();
    } else {
        // The screen below is rebuilt with its own params and the given ones
        // after them; its entry keeps its own.
        const SceneInfo top = s_scene_stack.back();
        std::vector<InitParam> params = top.initParams;
        params.insert(params.end(), initParams.begin(), initParams.end());
        showScene(createScene(top.name, params), Show::REPLACE);
    }
    stackChanged();
}

void BaseElement::popScene()
{
    popScene({});
}

BaseElement::SceneInfo BaseElement::getTopScene()
{
    return s_scene_stack.empty() ? SceneInfo() : s_scene_stack.back();
}

bool BaseElement::isTopScene(const std::string& name)
{
    return !s_scene_stack.empty() && s_scene_stack.back().name == name;
}

void BaseElement::clearSceneStack()
{
    s_scene_stack.clear();
    stackChanged();
}

void BaseElement::setSceneStackListener(const SceneStackListener& listener)
{
    stackListener() = listener;
}
