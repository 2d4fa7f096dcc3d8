#pragma once
// Elements for tests.
//
// A fresh director (480 x 800) with a running scene; a world element in that
// scene, which stands for the world through the element world hooks; element
// data read from JSON text; elements of any element class built from it,
// initialised (`init`) and added to the world or to a given parent; frames
// stepped. At the end of every test the scene is torn down and the number of
// live Refs must be back where it was before the test began, so a test that
// leaks an element (or anything it holds) fails. Process-wide caches that
// fill on first use are filled before the count is taken.
//
// `make(record)` builds through the factory (`ElementFactory::create`: the
// class of its "class_type", the world, `init`; the element is in the pool
// until the frame ends); `make<T>` builds a test class the same way (world,
// then `init`; held by its parent alone), since test classes have no registry
// slot. Records are made by the factory's record registry.
//
// The stand-in world keeps the touch, drag-source and drag-target registries
// as the world does (append; erase the first occurrence) and records the
// elements offered to armature batching.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementFactory.h"
#include "Base/Element/ElementWorld.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/Ref.h"
#include "engine/renderer/ShaderCache.h"
#include "support/TestScene.h"

class ElementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        resetElementWorldHooks();
        // Process-wide caches that visuals fill on first use live for the
        // process; they are made before the count is taken.
        engine::ShaderCache::getInstance()->getProgram(engine::ShaderCache::SHADER_POSITION_TEXTURE_COLOR);
        engine::ShaderCache::getInstance()->getProgram(engine::ShaderCache::SHADER_POSITION_COLOR);
        m_baseline = engine::Ref::getLiveCount();

        setTestView();
        scene = runTestScene();

        world = new BaseElement();
        world->setWorld(worldToken());
        world->init(nullptr);
        world->setIName("world");
        scene->addChild(world);
        world->release();

        ElementWorldHooks& hooks = elementWorldHooks();
        hooks.asElement = [this](World* w) { return w == worldToken() ? world : nullptr; };
        hooks.asWorld = [this](BaseElement* e) { return e == world ? worldToken() : nullptr; };
        hooks.getUILayer = [this](World*) { return uiLayer; };
        hooks.getStage = [this](World*) { return stage; };
        hooks.getContentElement = [this](World*) { return content; };
        hooks.setElementTarget = [this](World*, BaseElement* e, int strategy) {
            ++targetRequests;
            if (chooseTarget) e->setTarget(chooseTarget(e, strategy));
        };
        hooks.setRegistered = [this](World*, BaseElement* e, ElementWorldHooks::Registry registry, bool join) {
            std::vector<BaseElement*>& list = registry == ElementWorldHooks::Registry::TOUCH         ? touchElements
                                              : registry == ElementWorldHooks::Registry::DRAG_SOURCE ? dragSources
                                                                                                     : dragTargets;
            if (join) {
                list.push_back(e);
                return;
            }
            for (auto it = list.begin(); it != list.end(); ++it)
                if (*it == e) {
                    list.erase(it);
                    return;
                }
        };
        hooks.batchAm = [this](World*, BaseElement* e) { batchAmRequests.push_back(e); };
    }

    void TearDown() override
    {
        stage = nullptr;
        content = nullptr;
        uiLayer = nullptr;
        chooseTarget = nullptr;
        engine::Director::destroyInstance();
        touchElements.clear();
        dragSources.clear();
        dragTargets.clear();
        batchAmRequests.clear();
        engine::AutoreleasePool::getInstance()->clear();
        for (ElementData* d : m_data) d->release();
        m_data.clear();
        resetElementWorldHooks();
        EXPECT_EQ(engine::Ref::getLiveCount(), m_baseline) << "Refs made by the test are still alive";
    }

    // The opaque world pointer elements hold; the hooks map it to `world`.
    static World* worldToken()
    {
        static char token;
        return reinterpret_cast<World*>(&token);
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static void frames(int n)
    {
        for (int i = 0; i < n; ++i) director()->stepFrame();
    }

    // The action the element's command tables build for a call with these
    // argument texts (none when they build none).
    static engine::Action* command(BaseElement* e, const std::string& name, const std::vector<std::string>& args)
    {
        std::vector<Param> params(args.size());
        for (size_t i = 0; i < args.size(); ++i) params[i].valid = params[i].parse(args[i], 0, args[i].size());
        return e->createAction(name, params, std::vector<InitParam>());
    }

    // A record read from JSON text (an object), kept until the test ends.
    ElementData* data(const std::string& json)
    {
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        EXPECT_FALSE(doc.HasParseError()) << json;
        std::string classType;
        if (doc.IsObject() && doc.HasMember("class_type") && doc["class_type"].IsString())
            classType = doc["class_type"].GetString();
        ElementData* d = ElementFactory::newElementData(classType);
        if (!doc.HasParseError()) d->Load(doc);
        m_data.push_back(d);
        return d;
    }

    // An element of class T built from the record and added to `parent`
    // (the world by default; none with `detached`). The parent holds it.
    template <typename T = BaseElement>
    T* make(const ElementData* record, engine::Node* parent = nullptr)
    {
        if (std::is_same<T, BaseElement>::value && record) {
            // In the pool until the frame ends, as the factory hands it out.
            T* e = static_cast<T*>(ElementFactory::create(record, worldToken()));
            EXPECT_NE(e, nullptr) << record->c_name;
            if (e) (parent ? parent : world)->addChild(e);
            return e;
        }
        // Held by its parent alone.
        T* e = new T();
        e->setWorld(worldToken());
        e->init(record);
        (parent ? parent : world)->addChild(e);
        e->release();
        return e;
    }
    template <typename T = BaseElement>
    T* make(const std::string& json = "{}", engine::Node* parent = nullptr)
    {
        return make<T>(data(json), parent);
    }

    engine::Scene* scene = nullptr;
    BaseElement* world = nullptr;
    // What the world hooks answer; tests set them.
    BaseElement* stage = nullptr;
    BaseElement* content = nullptr;
    engine::Node* uiLayer = nullptr;
    std::function<BaseElement*(BaseElement* element, int strategy)> chooseTarget;
    int targetRequests = 0;
    // The stand-in world's registries (not retained, as the world's are).
    std::vector<BaseElement*> touchElements, dragSources, dragTargets;
    std::vector<BaseElement*> batchAmRequests;

private:
    unsigned long m_baseline = 0;
    std::vector<ElementData*> m_data;
};
