#pragma once
// Elements in a stand-in world for the contact tests: a plain element plays
// the world (its frame count is the contact clock), reached through the
// element's world hooks. Elements are built from data records filled in the
// test, and record the contact callbacks they receive.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Base/App/Random.h"
#include "Base/Element/BaseElement.h"
#include "Base/Element/ElementData.h"
#include "Base/Element/ElementWorld.h"
#include "System/Battle/ContactPass.h"
#include "engine/engine.h"

class ProbeElement : public BaseElement {
public:
    static ProbeElement* make(const std::function<void(ElementData&)>& fill)
    {
        auto* data = new ElementData();
        if (fill) fill(*data);
        auto* e = new ProbeElement();
        e->init(data);
        data->release();
        e->autorelease();
        return e;
    }

    void setFrames(int frames) { m_frames = frames; }
    void nextFrame() { ++m_frames; }
    void setDodgePercent(int percent) { m_dodgePercent = percent; }
    void setCriticalPercent(int percent) { m_criticalPercent = percent; }
    void setHpRaw(float hp) { m_hp = hp; }

    void onContactWith(BaseElement* other, const shapeT* own, const shapeT* theirs) override
    {
        BaseElement::onContactWith(other, own, theirs);
        touched.push_back(other);
        if (afterContact) afterContact(this, other);
    }
    void onContactBeginWith(BaseElement* other, const shapeT* own, const shapeT* theirs) override
    {
        calls.push_back("begin " + other->getIName());
        BaseElement::onContactBeginWith(other, own, theirs);
    }
    void onContactEndWith(BaseElement* other) override
    {
        calls.push_back("end " + other->getIName());
        BaseElement::onContactEndWith(other);
    }
    void onContactEnd(float seconds) override
    {
        calls.push_back("run end");
        runSeconds.push_back(seconds);
        BaseElement::onContactEnd(seconds);
    }

    std::vector<BaseElement*> touched;   // partners, in call order
    std::vector<std::string> calls;
    std::vector<float> runSeconds;
    std::function<void(ProbeElement*, BaseElement*)> afterContact;
};

class ContactFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        elementWorldHooks().asElement = [](World* w) { return reinterpret_cast<BaseElement*>(w); };
        m_world = ProbeElement::make(nullptr);
        m_world->retain();
        m_world->setContentSize(engine::Size(480, 800));
        m_world->setAnchorPoint(engine::Vec2::ZERO);
        Random::setSource(nullptr);
        srand48(16);
        BaseElement::setPropMaskAttackRateMap({});
    }

    void TearDown() override
    {
        m_world->removeAllChildrenWithCleanup(true);
        m_world->release();
        engine::AutoreleasePool::getInstance()->clear();
        resetElementWorldHooks();
        BaseElement::setPropMaskAttackRateMap({});
        Random::setSource(nullptr);
        engine::Director::destroyInstance();
    }

    World* world() const { return reinterpret_cast<World*>(m_world); }

    // An element of the world at (x, y), named `name`.
    ProbeElement* add(const std::string& name, float x, float y, const std::function<void(ElementData&)>& fill)
    {
        ProbeElement* e = ProbeElement::make(fill);
        e->setIName(name);
        e->setWorld(world());
        e->setPosition(engine::Vec2(x, y));
        m_world->addChild(e);
        engine::AutoreleasePool::getInstance()->clear();   // the world holds it alone
        return e;
    }

    // The world's clock; every element's own frame count moves with it, as
    // their updates would, so shapes are recomputed.
    void setFrame(int frame)
    {
        m_world->setFrames(frame);
        for (engine::Node* n : m_world->getChildren())
            if (auto* p = dynamic_cast<ProbeElement*>(n)) p->setFrames(frame);
    }
    // The end-of-contact check of every element's update.
    void updateAll()
    {
        std::vector<engine::Node*> children(m_world->getChildren().begin(), m_world->getChildren().end());
        for (engine::Node* n : children)
            if (auto* e = dynamic_cast<BaseElement*>(n)) e->updateContactEnd();
    }

    ProbeElement* m_world = nullptr;
};

// Data fillers.
inline std::function<void(ElementData&)> circleData(int group, int mask, float r,
                                                    const std::function<void(ElementData&)>& more = nullptr)
{
    return [=](ElementData& d) {
        d.contact_group = group;
        d.contact_mask = mask;
        d.collision_shape.type = 1;
        d.collision_shape.r = r;
        if (more) more(d);
    };
}
