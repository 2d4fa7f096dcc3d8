/*
 * Moves the armature into a render texture and repeats the move with a new texture after each
 * resume notification. initWithRenderTexture() takes the armature out of the element and centres
 * it in the texture. resumeGame() reverses that, drops the texture and schedules the next
 * initWithRenderTexture(). The armature's place in the element survives as the texture's position.
 */
#include "Base/Element/Kinds/RenderElement.h"

#include "Base/Element/Actions/CallActions.h"
#include "engine/2d/RenderTexture.h"
#include "engine/armature/Armature.h"
#include "engine/base/MakeAutoreleased.h"
#include "engine/base/NotificationCenter.h"

RenderElement* RenderElement::create()
{
    return engine::autoreleased(new RenderElement());
}

RenderElement::~RenderElement()
{
    // The notification centre does not hold its observers.
    engine::NotificationCenter::getInstance()->removeObserver(this, RESUME_NOTIFICATION);
}

void RenderElement::initElement(const ElementData* data)
{
    BaseElement::initElement(data);
    initWithRenderTexture();
    engine::NotificationCenter::getInstance()->addObserver(
        this, static_cast<engine::RefMemberFuncRef>(&RenderElement::resumeGame), RESUME_NOTIFICATION);
}

void RenderElement::onExit()
{
    BaseElement::onExit();
    engine::NotificationCenter::getInstance()->removeObserver(this, RESUME_NOTIFICATION);
}

void RenderElement::initWithRenderTexture()
{
    engine::Size size = m_armature ? m_armature->getContentSize() : engine::Size();
    // The engine's armatures keep no content size: their shown displays' box stands in.
    if (m_armature && (size.width <= 0 || size.height <= 0)) size = m_armature->getBoundingBox().size;
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    engine::RenderTexture* texture = engine::RenderTexture::create(w, h);
    // On failure the armature has not been touched yet and stays a direct child of the element.
    if (!texture) return;
    texture->setClearColor(engine::Color4F(0, 0, 0, 0));
    texture->setClearColorOnly(true);
    texture->setAutoDraw(true);
    // This must precede the move to the centre below: resumeGame() reads the armature's original
    // position back from the texture.
    if (m_armature) texture->setPosition(m_armature->getPosition());
    addChild(texture);
    if (m_armature) {
        engine::Armature* armature = m_armature;
        // Held across the change of parent, which could otherwise drop the last reference. Removal
        // without cleanup keeps the armature's running actions.
        armature->retain();
        armature->setPosition(engine::Vec2(static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f));
        armature->removeFromParentAndCleanup(false);
        texture->addChild(armature, 0);
        armature->release();
    }
    m_renderTexture = texture;
}

void RenderElement::resumeGame(engine::Ref*)
{
    // No texture means there is nothing to undo, or a rebuild is already waiting.
    if (!m_renderTexture) return;
    if (m_armature) {
        engine::Armature* armature = m_armature;
        armature->retain();
        armature->setPosition(m_renderTexture->getPosition());
        armature->removeFromParentAndCleanup(false);
        addChild(armature, 0);
        armature->release();
    }
    // The armature has left by now, so the cleanup does not reach it. Clearing the pointer makes a
    // second notification before the rebuild return at the top instead of scheduling another.
    m_renderTexture->removeFromParentAndCleanup(true);
    m_renderTexture = nullptr;
    runAction(CCCallMethod::create(&RenderElement::initWithRenderTexture));
}
