#pragma once
// Scene-graph node.
//
// Children are kept ordered by local z order, then by order of arrival (every
// add or reorder gives the child a new arrival number). A parent retains its
// children; a node being destroyed releases them and nulls their parent
// pointer. A node uses the director's scheduler and action manager unless it
// is given its own (setScheduler / setActionManager; each is retained).
//
// Transforms (all in points): a point p of the node maps into its parent as
//   position + RS * K * (p - anchorInPoints)
// where K is the skew (x' = x + tan(skewX) y, y' = tan(skewY) x + y) and RS
// rotates clockwise by rotationX / rotationY degrees and scales:
//   a = cos(ry) sx, b = -sin(ry) sx, c = sin(rx) sy, d = cos(rx) sy.
// With the ignore-anchor flag the anchor does not shift the node (position is
// the lower-left corner). rotationY 180 mirrors the node horizontally.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {

class Action;
class ActionManager;
class Component;
class NodeRGBA;
class Scheduler;
class Touch;
namespace ui {
class Widget;
} // namespace ui
namespace detail {
struct ActionTargetEntry;
} // namespace detail

class Node : public Ref {
public:
    static constexpr intptr_t INVALID_TAG = -1;

    static Node* create();
    Node();
    virtual bool init();
    ~Node() override;

    // A short text for logs: the name when set, else the kind and tag.
    virtual std::string getDescription() const;

    // ---- tree ----
    virtual void addChild(Node* child, int localZOrder, intptr_t tag);
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(intptr_t tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    void sortAllChildren();

    Node* getChildByTag(intptr_t tag) const;
    Node* getChildByName(const std::string& name) const;
    // Children in drawing order: z-order, then order of arrival.
    // The node as a colour node or a widget, or null: kind checks for the
    // hot paths (a frame's cascades), cheaper than a dynamic_cast.
    virtual NodeRGBA* toNodeRGBA() { return nullptr; }
    virtual ui::Widget* toWidget() { return nullptr; }

    const std::vector<Node*>& getChildren() const
    {
        compactChildren();
        return m_children;
    }
    size_t getChildrenCount() const { return m_children.size() - m_childHoles; }
    Node* getParent() const { return m_parent; }
    void setParent(Node* parent) { m_parent = parent; }

    // ---- identity ----
    intptr_t getTag() const { return m_tag; }
    void setTag(intptr_t tag) { m_tag = tag; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    void* getUserData() const { return m_userData; }
    void setUserData(void* data) { m_userData = data; }
    intptr_t getUserValue() const { return m_userValue; }
    void setUserValue(intptr_t value) { m_userValue = value; }
    Ref* getUserObject() const { return m_userObject; }
    void setUserObject(Ref* object); // retained

    // ---- geometry ----
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return m_anchorPointInPoints; }
    virtual void setIgnoreAnchorPointForPosition(bool ignore) { m_ignoreAnchorPointForPosition = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }

    virtual void setScale(float scale) { m_scaleX = m_scaleY = scale; }
    virtual void setScaleX(float sx) { m_scaleX = sx; }
    virtual void setScaleY(float sy) { m_scaleY = sy; }
    void setScale(float sx, float sy)
    {
        setScaleX(sx);
        setScaleY(sy);
    }
    float getScale() const { return m_scaleX; } // meaningful when x and y agree
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Degrees, clockwise. setRotation sets both the x and the y rotation.
    virtual void setRotation(float degrees) { m_rotationX = m_rotationY = degrees; }
    float getRotation() const { return m_rotationX; }
    virtual void setRotationX(float degrees) { m_rotationX = degrees; }
    float getRotationX() const { return m_rotationX; }
    virtual void setRotationY(float degrees) { m_rotationY = degrees; }
    float getRotationY() const { return m_rotationY; }

    virtual void setSkewX(float degrees) { m_skewX = degrees; }
    float getSkewX() const { return m_skewX; }
    virtual void setSkewY(float degrees) { m_skewY = degrees; }
    float getSkewY() const { return m_skewY; }

    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

    virtual void setLocalZOrder(int z);
    void setZOrder(int z) { setLocalZOrder(z); }
    int getLocalZOrder() const { return m_localZOrder; }
    int getZOrder() const { return m_localZOrder; }
    unsigned long long getOrderOfArrival() const { return m_orderOfArrival; }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Rect getBoundingBox() const; // in the parent's space

    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // ---- life cycle ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops every action and unschedules every callback, recursively.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // Headless drawing: visit walks the visible tree in z order and calls draw.
    virtual void visit();
    virtual void draw() {}

    // ---- scheduler ----
    virtual void setScheduler(Scheduler* scheduler);
    Scheduler* getScheduler() const { return m_scheduler; }
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(const SchedulerFunc& callback, const std::string& key); // every frame
    void schedule(const SchedulerFunc& callback, float interval, const std::string& key);
    void schedule(const SchedulerFunc& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void schedule(RefMemberFuncFloat selector);
    void schedule(RefMemberFuncFloat selector, float interval);
    void schedule(RefMemberFuncFloat selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(RefMemberFuncFloat selector, float delay);
    void unschedule(RefMemberFuncFloat selector);
    bool isScheduled(RefMemberFuncFloat selector) const;
    void unscheduleAllCallbacks();

    // Pauses / resumes this node's callbacks and actions (not its children's).
    // Not virtual: entering and leaving the scene use exactly these, and a
    // game class may give its own pause (of a whole tree) the same name.
    void pause();
    void resume();

    // ---- actions ----
    virtual void setActionManager(ActionManager* manager);
    ActionManager* getActionManager() const { return m_actionManager; }
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(intptr_t tag);
    void stopAllActionsByTag(intptr_t tag);
    Action* getActionByTag(intptr_t tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- components ----
    // Attaches a component (retained) under its name; false when it is null,
    // has no name, already has an owner, or the name is taken on this node.
    bool addComponent(Component* component);
    // The component of that name on this node, or null.
    Component* getComponent(const std::string& name) const;
    // Detaches and releases the component of that name; false when none.
    bool removeComponent(const std::string& name);
    void removeAllComponents();

protected:
    void insertChild(Node* child, int z);
    // A removed child leaves a hole (null) in m_children, so removing many
    // children of a large parent costs no shifting each; the holes are
    // closed once, by the next reader of the list (getChildren, the visit,
    // an insertion in the middle). Code in this class that walks
    // m_children skips holes or compacts first.
    void compactChildren() const;
    // Asks the memory for what the visit of the children after child i reads.
    void prefetchForVisit(size_t i) const;
    bool holdsChild(const Node* child) const
    {
        return child->m_indexInParent < m_children.size() && m_children[child->m_indexInParent] == child;
    }
    // Hook for colour cascading; called after a child was attached.
    virtual void childAttached(Node*) {}

    // What a visit reads of every node comes first, beside the object's
    // table pointer, so a visit of a large tree touches one or two cache
    // lines a node.
    bool m_visible = true;
    int m_localZOrder = 0;
    Node* m_parent = nullptr;
    mutable std::vector<Node*> m_children; // holes (null) until compactChildren()
    mutable size_t m_childHoles = 0;
    mutable size_t m_indexInParent = 0; // place in the parent's m_children while attached
    intptr_t m_tag = INVALID_TAG;
    std::string m_name;
    void* m_userData = nullptr;
    intptr_t m_userValue = 0;
    Ref* m_userObject = nullptr;
    std::vector<Component*> m_components; // retained, in the order added

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Vec2 m_anchorPointInPoints;
    Size m_contentSize;
    bool m_ignoreAnchorPointForPosition = false;
    float m_scaleX = 1.0f, m_scaleY = 1.0f;
    float m_rotationX = 0.0f, m_rotationY = 0.0f;
    float m_skewX = 0.0f, m_skewY = 0.0f;
    unsigned long long m_orderOfArrival = 0;
    bool m_running = false;

    Scheduler* m_scheduler = nullptr;
    ActionManager* m_actionManager = nullptr;

private:
    friend class ActionManager;
    // The entry of the action manager that first gave this node actions, set
    // and cleared by that manager while it retains the node.
    detail::ActionTargetEntry* m_actionEntry = nullptr;
};

// A node with its own colour and opacity. With cascading on, the displayed
// values of colour-and-opacity children are their own values multiplied by
// this node's displayed values (v * parent / 255, integer arithmetic).
class NodeRGBA : public Node {
public:
    static NodeRGBA* create();
    NodeRGBA() = default;
    NodeRGBA* toNodeRGBA() override { return this; }

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_realColor; }
    const Color3B& getDisplayedColor() const { return m_displayedColor; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_realOpacity; }
    uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }

    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }

    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);

protected:
    void childAttached(Node* child) override;
    Color3B parentDisplayedColor() const;
    uint8_t parentDisplayedOpacity() const;

    Color3B m_realColor = Color3B::WHITE;
    Color3B m_displayedColor = Color3B::WHITE;
    uint8_t m_realOpacity = 255;
    uint8_t m_displayedOpacity = 255;
    bool m_cascadeColor = false;
    bool m_cascadeOpacity = false;
};

} // namespace engine
