#include "Base/Element/BaseElement.h"

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/platform/Log.h"

BaseElement* BaseElement::create()
{
    BaseElement* element = new BaseElement();
    element->autorelease();
    return element;
}

BaseElement* BaseElement::replaceScene(const std::string& name, const std::vector<InitParam>& initParams)
{
    engine::Scene* scene = engine::Scene::create();
    scene->setName(name);
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene() || director->getNextScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    engine::logDebug("BaseElement::replaceScene %s (%zu init params): empty scene", name.c_str(), initParams.size());
    return nullptr;
}

BaseElement* BaseElement::replaceScene(const std::string& name)
{
    return replaceScene(name, std::vector<InitParam>());
}
