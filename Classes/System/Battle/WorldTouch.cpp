// The world's touch pipeline: the guide's filter, the tap effect, the double
// click, the hit test, the long press that turns into a drag, the drag
// picture and the drag targets under it. Only the touch with id 0 is handled.
#include <vector>

#include "Base/App/FileCache.h"
#include "Base/App/ThreadMgr.h"
#include "System/Battle/CollisionGeometry.h"
#include "System/Battle/World.h"
#include "System/UI/GuideCenter.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/platform/Log.h"
#include "engine/ui/UILayer.h"
#include "engine/ui/Widget.h"

namespace {

// Armed on each press that reaches the hit test. A value of -1 in m_longPressTicks means that no
// long press is pending.
const int kLongPressTicks = 15;
// Length of the window, opened by a first press, in which a second press counts as a double click.
const int kDoubleClickTicks = 10;
const float kDragScale = 0.6f;
// Shift from the finger to the drag picture. Targets are tested at the shifted point, so changing
// this also moves the spot that hits them.
const engine::Vec2 kDragOffset(-50.0f, 50.0f);
// About half of the full opacity of 255.
const uint8_t kDragOpacity = 128;
const int kDragZ = 100;
// Above kDragZ, so a tap effect is drawn over the drag picture.
const int kTapEffectZ = 999;
const char* const kTapEffectFile = "newEffect/korvan_UI_effect_dianjipingmu.ExportJson";
const char* const kTapEffectArmature = "korvan_UI_effect_dianjipingmu";

} // namespace

// A collision circle decides alone, and polygons are not consulted when one exists. Without a
// circle, one matching polygon is enough. An element with neither shape can't be hit, and null
// entries in the polygon list are skipped.
bool World::elementContains(BaseElement* element, const engine::Vec2& point)
{
    if (element->hasCollisionCircle()) return circleDotCollision(element->getCollisionCircle(), point);
    const std::vector<PolygonT*>* polygons = element->getCollisionPolygons();
    if (!polygons) return false;
    for (const PolygonT* polygon : *polygons)
        if (polygon && polygonDotCollision(*polygon, point)) return true;
    return false;
}

void World::updateTouchPoint(engine::Touch* touch)
{
    // Only the world's position is taken off, not its scale or rotation. A touch at (300, 200)
    // with the world at (100, 50) gives (200, 150).
    m_touchPoint = touch->getLocation() - getPosition();
}

bool World::hasOpenInteraction() const
{
    // The drag source is a weak handle, so a drag whose source is gone no longer counts as open.
    return m_touchedUILayer || m_touchedElement || m_dragSource.get();
}

void World::clearTouchedElement()
{
    engine::safeRelease(m_touchedElement);
}

void World::clearTouchedUILayer()
{
    engine::safeRelease(m_touchedUILayer);
}

// ---- began -----------------------------------------------------------------

bool World::onTouchBegan(engine::Touch* touch)
{
    if (touch->getId() != 0) return false;
    if (m_refuseTouchesWhileBusy && ThreadMgr::getInstance()->isNetworkBusy()) {
        engine::logDebug("network busy");
        return false;
    }
    // Handlers below may remove the world from its scene.
    retain();
    // The destructor gives the reference back on every return path below, including the early
    // ones.
    struct Release {
        World* w;
        ~Release() { w->release(); }
    } hold{this};

    // A press can arrive while an earlier touch was never closed. Closing it first tells the old
    // target and gives back its reference before the hit test records a new one.
    if (hasOpenInteraction()) onTouchCancelled(touch);
    updateTouchPoint(touch);
    const bool guided = getSceneElement() != nullptr;
    GuideCenter* guide = GuideCenter::getInstance();
    // A press the guide takes stops here: no tap effect, no double click count and no hit test.
    if (guided && guide->onTouchBegan(m_touchPoint)) return true;

    m_longPressTicks = kLongPressTicks;
    if (m_showTapEffect && guided) playTapEffect();
    // The window is still open, so this is the second press. It closes the window, which means a
    // quick third press starts a new count instead of firing again.
    if (m_doubleClickTicks >= 0) {
        m_doubleClickTicks = -1;
        onDoubleClicked(m_touchPoint);
    } else {
        m_doubleClickTicks = kDoubleClickTicks;
    }

    if (!hitTest(this, touch)) return false;

    // The guide can judge the target only after the hit test has found it, so a refused target has
    // already had its began call and is now sent a cancel. The touch still counts as taken. A
    // plain widget that leaves neither member set is accepted.
    if (guided) {
        bool valid = true;
        if (m_touchedUILayer)
            valid = guide->isTouchedWidgetValid(getSceneElement());
        else if (m_touchedElement)
            valid = guide->isTouchedElemValid(m_touchedElement);
        if (!valid) onTouchCancelled(touch);
    }
    return true;
}

void World::onDoubleClicked(const engine::Vec2& point)
{
    if (!m_doubleClickHandler) return;
    // The call runs on a copy, so the handler may replace or clear m_doubleClickHandler while it
    // is running.
    DoubleClickHandler handler = m_doubleClickHandler;
    handler(point);
}

void World::playTapEffect()
{
    // The armature is built on the first tap and then reused. If building fails the member stays
    // null, and the next tap tries again.
    if (!m_tapEffect) {
        FileCache::cacheFile(kTapEffectFile, -1);
        m_tapEffect = FileCache::createArmature(kTapEffectArmature);
        if (!m_tapEffect) return;
        addChild(m_tapEffect, kTapEffectZ);
    }
    m_tapEffect->setPosition(m_touchPoint);
    if (engine::ArmatureAnimation* animation = m_tapEffect->getAnimation()) animation->playWithIndex(0);
}

// ---- hit test --------------------------------------------------------------

bool World::hitTest(engine::Node* node, engine::Touch* touch)
{
    // The test goes depth first, children before the node itself, so the topmost node gets the
    // touch. An invisible node hides its whole subtree.
    if (!node->isVisible()) return false;
    auto* element = dynamic_cast<BaseElement*>(node);
    if (element && !element->isVisibleInWorld()) return false;
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    if (widget) {
        if (!widget->isEnabled()) return false;
        // Missing a touch-enabled widget rules out its children too, while a widget that isn't
        // touch-enabled passes the test on to them. Widgets are tested with the touch's own
        // location, elements with m_touchPoint.
        if (widget->isTouchEnabled() &&
            !(widget->hitTest(touch->getLocation()) && widget->clippingParentAreaContainPoint(touch->getLocation())))
            return false;
    }

    // From the top of the drawing order down; the list is copied because a
    // touch handler may change the tree.
    std::vector<engine::Node*> children = node->getChildren();
    // The copied list holds bare pointers. The extra reference keeps each child alive until the
    // loop is done, even if a handler removes it from the tree.
    for (engine::Node* c : children) c->retain();
    bool taken = false;
    for (auto it = children.rbegin(); it != children.rend() && !taken; ++it) {
        if (auto* layer = dynamic_cast<engine::ui::UILayer*>(*it))
            taken = hitTestUILayer(layer, touch);
        else
            taken = hitTest(*it, touch);
    }
    for (engine::Node* c : children) c->release();
    if (taken) return true;

    if (widget) {
        std::vector<engine::ui::Widget*> widgets = widget->getWidgetChildren();
        for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
            if (hitTest(*it, touch)) return true;
        // The widget swallows the touch without being recorded in m_touchedElement or
        // m_touchedUILayer. hitTestUILayer relies on this difference.
        if (widget->isTouchEnabled()) return true;
    }

    // A world is never a target itself, not even one nested in a screen (the
    // battle's arena): the touch goes on to the finger-follow of its plane.
    if (element && !dynamic_cast<World*>(element) && element->isTouchEnable() &&
        elementContains(element, m_touchPoint) && element->onTouchBegan(m_touchPoint)) {
        // Retained before the old reference is dropped, because both may be the same element.
        element->retain();
        engine::safeRelease(m_touchedElement);
        m_touchedElement = element;
        return true;
    }
    return false;
}

bool World::hitTestUILayer(engine::ui::UILayer* layer, engine::Touch* touch)
{
    // A true result alone isn't enough, since a bare widget also returns true. Only a recorded
    // element or nested layer settles the touch; otherwise the layer itself is asked below.
    if (hitTest(layer, touch) && (m_touchedElement || m_touchedUILayer)) return true;
    clearTouchedUILayer();
    if (!layer->onTouchBegan(touch)) return false;
    layer->retain();
    m_touchedUILayer = layer;
    return true;
}

// ---- moved -----------------------------------------------------------------

void World::onTouchMoved(engine::Touch* touch)
{
    if (touch->getId() != 0) return;
    updateTouchPoint(touch);
    if (getSceneElement() && GuideCenter::getInstance()->onTouchMoved(m_touchPoint)) return;
    retain();
    // The same order of precedence as in closeInteraction: layer, then element, then drag. A layer
    // gets the raw touch, an element the point in world coordinates.
    if (engine::ui::UILayer* layer = m_touchedUILayer) {
        layer->onTouchMoved(touch);
    } else if (BaseElement* element = m_touchedElement) {
        if (element->isVisibleInWorld() && elementContains(element, m_touchPoint)) {
            element->onTouchMoved(m_touchPoint);
        } else {
            // Sliding off an element cancels its touch and a pending long press.
            m_touchedElement = nullptr;
            element->onTouchCanceled(m_touchPoint);
            element->release();
            m_longPressTicks = -1;
        }
    } else if (m_dragSource.get() && m_dragSprite) {
        moveDrag();
    }
    release();
}

void World::moveDrag()
{
    // The callbacks below may destroy the source, so it is read again from this handle before each
    // further use. The caller has checked that it is alive on entry.
    engine::WeakRef<BaseElement> sourceHandle = m_dragSource;
    BaseElement* source = sourceHandle.get();
    m_dragSprite->setPosition(m_touchPoint + kDragOffset);
    // Hits are tested at the picture, not at the finger: a touch at (200, 150) puts both picture
    // and test point at (150, 200).
    const engine::Vec2 dragPoint = m_dragSprite->getPosition();
    BaseElement* target = m_dragTarget.get();
    // While the picture stays over the current target nothing is called. Once it leaves, both
    // sides are told and the search for another target waits for the next move. A target that has
    // become invisible gets no such call, and the search runs at once.
    if (target && target->isVisibleInWorld()) {
        if (elementContains(target, dragPoint)) return;
        target->onDragOutSource(source, m_touchPoint);
        if (BaseElement* s = sourceHandle.get()) s->onDragOutTarget(target, m_touchPoint);
        m_dragTarget = nullptr;
        return;
    }
    // Every target under the picture gets the calls; the last one in the
    // list is the target afterwards.
    std::vector<engine::WeakRef<BaseElement>> targets = m_dragTargets;
    for (const auto& handle : targets) {
        BaseElement* candidate = handle.get();
        source = sourceHandle.get();
        if (!source) return;
        if (!candidate || candidate == source || !candidate->isVisibleInWorld()) continue;
        if (!elementContains(candidate, dragPoint)) continue;
        m_dragTarget = candidate;
        // The answer is only passed on to the source. A target that refuses still remains in
        // m_dragTarget.
        const bool accepted = candidate->onDragInSource(source, dragPoint);
        if (BaseElement* s = sourceHandle.get()) s->onDragToTarget(candidate, dragPoint, accepted);
    }
}

// ---- ended and cancelled ---------------------------------------------------

void World::closeInteraction(const std::function<void(engine::ui::UILayer*)>& onLayer,
                             const std::function<void(BaseElement*)>& onElement,
                             const std::function<void(BaseElement* source, BaseElement* target)>& onDrag)
{
    // Each is cleared before its call and held through it, so the call may
    // start a new touch or remove what it names.
    retain();
    if (engine::ui::UILayer* layer = m_touchedUILayer) {
        m_touchedUILayer = nullptr;
        onLayer(layer);
        layer->release();
    } else if (BaseElement* element = m_touchedElement) {
        m_touchedElement = nullptr;
        onElement(element);
        element->release();
    } else if (BaseElement* source = m_dragSource.get()) {
        BaseElement* target = m_dragTarget.get();
        m_dragSource = nullptr;
        m_dragTarget = nullptr;
        // The members were weak handles and are now cleared, so these references alone keep the
        // pair alive while the two call each other.
        source->retain();
        if (target) target->retain();
        onDrag(source, target);
        if (target) target->release();
        source->release();
        dropDragSprite();
    }
    release();
}

void World::onTouchEnded(engine::Touch* touch)
{
    if (touch->getId() != 0) return;
    updateTouchPoint(touch);
    if (getSceneElement() && GuideCenter::getInstance()->onTouchEnded(m_touchPoint)) {
        // When the guide takes the release, the open interaction is cancelled rather than
        // completed, so no target acts on it.
        onTouchCancelled(touch);
        return;
    }
    m_longPressTicks = -1;
    // Captured by value, because a handler may start a new touch that changes m_touchPoint.
    const engine::Vec2 point = m_touchPoint;
    closeInteraction([touch](engine::ui::UILayer* layer) { layer->onTouchEnded(touch); },
                     [point](BaseElement* element) { element->onTouchEnded(point); },
                     [point](BaseElement* source, BaseElement* target) {
                         if (target) {
                             // The target answers first, since the source's call carries that
                             // answer. Released over no target, the drag counts as cancelled.
                             const bool accepted = target->onDragInSourceEnded(source, point);
                             source->onDragToTargetEnded(target, point, accepted);
                         } else {
                             source->onDragCanceled(point);
                         }
                     });
}

void World::onTouchCancelled(engine::Touch* touch)
{
    if (touch->getId() != 0) return;
    m_longPressTicks = -1;
    updateTouchPoint(touch);
    const engine::Vec2 point = m_touchPoint;
    closeInteraction([touch](engine::ui::UILayer* layer) { layer->onTouchCancelled(touch); },
                     [point](BaseElement* element) { element->onTouchCanceled(point); },
                     [point](BaseElement* source, BaseElement*) { source->onDragCanceled(point); });
}

// ---- dragging --------------------------------------------------------------

void World::startDrag(const engine::Vec2& point)
{
    BaseElement* element = m_touchedElement;
    if (!element || !element->isDragSourceEnable()) return;
    // Covers the whole method, because onDragBegan may end the touch and with it the reference
    // held by m_touchedElement.
    element->retain();
    m_dragSource = element;
    makeDragSprite(element, point);
    // The source handle and picture are already in place when the element is asked. If it refuses,
    // both are undone and m_touchedElement stays, so the press goes on as an ordinary touch.
    if (element->onDragBegan(point)) {
        // From now on the touch is a drag.
        if (m_touchedElement == element) {
            m_touchedElement = nullptr;
            element->onTouchCanceled(point);
            element->release();
        }
    } else {
        m_dragSource = nullptr;
        dropDragSprite();
    }
    element->release();
}

void World::makeDragSprite(BaseElement* source, const engine::Vec2& point)
{
    const engine::Size size = source->getContentSize();
    // The drag can still start without a picture, but onTouchMoved then never calls moveDrag, so
    // no target is found.
    if (size.width == 0.0f || size.height == 0.0f) return;
    const engine::Size small(size.width * kDragScale, size.height * kDragScale);
    engine::RenderTexture* texture =
        engine::RenderTexture::create(static_cast<int>(small.width), static_cast<int>(small.height));
    if (!texture) return;
    const engine::Vec2 position = source->getPosition();
    const float scaleX = source->getScaleX();
    const float scaleY = source->getScaleY();
    // The source itself is drawn, so it is moved and scaled to fit the texture for a moment. A 200
    // by 100 source gets a 120 by 60 texture and is placed at (60, 30).
    source->setPosition(engine::Vec2(small.width / 2.0f, small.height / 2.0f));
    source->setScale(kDragScale);
    texture->begin();
    texture->draw(source);
    texture->end();
    source->setPosition(position);
    // The axes are restored separately, since setScale above overwrote both and they may have
    // differed.
    source->setScaleX(scaleX);
    source->setScaleY(scaleY);

    dropDragSprite();
    engine::Sprite* sprite = texture->getSprite();
    // Taken before removeChild, which drops the texture's own reference and could otherwise
    // destroy the sprite.
    sprite->retain();
    texture->removeChild(sprite, false);
    sprite->setOpacity(kDragOpacity);
    sprite->setPosition(point + kDragOffset);
    addChild(sprite, kDragZ);
    m_dragSprite = sprite; // keeps the reference taken above
}

void World::dropDragSprite()
{
    if (!m_dragSprite) return;
    engine::Sprite* sprite = m_dragSprite;
    // Two references end here: the parent's through removeFromParent, and the one makeDragSprite
    // left in the member.
    m_dragSprite = nullptr;
    sprite->removeFromParent();
    sprite->release();
}
