// What the element adds to its visual: clipping to the top part of its
// height, the drop shadow, the motion streak and the particle position type.
#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementWorld.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/MotionStreak.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/armature/Armature.h"

namespace {

// The shadow: the visual drawn at 0.3 of its size as a dark silhouette, 56
// points right of and below it, behind the element.
const float kShadowScale = 0.3f;
const engine::Color4F kShadowColor(0.1f, 0.1f, 0.1f, 0.7f);
const engine::Vec2 kShadowOffset(56.0f, -56.0f);
const float kStreakMinSegment = 1.0f;

// The box of an armature is that of its bones' displays; any other node's is its own.
engine::Rect boxOf(engine::Node* node)
{
    if (auto* armature = dynamic_cast<engine::Armature*>(node)) return armature->getBoundingBox();
    return node->getBoundingBox();
}

// Moves a node to a new parent without cleaning it up (its actions and
// callbacks keep running).
void moveNode(engine::Node* node, engine::Node* parent)
{
    node->retain();
    node->removeFromParentAndCleanup(false);
    parent->addChild(node);
    node->release();
}

} // namespace

// ---- clipping ------------------------------------------------------------------

void BaseElement::setClipPercent(float percent)
{
    m_clipPercent = percent;
    if (percent >= 100.0f) {
        if (!m_clipNode) return;
        removeClipNode();
        if (m_armature && !m_amHasParticle) {
            m_batchable = true;
            const ElementWorldHooks& hooks = elementWorldHooks();
            if (liveWorld() && hooks.batchAm) hooks.batchAm(liveWorld(), this);
        }
        return;
    }
    if (!m_clipNode) {
        auto* stencil = engine::DrawNode::create();
        m_clipNode = engine::ClippingNode::create(stencil);
        m_clipStencil = stencil;
        addChild(m_clipNode);
        if (m_amNode) moveNode(m_amNode, m_clipNode);
    }
    engine::Size size = m_amNode ? boxOf(m_amNode).size : getContentSize();
    float w = size.width, h = size.height;
    float bottom = (100.0f - percent) * h / 100.0f;
    auto* stencil = static_cast<engine::DrawNode*>(m_clipStencil);
    stencil->clear();
    std::vector<engine::Vec2> corners{{0, bottom}, {w, bottom}, {w, h}, {0, h}};
    stencil->drawPolygon(corners, engine::Color4F(1, 1, 1, 1), 0, engine::Color4F(1, 1, 1, 1));
}

void BaseElement::removeClipNode()
{
    if (!m_clipNode) return;
    if (m_amNode && m_amNode->getParent() == m_clipNode) moveNode(m_amNode, this);
    m_clipNode->removeFromParentAndCleanup(true);
    m_clipNode = nullptr;
    m_clipStencil = nullptr;
}

// ---- shadow --------------------------------------------------------------------

void BaseElement::setShadowEnable(bool on)
{
    m_shadowEnable = on;
    if (!on && m_shadow) {
        m_shadow->removeFromParentAndCleanup(true);
        m_shadow = nullptr;
    }
}

engine::RenderTexture* BaseElement::renderBox(engine::Node* source, const engine::Rect& box)
{
    engine::RenderTexture* texture =
        engine::RenderTexture::create(static_cast<int>(box.size.width), static_cast<int>(box.size.height));
    if (!texture) return nullptr;
    engine::Vec2 position = source->getPosition();
    source->setPosition(position - box.origin);
    texture->begin();
    texture->draw(source);
    return texture; // still drawing: the caller may add to it, then ends it
}

void BaseElement::updateShadow()
{
    engine::Node* source = m_armature ? static_cast<engine::Node*>(m_armature) : m_sprite;
    if (!source) return;
    engine::Vec2 position = source->getPosition();
    float scaleX = source->getScaleX(), scaleY = source->getScaleY();
    source->setScale(kShadowScale);
    engine::Rect box = boxOf(source);
    engine::RenderTexture* texture = nullptr;
    if (box.size.width > 0 && box.size.height > 0) texture = renderBox(source, box);
    if (texture) {
        // Only the silhouette takes the colour: the source factor is the
        // destination alpha, the destination factor zero.
        auto* fill = engine::DrawNode::create();
        std::vector<engine::Vec2> corners{
            {0, 0}, {box.size.width, 0}, {box.size.width, box.size.height}, {0, box.size.height}};
        fill->drawPolygon(corners, kShadowColor, 0, kShadowColor);
        fill->setBlendFunc(engine::BlendFunc{engine::BlendFunc::DST_ALPHA, engine::BlendFunc::ZERO});
        texture->draw(fill);
        texture->end();
    }
    // The source is put back even when nothing could be drawn.
    source->setPosition(position);
    source->setScaleX(scaleX);
    source->setScaleY(scaleY);
    if (!texture) return;
    if (m_shadow) m_shadow->removeFromParentAndCleanup(true);
    m_shadow = texture;
    if (texture->getSprite()) texture->getSprite()->setOpacity(getOpacity());
    texture->setPosition(position + kShadowOffset);
    addChild(texture, -1);
}

// ---- motion streak -------------------------------------------------------------

void BaseElement::createMotionStreak()
{
    if (m_motionStreak || !m_data) return;
    const ElementData::MotionStreak& settings = m_data->motion_streak;
    engine::Color3B color(settings.color.r, settings.color.g, settings.color.b);
    engine::MotionStreak* streak = nullptr;
    if (!settings.img.empty()) {
        streak = engine::MotionStreak::create(settings.fade, kStreakMinSegment, settings.width, color, settings.img);
    } else {
        engine::Node* source = m_armature ? static_cast<engine::Node*>(m_armature) : m_sprite;
        if (!source) return;
        engine::Rect box = boxOf(source);
        if (box.size.width <= 0 || box.size.height <= 0) return;
        float stroke = settings.width > 0 ? settings.width : box.size.width;
        engine::Vec2 position = source->getPosition();
        engine::RenderTexture* texture = renderBox(source, box);
        if (texture) texture->end();
        source->setPosition(position);
        if (!texture) return;
        streak = engine::MotionStreak::create(settings.fade, kStreakMinSegment, stroke, color, texture->getTexture());
    }
    if (!streak) return;
    BaseElement* world = getWorldElement();
    m_motionStreak = streak;
    m_motionStreak->retain();
    m_motionStreak->setPosition(getPositionInWorld() -
                                engine::Vec2(settings.offset * m_dirCos, settings.offset * m_dirSin));
    if (world) world->addChild(m_motionStreak, getLocalZOrder() - 1);
}

void BaseElement::removeMotionStreak()
{
    if (!m_motionStreak) return;
    m_motionStreak->removeFromParentAndCleanup(true);
    engine::safeRelease(m_motionStreak);
}

// ---- particles -----------------------------------------------------------------

void BaseElement::setAmParticlePosType(int type)
{
    if (m_armature) {
        for (engine::Bone* bone : m_armature->getBones()) bone->setParticlePositionType(type);
    } else if (m_particles) {
        m_particles->setPositionType(static_cast<engine::ParticleSystem::PositionType>(type & 3));
    }
}
