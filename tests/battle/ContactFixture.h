#pragma once
// Elements in a stand-in world for the contact tests (on the element
// fixture, which checks that every Ref made is gone at the end): a probe
// element plays the world, its frame count being the contact clock. Elements are built from data records filled in the
// test, and record the contact callbacks they receive.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Base/App/Random.h"
#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementWorld.h"
#include "System/Battle/ContactPass.h"
#include "engine/engine.h"
#include "support/ElementFixture.h"

class ProbeElement : public BaseElement {
public:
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

    std::vector<BaseElement*> touched; // partners, in call order
    std::vector<std::string> calls;
    std::vector<float> runSeconds;
    std::function<void(ProbeElement*, BaseElement*)> afterContact;
};

class ContactFixture : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        // The contact clock is the world's frame count, which the test sets:
        // a probe element stands in for the fixture's world.
        m_world = new ProbeElement();
        m_world->setWorld(worldToken());
        m_world->init(nullptr);
        m_world->setContentSize(engine::Size(480, 800));
        m_world->setAnchorPoint(engine::Vec2::ZERO);
        scene->addChild(m_world);
        m_world->release();
        elementWorldHooks().asElement = [this](World* w) -> BaseElement* {
            return w == worldToken() ? m_world : nullptr;
        };
        Random::setSource(nullptr);
        srand48(16);
        BaseElement::setPropMaskAttackRateMap({});
    }

    void TearDown() override
    {
        for (ElementData* d : m_records) d->release();
        m_records.clear();
        BaseElement::setPropMaskAttackRateMap({});
        Random::setSource(nullptr);
        ElementTest::TearDown();
    }

    // An element of the world at (x, y), named `name`, built from a record
    // that `fill` fills in.
    ProbeElement* add(const std::string& name, float x, float y, const std::function<void(ElementData&)>& fill)
    {
        auto* record = new ElementData();
        if (fill) fill(*record);
        m_records.push_back(record);
        ProbeElement* e = make<ProbeElement>(record, m_world);
        e->setIName(name);
        e->setPosition(engine::Vec2(x, y));
        // `make` hands the element over autoreleased; reference counts read
        // by the tests are those of a frame boundary.
        drainPool();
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
        for (engine::Node* n : children) n->retain();
        for (engine::Node* n : children)
            if (auto* e = dynamic_cast<BaseElement*>(n)) e->updateContactEnd();
        for (engine::Node* n : children) n->release();
    }
    void drainPool() { engine::AutoreleasePool::getInstance()->clear(); }

    ProbeElement* m_world = nullptr;

private:
    std::vector<ElementData*> m_records;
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
