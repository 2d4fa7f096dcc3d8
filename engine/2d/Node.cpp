/*
 * Implements the scene tree: ordered child lists, transforms, enter and exit propagation, drawing
 * order, and colour cascading. Removing or reordering a child leaves a null in the parent's list,
 * and m_childHoles and each child's m_indexInParent must stay in step with that list. A node
 * starts with the director's scheduler and action manager and hands them its callbacks and
 * actions, passing its running state along; onEnter resumes them and onExit pauses them.
 * Life-cycle calls walk a retained copy of the children, while visit and the colour updates walk
 * the list itself.
 */
#include "engine/2d/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Component.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/MakeAutoreleased.h"
#include "engine/base/Director.h"
#include "engine/base/Touch.h"

namespace engine {

namespace {
// One counter for all nodes. Only the order between siblings matters, so gaps in the numbers
// within one parent are harmless.
unsigned long long g_arrival = 0;

// Calls fn on a retained snapshot of the children, so a child that removes
// itself or a sibling during the walk is safe.
template <typename Fn>
void forEachChild(const std::vector<Node*>& children, Fn fn)
{
    if (children.empty()) return;
    // The calls may change the list, so they run over a held copy; a few
    // children (the usual case) are copied to the stack.
    constexpr size_t kOnStack = 8;
    Node* onStack[kOnStack];
    std::vector<Node*> onHeap;
    Node** snapshot = onStack;
    if (children.size() > kOnStack) {
        // Sized with the holes included, so it is large enough for every child that is copied.
        onHeap.resize(children.size());
        snapshot = onHeap.data();
    }
    size_t n = 0;
    for (Node* c : children)
        if (c) snapshot[n++] = c; // removed children leave holes
    // All are retained before the first call, since that call may drop the last reference to a
    // later sibling. None is released until the last call has returned.
    for (size_t i = 0; i < n; ++i) snapshot[i]->retain();
    for (size_t i = 0; i < n; ++i) fn(snapshot[i]);
    for (size_t i = 0; i < n; ++i) snapshot[i]->release();
}
} // namespace

Node* Node::create()
{
    return autoreleasedIf(new Node(), [](Node* n) { return n->init(); });
}

// The director must already have both a scheduler and an action manager, because they are retained
// here without a null check. The destructor gives these references back.
Node::Node()
{
    Director* d = Director::getInstance();
    m_scheduler = d->getScheduler();
    m_scheduler->retain();
    m_actionManager = d->getActionManager();
    m_actionManager->retain();
}

bool Node::init()
{
    return true;
}

Node::~Node()
{
    for (Node* c : m_children) {
        if (!c) continue;
        // A child that someone else retains outlives this node, so its parent pointer is cleared
        // before the release.
        c->m_parent = nullptr;
        c->release();
    }
    m_children.clear();
    removeAllComponents();
    safeRelease(m_userObject);
    Ref* self = this;
    if (m_actionManager) {
        // Actions and callbacks are withdrawn while the managers are still held, as the release
        // that follows may be a manager's last.
        m_actionManager->removeAllActionsFromTarget(this);
        m_actionManager->release();
    }
    if (m_scheduler) {
        m_scheduler->unscheduleAllForTarget(self);
        m_scheduler->release();
    }
}

std::string Node::getDescription() const
{
    if (!m_name.empty()) return m_name;
    return "Node tag " + std::to_string(static_cast<long long>(m_tag));
}

void Node::setUserObject(Ref* object)
{
    assignRetained(m_userObject, object);
}

// ---- tree ----

void Node::compactChildren() const
{
    // Closes the holes in place. The write position never passes the read position, so no child is
    // overwritten before it has been moved: [A, null, B] becomes [A, B], with B's index going from
    // 2 to 1.
    if (m_childHoles == 0) return;
    size_t kept = 0;
    for (Node* c : m_children) {
        if (!c) continue;
        c->m_indexInParent = kept;
        m_children[kept++] = c;
    }
    m_children.resize(kept);
    m_childHoles = 0;
}

// Places the child behind all siblings of equal or lower z and gives it a new arrival number. It
// neither retains the child nor sets its parent; that is left to addChild, and reorderChild relies
// on both being in place already.
void Node::insertChild(Node* child, int z)
{
    child->m_localZOrder = z;
    child->m_orderOfArrival = ++g_arrival;
    // Drops holes at the end so that back() below is a real child whose z can be read.
    while (!m_children.empty() && !m_children.back()) {
        m_children.pop_back();
        --m_childHoles;
    }
    // Most children come last (a z-order not below the last one's).
    if (m_children.empty() || m_children.back()->m_localZOrder <= z) {
        child->m_indexInParent = m_children.size();
        m_children.push_back(child);
        return;
    }
    // The search below reads the z of the elements it meets, so no null may remain.
    compactChildren();
    // upper_bound finds the first child with a greater z: inserting z 0 into children with z 0, 0,
    // 2 gives place 2, after the equal ones.
    auto pos = std::upper_bound(m_children.begin(), m_children.end(), z,
                                [](int zz, const Node* n) { return zz < n->m_localZOrder; });
    pos = m_children.insert(pos, child);
    // The new child and everything shifted behind it need their stored index renewed, or
    // holdsChild would fail for them.
    for (auto it = pos; it != m_children.end(); ++it)
        (*it)->m_indexInParent = static_cast<size_t>(it - m_children.begin());
}

// The other overloads end here, so a subclass can intercept every add by overriding this one. A
// child that already has a parent, even this node, is left untouched; it must be removed first.
void Node::addChild(Node* child, int localZOrder, intptr_t tag)
{
    if (!child || child == this || child->m_parent) return;
    child->retain();
    child->m_tag = tag;
    child->m_parent = this;
    insertChild(child, localZOrder);
    // Runs before the enter hooks, so they already see the cascaded colour and opacity.
    childAttached(child);
    // If this node is not running yet, the child gets these calls later, when this node's own
    // enter calls reach its children.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child)
{
    if (child) addChild(child, child->m_localZOrder, child->m_tag);
}

void Node::addChild(Node* child, int localZOrder)
{
    if (child) addChild(child, localZOrder, child->m_tag);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (!child) return;
    child->setName(name);
    addChild(child, localZOrder, child->m_tag);
}

void Node::removeChild(Node* child, bool cleanup)
{
    // setParent can change the parent pointer without touching any list, so the slot is checked as
    // well.
    if (!child || child->m_parent != this || !holdsChild(child)) return;
    // Keep the child alive through its exit hooks.
    child->retain();
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The hooks above may have removed the child themselves. Without this second check its slot
    // would be cleared twice and the parent's reference released twice.
    if (child->m_parent == this && holdsChild(child)) {
        m_children[child->m_indexInParent] = nullptr;
        ++m_childHoles;
        child->m_parent = nullptr;
        child->release();
    }
    child->release();
}

void Node::removeChildByTag(intptr_t tag, bool cleanup)
{
    Node* c = getChildByTag(tag);
    if (c) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    Node* c = getChildByName(name);
    if (c) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    compactChildren();
    // Works from the back, so each hole appears at the end and is popped at once, with no shifting
    // of the rest. Popping also keeps back() non-null for the next round.
    while (!m_children.empty()) {
        size_t before = getChildrenCount();
        removeChild(m_children.back(), cleanup);
        while (!m_children.empty() && !m_children.back()) {
            m_children.pop_back();
            --m_childHoles;
        }
        if (getChildrenCount() >= before) break; // an override refused; avoid spinning
    }
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (m_parent) m_parent->removeChild(this, cleanup);
}

// The parent's reference simply stays with the child while it changes place. Even with an
// unchanged z the child gets a new arrival number and moves behind its siblings of equal z.
void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child || child->m_parent != this || !holdsChild(child)) return;
    m_children[child->m_indexInParent] = nullptr;
    ++m_childHoles;
    insertChild(child, localZOrder);
}

void Node::sortAllChildren()
{
    // The comparison reads both nodes, so the holes must be gone before sorting.
    compactChildren();
    std::stable_sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        if (a->m_localZOrder != b->m_localZOrder) return a->m_localZOrder < b->m_localZOrder;
        return a->m_orderOfArrival < b->m_orderOfArrival;
    });
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->m_indexInParent = i;
}

// When several children share the tag, the first in list order wins, which is the one with the
// lowest z and, among equals, the earliest arrival.
Node* Node::getChildByTag(intptr_t tag) const
{
    for (Node* c : m_children)
        if (c && c->m_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (Node* c : m_children)
        if (c && c->m_name == name) return c;
    return nullptr;
}

// A node without a parent only stores the value; addChild(Node*) uses it later.
void Node::setLocalZOrder(int z)
{
    if (m_parent)
        m_parent->reorderChild(this, z);
    else
        m_localZOrder = z;
}

// ---- geometry ----

void Node::setPosition(const Vec2& position)
{
    m_position = position;
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    m_anchorPoint = anchor;
    // This product depends on both anchor and size, so setContentSize recomputes it as well. A 100
    // by 50 node with anchor (0.5, 0.5) gets (50, 25).
    m_anchorPointInPoints = Vec2(m_contentSize.width * anchor.x, m_contentSize.height * anchor.y);
}

void Node::setContentSize(const Size& size)
{
    m_contentSize = size;
    m_anchorPointInPoints = Vec2(size.width * m_anchorPoint.x, size.height * m_anchorPoint.y);
}

AffineTransform Node::getNodeToParentTransform() const
{
    // sinf and cosf take counter-clockwise angles, while the node's degrees run clockwise, hence
    // the minus signs.
    float rx = -degreesToRadians(m_rotationX);
    float ry = -degreesToRadians(m_rotationY);
    float cx = 1.0f, sx = 0.0f, cy = 1.0f, sy = 0.0f;
    // Unrotated nodes skip the trigonometry and keep the exact values 1 and 0 set above.
    if (m_rotationX != 0.0f || m_rotationY != 0.0f) {
        cx = cosf(rx);
        sx = sinf(rx);
        cy = cosf(ry);
        sy = sinf(ry);
    }
    // Skew, then rotation and scale: M = RS * K.
    AffineTransform k;
    k.b = tanf(degreesToRadians(m_skewY));
    k.c = tanf(degreesToRadians(m_skewX));
    AffineTransform rs;
    // The x axis follows rotationY and the y axis rotationX. With both at 90 degrees and scale 1,
    // a is 0 and b is -1, so the point (1, 0) turns to (0, -1), which is clockwise.
    rs.a = cy * m_scaleX;
    rs.b = sy * m_scaleX;
    rs.c = -sx * m_scaleY;
    rs.d = cx * m_scaleY;
    AffineTransform m = AffineTransform::concat(k, rs);
    Vec2 pos = m_position;
    // Cancels the anchor's shift in the translation below but keeps it as the pivot.
    if (m_ignoreAnchorPointForPosition) pos += m_anchorPointInPoints;
    // p -> pos + M (p - ap)
    const Vec2& ap = m_anchorPointInPoints;
    // For a plain 100 by 50 node at (200, 100) with a centred anchor this gives (150, 75), the
    // lower-left corner. With the anchor ignored it gives (200, 100).
    m.tx = pos.x - (m.a * ap.x + m.c * ap.y);
    m.ty = pos.y - (m.b * ap.x + m.d * ap.y);
    return m;
}

AffineTransform Node::getParentToNodeTransform() const
{
    return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    // Applies the node's own transform first, then each ancestor's up to the root. Nothing is
    // cached, so every call costs time in proportion to the node's depth.
    for (const Node* p = m_parent; p; p = p->m_parent) t = AffineTransform::concat(t, p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().inverse();
}

Rect Node::getBoundingBox() const
{
    return getNodeToParentTransform().applyToRect(Rect(0.0f, 0.0f, m_contentSize.width, m_contentSize.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    // Measures from the anchor instead of the lower-left corner: with the anchor at (50, 25), the
    // node point (60, 25) becomes (10, 0).
    return convertToNodeSpace(worldPoint) - m_anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + m_anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const
{
    // A null touch gives the zero vector, which cannot be told apart from a touch exactly at the
    // origin.
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const
{
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2::ZERO;
}

// ---- life cycle ----

void Node::onEnter()
{
    // Children enter before this node is resumed and marked as running.
    forEachChild(m_children, [](Node* c) { c->onEnter(); });
    resume();
    m_running = true;
}

void Node::onEnterTransitionDidFinish()
{
    forEachChild(m_children, [](Node* c) { c->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart()
{
    forEachChild(m_children, [](Node* c) { c->onExitTransitionDidStart(); });
}

void Node::onExit()
{
    pause();
    // Cleared before the children leave, so a child that removes itself from this node in its
    // onExit does not receive the exit calls a second time through removeChild.
    m_running = false;
    forEachChild(m_children, [](Node* c) { c->onExit(); });
}

void Node::cleanup()
{
    stopAllActions();
    unscheduleAllCallbacks();
    forEachChild(m_children, [](Node* c) { c->cleanup(); });
}

// Inlined on purpose, without helpers: out of line, code that only reads
// counts as having no effect and its calls are dropped.
__attribute__((always_inline)) inline void Node::prefetchForVisit(size_t i) const
{
    // A large child list is visited child after child, each one a cache miss
    // (and its own children another). Asking ahead for the node a few places
    // on, then for its child list, then for its first child, keeps those
    // misses in flight while the nearer children are visited. Only reads.
    constexpr size_t kNodeAhead = 12, kListAhead = 6, kChildAhead = 3;
    const size_t n = m_children.size();
    // At child 0 this asks for node 12, while the steps below ask for the list of child 6 and the
    // first grandchild under child 3. Each step reads memory that an earlier round has already
    // asked for.
    if (i + kNodeAhead < n)
        if (const char* bytes = reinterpret_cast<const char*>(m_children[i + kNodeAhead])) {
            __builtin_prefetch(bytes);
            __builtin_prefetch(bytes + 64);
        }
    if (i + kListAhead < n)
        if (const Node* ahead = m_children[i + kListAhead])
            if (!ahead->m_children.empty()) __builtin_prefetch(ahead->m_children.data());
    if (i + kChildAhead < n)
        if (const Node* ahead = m_children[i + kChildAhead])
            if (!ahead->m_children.empty())
                if (const char* bytes = reinterpret_cast<const char*>(ahead->m_children.front())) {
                    __builtin_prefetch(bytes);
                    __builtin_prefetch(bytes + 64);
                }
}

void Node::visit()
{
    // Hides the whole subtree, not just this node's own drawing.
    if (!m_visible) return;
    compactChildren();
    size_t i = 0;
    // Children with negative z are drawn before, and thus behind, their parent: with z -1, 0 and 2
    // the order is -1, the node itself, 0, 2. Size and slots are read afresh each round because a
    // visit may change the list, and holes can reappear after the compaction above.
    for (; i < m_children.size() && (!m_children[i] || m_children[i]->m_localZOrder < 0); ++i) {
        prefetchForVisit(i);
        if (m_children[i]) m_children[i]->visit();
    }
    draw();
    for (; i < m_children.size(); ++i) {
        prefetchForVisit(i);
        if (m_children[i]) m_children[i]->visit();
    }
}

// ---- scheduler ----

void Node::setScheduler(Scheduler* scheduler)
{
    if (scheduler == m_scheduler) return;
    Ref* self = this;
    // Callbacks held by the old scheduler are dropped, not moved to the new one; they have to be
    // scheduled again.
    if (m_scheduler) m_scheduler->unscheduleAllForTarget(self);
    assignRetained(m_scheduler, scheduler);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    // A node that is not running passes true as the last argument; onEnter later resumes it
    // through resume().
    if (m_scheduler) m_scheduler->scheduleUpdate(this, priority, !m_running);
}

void Node::unscheduleUpdate()
{
    if (m_scheduler) m_scheduler->unscheduleUpdate(this);
}

void Node::schedule(const SchedulerFunc& callback, const std::string& key)
{
    schedule(callback, 0.0f, key);
}

void Node::schedule(const SchedulerFunc& callback, float interval, const std::string& key)
{
    schedule(callback, interval, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

// The other callback overloads all end here, each filling in defaults for what it leaves out.
// Without a scheduler the request is dropped silently.
void Node::schedule(const SchedulerFunc& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key)
{
    Ref* self = this;
    if (m_scheduler) m_scheduler->schedule(callback, self, interval, repeat, delay, !m_running, key);
}

void Node::scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key)
{
    // Repeat is 0 here, where the shorter schedule overloads pass REPEAT_FOREVER; only the delay
    // sets the time of the call.
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key)
{
    Ref* self = this;
    if (m_scheduler) m_scheduler->unschedule(key, self);
}

bool Node::isScheduled(const std::string& key) const
{
    const Ref* self = this;
    return m_scheduler && m_scheduler->isScheduled(key, const_cast<Ref*>(self));
}

void Node::schedule(RefMemberFuncFloat selector)
{
    schedule(selector, 0.0f);
}

void Node::schedule(RefMemberFuncFloat selector, float interval)
{
    schedule(selector, interval, Scheduler::REPEAT_FOREVER, 0.0f);
}

void Node::schedule(RefMemberFuncFloat selector, float interval, unsigned int repeat, float delay)
{
    if (m_scheduler) m_scheduler->schedule(selector, this, interval, repeat, delay, !m_running);
}

void Node::scheduleOnce(RefMemberFuncFloat selector, float delay)
{
    schedule(selector, 0.0f, 0, delay);
}

void Node::unschedule(RefMemberFuncFloat selector)
{
    if (m_scheduler) m_scheduler->unschedule(selector, this);
}

bool Node::isScheduled(RefMemberFuncFloat selector) const
{
    return m_scheduler && m_scheduler->isScheduled(selector, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks()
{
    Ref* self = this;
    if (m_scheduler) m_scheduler->unscheduleAllForTarget(self);
}

void Node::pause()
{
    Ref* self = this;
    if (m_scheduler) m_scheduler->pauseTarget(self);
    if (m_actionManager) m_actionManager->pauseTarget(this);
}

void Node::resume()
{
    Ref* self = this;
    if (m_scheduler) m_scheduler->resumeTarget(self);
    if (m_actionManager) m_actionManager->resumeTarget(this);
}

// ---- actions ----

void Node::setActionManager(ActionManager* manager)
{
    if (manager == m_actionManager) return;
    // As with the scheduler, running actions end here instead of moving to the new manager.
    if (m_actionManager) m_actionManager->removeAllActionsFromTarget(this);
    assignRetained(m_actionManager, manager);
}

Action* Node::runAction(Action* action)
{
    // The action is returned even when there is no manager to run it, so the result does not tell
    // whether it was started.
    if (!action || !m_actionManager) return action;
    m_actionManager->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions()
{
    if (m_actionManager) m_actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    // Only the action is passed on, not this node, unlike the calls by tag, which are limited to
    // this node's actions.
    if (m_actionManager) m_actionManager->removeAction(action);
}

void Node::stopActionByTag(intptr_t tag)
{
    if (m_actionManager) m_actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(intptr_t tag)
{
    if (m_actionManager) m_actionManager->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(intptr_t tag) const
{
    return m_actionManager ? m_actionManager->getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const
{
    return m_actionManager ? m_actionManager->getNumberOfRunningActionsInTarget(this) : 0;
}

// ---- components ----

bool Node::addComponent(Component* component)
{
    if (!component || component->getName().empty() || component->getOwner()) return false;
    // Names are unique per node, which lets getComponent and removeComponent stop at the first
    // match.
    if (getComponent(component->getName())) return false;
    component->retain();
    component->setOwner(this);
    m_components.push_back(component);
    return true;
}

Component* Node::getComponent(const std::string& name) const
{
    for (Component* c : m_components)
        if (c->getName() == name) return c;
    return nullptr;
}

bool Node::removeComponent(const std::string& name)
{
    for (auto it = m_components.begin(); it != m_components.end(); ++it) {
        if ((*it)->getName() != name) continue;
        Component* c = *it;
        // Taken off the list before it is released, so the list never holds a pointer to a
        // destroyed component.
        m_components.erase(it);
        c->setOwner(nullptr);
        c->release();
        return true;
    }
    return false;
}

void Node::removeAllComponents()
{
    // The list is moved out first, so code that runs during the releases finds this node without
    // components and cannot disturb the loop.
    auto components = std::move(m_components);
    m_components.clear();
    for (Component* c : components) {
        c->setOwner(nullptr);
        c->release();
    }
}

// ---- colour and opacity ----

NodeRGBA* NodeRGBA::create()
{
    return autoreleasedIf(new NodeRGBA(), [](NodeRGBA* n) { return n->init(); });
}

// White is the neutral factor, returned when there is no parent, the parent has no colour, or its
// cascade is off: 200 * 255 / 255 is still 200.
Color3B NodeRGBA::parentDisplayedColor() const
{
    auto* p = (m_parent ? m_parent->toNodeRGBA() : nullptr);
    return (p && p->m_cascadeColor) ? p->m_displayedColor : Color3B::WHITE;
}

uint8_t NodeRGBA::parentDisplayedOpacity() const
{
    auto* p = (m_parent ? m_parent->toNodeRGBA() : nullptr);
    return (p && p->m_cascadeOpacity) ? p->m_displayedOpacity : 255;
}

void NodeRGBA::setColor(const Color3B& color)
{
    // The node's own colour is kept apart from the displayed one, so a later change in the parent
    // can be applied without accumulated rounding.
    m_realColor = color;
    updateDisplayedColor(parentDisplayedColor());
}

void NodeRGBA::setOpacity(uint8_t opacity)
{
    m_realOpacity = opacity;
    updateDisplayedOpacity(parentDisplayedOpacity());
}

// The children of a cascading node always show their own value times its
// displayed one (attaching, enabling the cascade and every update below keep
// that true), so when its displayed value stays the same they are not walked.
void NodeRGBA::updateDisplayedColor(const Color3B& parent)
{
    const Color3B before = m_displayedColor;
    // The product is computed as int, at most 255 * 255 = 65025, so it cannot overflow, and the
    // division rounds down: 200 under a parent value of 128 gives 25600 / 255 = 100.
    m_displayedColor.r = static_cast<uint8_t>(m_realColor.r * parent.r / 255);
    m_displayedColor.g = static_cast<uint8_t>(m_realColor.g * parent.g / 255);
    m_displayedColor.b = static_cast<uint8_t>(m_realColor.b * parent.b / 255);
    if (!m_cascadeColor || m_displayedColor == before) return;
    for (Node* c : m_children)
        if (NodeRGBA* rgba = c ? c->toNodeRGBA() : nullptr) rgba->updateDisplayedColor(m_displayedColor);
}

void NodeRGBA::updateDisplayedOpacity(uint8_t parent)
{
    const uint8_t before = m_displayedOpacity;
    m_displayedOpacity = static_cast<uint8_t>(m_realOpacity * parent / 255);
    if (!m_cascadeOpacity || m_displayedOpacity == before) return;
    for (Node* c : m_children)
        if (NodeRGBA* rgba = c ? c->toNodeRGBA() : nullptr) rgba->updateDisplayedOpacity(m_displayedOpacity);
}

void NodeRGBA::setCascadeColorEnabled(bool enabled)
{
    m_cascadeColor = enabled;
    // Switching off sends white, which returns the children to their own colours. The children are
    // updated directly because this node's displayed colour has not changed, and
    // updateDisplayedColor would stop before reaching them.
    Color3B base = enabled ? m_displayedColor : Color3B::WHITE;
    for (Node* c : m_children)
        if (NodeRGBA* rgba = c ? c->toNodeRGBA() : nullptr) rgba->updateDisplayedColor(base);
}

void NodeRGBA::setCascadeOpacityEnabled(bool enabled)
{
    m_cascadeOpacity = enabled;
    // With a displayed opacity of 128, a child of opacity 255 shows 128 once the cascade is on and
    // 255 again once it is off.
    uint8_t base = enabled ? m_displayedOpacity : 255;
    for (Node* c : m_children)
        if (NodeRGBA* rgba = c ? c->toNodeRGBA() : nullptr) rgba->updateDisplayedOpacity(base);
}

void NodeRGBA::childAttached(Node* child)
{
    NodeRGBA* rgba = child->toNodeRGBA();
    if (!rgba) return;
    // Brings a new child in line at once. Later updates skip the children while this node's
    // displayed value stays the same, so a child missed here would keep a stale colour.
    if (m_cascadeColor) rgba->updateDisplayedColor(m_displayedColor);
    if (m_cascadeOpacity) rgba->updateDisplayedOpacity(m_displayedOpacity);
}

} // namespace engine
