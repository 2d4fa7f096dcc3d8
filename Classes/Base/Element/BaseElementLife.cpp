// Death, removal and clearing: listeners told, owner and target let go,
// owned elements handed on, the element's own scene popped.
#include <algorithm>

#include "Base/Element/BaseElement.h"
#include "Base/Element/ElementWorld.h"
#include "Base/Element/WatcherInterface.h"
#include "engine/2d/MotionStreak.h"
#include "engine/actions/ActionInstant.h"
#include "engine/armature/Armature.h"
#include "engine/ui/LayoutAction.h"
#include "engine/ui/Widget.h"

namespace {

const char* const kDead = "dead";
const char* const kRemoved = "removed";

// Element children, each held while the caller works on the list.
std::vector<BaseElement*> holdChildElements(engine::Node* node)
{
    std::vector<BaseElement*> out;
    for (engine::Node* c : node->getChildren())
        if (auto* e = dynamic_cast<BaseElement*>(c)) {
            e->retain();
            out.push_back(e);
        }
    return out;
}

void releaseAll(const std::vector<BaseElement*>& elements)
{
    for (BaseElement* e : elements) e->release();
}

bool isAncestorOf(const engine::Node* ancestor, const engine::Node* node)
{
    for (const engine::Node* n = node ? node->getParent() : nullptr; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

} // namespace

void BaseElement::die()
{
    if (m_dead != 0) return;
    retain();
    m_dead = 1;
    unscheduleAllCallbacks();
    stopAllActions();

    std::vector<BaseElement*> children = holdChildElements(this);
    for (BaseElement* child : children) child->die();
    releaseAll(children);

    compactOwned();
    if (m_ownedElements) {
        std::vector<BaseElement*> owned(*m_ownedElements);
        for (BaseElement* e : owned) e->retain();
        for (BaseElement* e : owned)
            if (e->isBindToOwner() && e->getParent() != this) e->die();
        releaseAll(owned);
    }

    // A watcher of "m_dead" that acts takes the removal over.
    bool handled = m_deadWatched && updateWatcherOfVal(&m_dead);
    if (!handled) RemoveSelfAsync();
    if (m_deadListened) sendEvent(kDead);
    release();
}

void BaseElement::dieAsync()
{
    if (isDead()) return;
    m_dying = true;
    runAction(engine::CallFunc::create([this]() { die(); }));
}

void BaseElement::RemoveSelfAsync()
{
    runAction(engine::CallFunc::create([this]() { RemoveSelf(); }));
}

void BaseElement::RemoveSelf()
{
    if (!getParent()) return;
    const bool wasRunning = isRunning();
    retain();
    runRemoveListeners();
    if (m_removedListened) sendEvent(kRemoved);
    // A listener may have taken the element out already. (A widget parent
    // drops an element held as its extra render node through the same call.)
    if (getParent()) removeFromParentAndCleanup(true);
    autorelease();
    // The screen on top of the scene stack removing itself closes its scene;
    // one that goes with its scene (the scene's clean-up, after it stopped
    // running) does not.
    if (wasRunning && !m_cName.empty() && isTopScene(m_cName)) popScene();
}

void BaseElement::cleanup()
{
    retain();
    clearElement(false);
    NodeRGBA::cleanup();
    release();
}

void BaseElement::clearElement(bool forTransform)
{
    if (!forTransform) runRemoveListeners();

    unscheduleUpdate();
    m_frames = 0;
    clearCollisionShapes();
    if (m_watchers) {
        std::vector<WatcherInterface*> watchers;
        watchers.swap(*m_watchers);
        m_watchers.reset();
        for (WatcherInterface* w : watchers) {
            w->stop(true);
            w->release();
        }
    }
    m_framesWatched = false;
    m_deadWatched = false;

    if (!forTransform) {
        unscheduleAllCallbacks();
        stopAllActions();
    } else {
        cancelBlinkWhite();
    }
    if (m_uiAction) {
        m_uiAction->stop();
        engine::safeRelease(m_uiAction);
    }

    // Owned elements: on a full clear those bound to this element or living
    // in its subtree go with it, the others are handed to this element's
    // owner (or the world); on a transform only those placed in it go. One
    // placed nowhere (made for a world there was not) is cleared with it:
    // no tree would ever stop its actions, which would keep it for good.
    compactOwned();
    if (m_ownedElements) {
        std::vector<BaseElement*> owned(*m_ownedElements);
        if (!forTransform) {
            m_ownedElements.reset();
            m_ownedHoles = 0;
            std::vector<BaseElement*> leaving;
            std::vector<BaseElement*> unplaced;
            BaseElement* heir = m_owner ? m_owner : getWorldElement();
            for (BaseElement* e : owned) {
                if (!e->getParent()) {
                    e->retain();
                    unplaced.push_back(e);
                    continue;
                }
                if (e->isBindToOwner() || isAncestorOf(this, e)) {
                    e->retain();
                    leaving.push_back(e);
                } else {
                    e->setOwner(heir == e ? nullptr : heir);
                    if (e->m_ownedSlot < owned.size() && owned[e->m_ownedSlot] == e) e->m_ownedSlot = kNotFiled;
                }
            }
            releaseAll(owned);
            for (BaseElement* e : leaving) e->RemoveSelf();
            releaseAll(leaving);
            for (BaseElement* e : unplaced) e->cleanup();
            releaseAll(unplaced);
        } else {
            std::vector<BaseElement*> kept;
            std::vector<BaseElement*> dropped;
            for (BaseElement* e : owned) (e->getParent() == this ? dropped : kept).push_back(e);
            *m_ownedElements = kept;
            m_ownedHoles = 0;
            for (size_t i = 0; i < kept.size(); ++i) kept[i]->m_ownedSlot = i;
            for (BaseElement* e : dropped)
                if (e->m_ownedSlot < owned.size() && owned[e->m_ownedSlot] == e) e->m_ownedSlot = kNotFiled;
            releaseAll(dropped);
        }
    }

    std::vector<BaseElement*> children = holdChildElements(this);
    for (BaseElement* child : children) {
        child->setOwner(nullptr);
        child->RemoveSelf();
    }
    releaseAll(children);
    if (forTransform) {
        // The clipping node and the shadow go with the children.
        m_clipNode = nullptr;
        m_clipStencil = nullptr;
        m_shadow = nullptr;
        removeAllChildrenWithCleanup(true);
    }

    // The visual goes: the armature leaves, the layout widget is let go.
    if (m_armature && m_armature->getParent()) m_armature->removeFromParentAndCleanup(true);
    m_sprite = nullptr;
    m_particles = nullptr;
    if (m_widget) unRegisterWidgetTouchEvent(m_widget);
    engine::safeRelease(m_widget);
    m_sceneNode = nullptr;
    m_amQueue.clear();
    removeMotionStreak();

    if (!forTransform) {
        retain();
        setTarget(nullptr);
        if (m_owner) {
            m_owner->OnOwnedElementRemoved(this);
            setOwner(nullptr);
        }
        releaseContacts();
        m_contactList.clear();
        m_contactTarget.reset();
        release();
    }
}

void BaseElement::releaseContacts()
{
    if (m_contacts.empty() && m_lastContacts.empty()) return; // most elements never touch
    std::vector<BaseElement*> held;
    for (auto* set : {&m_contacts, &m_lastContacts}) {
        for (const auto& entry : *set)
            if (entry.second) held.push_back(entry.first);
        set->clear();
    }
    for (BaseElement* e : held) {
        e->setOnRemoveListener(nullptr, contactKey());
        e->release();
    }
}
