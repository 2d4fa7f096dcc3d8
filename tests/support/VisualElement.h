#pragma once
// An element given its visual by hand (the visual is built from "am_file" by
// the life cycle), and small armatures made from data in memory.

#include <memory>
#include <string>
#include <vector>

#include "Base/Element/BaseElement.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/UILayer.h"
#include "engine/ui/Widget.h"

// An element class given its layout widget by hand.
template <class Base>
class GivenLayout : public Base {
public:
    // The layout widget inside a touch layer, its widgets reporting to the element.
    void giveWidget(engine::ui::Widget* widget)
    {
        auto* layer = engine::ui::UILayer::create();
        layer->addWidget(widget);
        this->addChild(layer);
        widget->retain();
        this->m_widget = widget;
        this->m_touchGroup = layer;
        this->m_amNode = layer;
        this->registerWidgetTouchEvent(widget);
    }
};

class VisualElement : public GivenLayout<BaseElement> {
public:
    void giveArmature(engine::Armature* armature)
    {
        m_armature = armature;
        m_amNode = armature;
        addChild(armature);
        listenToArmature(armature);
    }
    void giveSprite(engine::Sprite* sprite)
    {
        m_sprite = sprite;
        m_amNode = sprite;
        addChild(sprite);
    }
    void giveParticles(engine::ParticleSystem* particles)
    {
        m_particles = particles;
        m_amNode = particles;
        addChild(particles);
    }
    void giveSkeleton(engine::SkeletonAnimation* skeleton)
    {
        m_skeleton = skeleton;
        m_amNode = skeleton;
        addChild(skeleton);
    }
    void batchArmature(bool batched) { m_amBatched = batched; }
    void setAmHasParticle(bool has) { m_amHasParticle = has; }
    void setMoveDelay(int frames) { m_moveAmDelay = frames; }
    // Every completion reported to the element: (name, flag).
    std::vector<std::pair<std::string, int>> completions;

protected:
    void onAmComplete(const std::string& movement, int flag) override { completions.emplace_back(movement, flag); }
};

struct Movement {
    std::string name;
    int frames;
    bool loop;
};

// An armature of that name with one empty bone and these movements.
inline void addProbeArmature(const std::string& name, const std::vector<Movement>& movements)
{
    auto armature = std::make_shared<engine::ArmatureData>();
    armature->name = name;
    auto animation = std::make_shared<engine::AnimationData>();
    animation->name = name;
    for (const Movement& m : movements) {
        engine::MovementData data;
        data.name = m.name;
        data.durationFrames = m.frames;
        data.loop = m.loop;
        animation->movements.push_back(data);
    }
    engine::ArmatureDataManager::getInstance()->addArmatureData(name, armature);
    engine::ArmatureDataManager::getInstance()->addAnimationData(name, animation);
}
