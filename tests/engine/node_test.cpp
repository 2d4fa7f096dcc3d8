/*
 * Checks the node tree: child order, reference counts, components, life cycle hooks, scheduling,
 * transforms, colour cascades and drawing. LogNode, SiblingRemover and DrawLog write what happens
 * to them to a log, which is compared as a whole or searched for single entries. Many tests depend
 * on who holds a node: create() leaves a reference with the autorelease pool, and a frame gives it
 * up, so a node needed across a frame must have a parent or be retained. Several tests change the
 * tree from inside a hook or a draw while the tree is being walked.
 */
#include "support/EngineFixture.h"
#include "engine/base/WeakRef.h"

#include <algorithm>
#include <functional>

#include <algorithm>

using namespace engine;

using NodeTest = EngineTest;

namespace {
// Returns the names in the order the parent keeps its children, so one comparison checks both the
// order and the members.
std::vector<std::string> names(const Node* parent)
{
    std::vector<std::string> out;
    for (Node* c : parent->getChildren()) out.push_back(c->getName());
    return out;
}
Node* named(const std::string& name)
{
    Node* n = Node::create();
    n->setName(name);
    return n;
}
} // namespace

TEST_F(NodeTest, ChildrenOrderedByZThenArrival)
{
    Node* root = Node::create();
    root->addChild(named("a"), 2);
    root->addChild(named("b"), 0);
    root->addChild(named("c"), 2);
    // The tag needs more than 32 bits, so a tag cut to an int on its way through would not be
    // found again below.
    root->addChild(named("d"), -1, static_cast<intptr_t>(12345678901LL));
    EXPECT_EQ(names(root), (std::vector<std::string>{"d", "b", "a", "c"}));
    // Reordering counts as a new arrival.
    root->getChildByName("a")->setLocalZOrder(2);
    // a already had z 2, yet setting it again puts it behind c, the other child at 2.
    EXPECT_EQ(names(root), (std::vector<std::string>{"d", "b", "c", "a"}));
    EXPECT_EQ(root->getChildByTag(static_cast<intptr_t>(12345678901LL))->getName(), "d");
    // A node without a tag reports -1, so -1 cannot tell one node from another.
    EXPECT_EQ(Node::create()->getTag(), -1);
    root->removeChildByName("b");
    root->removeChildByTag(static_cast<intptr_t>(12345678901LL));
    EXPECT_EQ(names(root), (std::vector<std::string>{"c", "a"}));
}

TEST_F(NodeTest, RetainCountsAndParentNulling)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->retain();
    child->retain();
    // The frame gives up the references create() left in the pool; the test's own retain is the
    // one that remains.
    frames(1);
    EXPECT_EQ(child->getReferenceCount(), 1u);
    parent->addChild(child);
    EXPECT_EQ(child->getReferenceCount(), 2u);
    EXPECT_EQ(child->getParent(), parent);
    parent->addChild(child); // already has a parent: refused
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    // The test held the last reference to the parent. The child drops from 2 to 1, the test's own,
    // and can still be asked for its parent.
    parent->release(); // destroyed: the child is released and orphaned
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
}

TEST_F(NodeTest, ComponentsByName)
{
    Node* node = Node::create();
    node->retain();
    Component* gui = Component::create("GUIComponent");
    gui->retain();
    frames(1);
    EXPECT_EQ(node->getComponent("GUIComponent"), nullptr);
    EXPECT_TRUE(node->addComponent(gui));
    // One reference belongs to the test and one to the node.
    EXPECT_EQ(gui->getReferenceCount(), 2u);
    EXPECT_EQ(gui->getOwner(), node);
    EXPECT_EQ(node->getComponent("GUIComponent"), gui);
    EXPECT_EQ(node->getComponent("other"), nullptr);
    // Refused: a taken name, an owned component, no name, null.
    EXPECT_FALSE(node->addComponent(Component::create("GUIComponent")));
    // gui already has an owner, so a second node cannot take it, even under a name that is free
    // there.
    EXPECT_FALSE(Node::create()->addComponent(gui));
    EXPECT_FALSE(node->addComponent(Component::create("")));
    EXPECT_FALSE(node->addComponent(nullptr));

    EXPECT_TRUE(node->removeComponent("GUIComponent"));
    // The second removal finds nothing under the name and reports false.
    EXPECT_FALSE(node->removeComponent("GUIComponent"));
    EXPECT_EQ(gui->getOwner(), nullptr);
    EXPECT_EQ(gui->getReferenceCount(), 1u);

    // A destroyed node releases its components and forgets itself as owner.
    EXPECT_TRUE(node->addComponent(gui));
    node->release();
    EXPECT_EQ(gui->getReferenceCount(), 1u);
    EXPECT_EQ(gui->getOwner(), nullptr);
    gui->release();
}

TEST_F(NodeTest, LifeCycleHooksAndRemovalWithAndWithoutCleanup)
{
    Scene* scene = runScene();
    auto* a = LogNode::create(&log, "a");
    auto* b = LogNode::create(&log, "b");
    a->addChild(b);
    scene->addChild(a);
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    // The child's entry comes before its parent's in both phases, and the whole subtree has
    // entered before the first enterDone.
    EXPECT_EQ(log, (std::vector<std::string>{"b:enter", "a:enter", "b:enterDone", "a:enterDone"}));
    log.clear();
    // Holds a while it has no parent, between the removal and the second addChild.
    a->retain();
    a->removeFromParentAndCleanup(false);
    // No cleanup entries: the nodes have left but may be added again, as a is below.
    EXPECT_EQ(log, (std::vector<std::string>{"b:exitStart", "a:exitStart", "b:exit", "a:exit"}));
    EXPECT_FALSE(b->isRunning());
    log.clear();
    // a enters again with b below it; those entries are cleared, so that the next check covers b's
    // removal alone.
    scene->addChild(a);
    a->release();
    log.clear();
    b->removeFromParent();
    // removeFromParent() cleans up by default, unlike the call with false above.
    EXPECT_EQ(log, (std::vector<std::string>{"b:exitStart", "b:exit", "b:cleanup"}));
    // The pool still holds b from its creation, so it is destroyed when this frame gives that
    // reference up.
    frames(1);
    EXPECT_EQ(log.back(), "b:destroyed");
}

namespace {
// Removes a sibling, with clean-up, the first time it leaves.
class SiblingRemover : public Node {
public:
    static SiblingRemover* create(std::vector<std::string>* log)
    {
        auto* n = new SiblingRemover();
        n->m_log = log;
        n->init();
        n->autorelease();
        return n;
    }
    Node* victim = nullptr;
    void onExit() override
    {
        Node::onExit();
        m_log->push_back("remover:exit");
        // victim is cleared before the removal, so a further exit, or one set off by the removal
        // itself, does not remove it twice.
        if (Node* v = victim) {
            victim = nullptr;
            v->removeFromParentAndCleanup(true);
        }
    }

private:
    std::vector<std::string>* m_log = nullptr;
};
} // namespace

// The hooks walk a held copy of the children, whatever their number: a
// sibling removed by an earlier child's hook still gets the hook and lives
// until the walk is over.
TEST_F(NodeTest, ChildRemovingASiblingInItsExitIsSafeForAnyChildCount)
{
    Scene* scene = runScene();
    // The smallest count, 2, is the remover with a single sibling, which is then also the last
    // child.
    for (int count : {2, 8, 9, 20}) {
        SCOPED_TRACE(count);
        log.clear();
        Node* parent = Node::create();
        scene->addChild(parent);
        auto* remover = SiblingRemover::create(&log);
        parent->addChild(remover);
        std::vector<LogNode*> others;
        for (int i = 1; i < count; ++i) {
            others.push_back(LogNode::create(&log, "c" + std::to_string(i)));
            parent->addChild(others.back());
        }
        // Without this frame the pool would keep the victim alive through the walk and hide a
        // missing hold.
        frames(1); // the children are held by the parent alone now
        // The last child is the farthest from the remover, so its turn is still to come when it is
        // removed.
        remover->victim = others.back();
        // The scene lets go of the parent in the removal, and its children are counted after that.
        parent->retain();
        log.clear();
        parent->removeFromParentAndCleanup(true);
        const std::string last = "c" + std::to_string(count - 1);
        // Gives the position of the first such entry, or the size of the log if there is none. A
        // missing entry thus counts as last, which is why the exit and destroyed entries are also
        // counted.
        auto at = [this](const std::string& entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
        EXPECT_EQ(std::count(log.begin(), log.end(), last + ":exit"), 1);
        EXPECT_LT(at("remover:exit"), at(last + ":exit"));
        EXPECT_LT(at(last + ":exit"), at(last + ":destroyed"));
        // Only the victim has gone. With 9 children, c8 is removed and 8 stay: the remover and c1
        // to c7.
        EXPECT_EQ(parent->getChildrenCount(), static_cast<size_t>(count - 1));
        parent->release();
        frames(1);
        EXPECT_EQ(std::count(log.begin(), log.end(), last + ":destroyed"), 1);
    }
}

TEST_F(NodeTest, ScheduledWhileNotRunningWaitsForEnter)
{
    Scene* scene = runScene();
    auto* n = LogNode::create(&log, "n");
    // Without a parent the node would be destroyed when a frame empties the pool.
    n->retain();
    n->scheduleUpdate();
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "tick");
    frames(2);
    // The timer is registered but held, since the node is not running; the two frames are not made
    // up after it enters.
    EXPECT_EQ(ticks, 0);
    scene->addChild(n);
    n->release();
    frames(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "n:update"), 2);
    n->pause();
    frames(2);
    // Pausing stops the named timer and the update alike; the last check finds neither advanced in
    // these two frames.
    EXPECT_EQ(ticks, 2);
    n->resume();
    n->unschedule("tick");
    frames(1);
    EXPECT_EQ(ticks, 2);
    // Two updates before the pause and one after it: unscheduling "tick" leaves the update in
    // place.
    EXPECT_EQ(std::count(log.begin(), log.end(), "n:update"), 3);
}

TEST_F(NodeTest, TransformsAndBoundingBox)
{
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setContentSize(Size(20, 10));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    EXPECT_EQ(child->getAnchorPointInPoints(), Vec2(10, 5));
    child->setPosition(10, 10);
    parent->addChild(child);

    // The box is in the parent's coordinates, so the parent's scale of 2 plays no part: 10 - 0.5 *
    // 20 = 0 and 10 - 0.5 * 10 = 5.
    Rect box = child->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 0.0f);
    EXPECT_FLOAT_EQ(box.origin.y, 5.0f);
    EXPECT_FLOAT_EQ(box.size.width, 20.0f);
    // The child's corner lies at (0, 5) in the parent; scaled by 2 and moved by (100, 50), that
    // gives (100, 60).
    Vec2 w = child->convertToWorldSpace(Vec2(0, 0));
    EXPECT_FLOAT_EQ(w.x, 100.0f + 2.0f * 0.0f);
    EXPECT_FLOAT_EQ(w.y, 50.0f + 2.0f * 5.0f);
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 0.0f, 1e-4f);
    EXPECT_NEAR(back.y, 0.0f, 1e-4f);
    // The AR pair measures from the anchor instead of the corner; going out and back must return
    // the 3 it began with.
    EXPECT_NEAR(child->convertToNodeSpaceAR(child->convertToWorldSpaceAR(Vec2(3, 4))).x, 3.0f, 1e-4f);

    // Clockwise rotation; rotation y 180 mirrors.
    child->setRotation(90.0f);
    // The point is (10, 0) from the anchor (10, 5). A clockwise quarter turn makes that (0, -10),
    // and the position (10, 10) is added: (10, 0).
    Vec2 p = child->getNodeToParentTransform().apply(Vec2(20, 5)); // the anchor's right edge
    EXPECT_NEAR(p.x, 10.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    child->setRotation(0.0f);
    child->setRotationY(180.0f);
    // Mirrored about the anchor, the offset (10, 0) becomes (-10, 0), which lands at (0, 10).
    p = child->getNodeToParentTransform().apply(Vec2(20, 5));
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, 10.0f, 1e-4f);

    // Ignore-anchor: the position is the lower-left corner.
    child->setRotationY(0.0f);
    child->setIgnoreAnchorPointForPosition(true);
    box = child->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 10.0f);
    EXPECT_FLOAT_EQ(box.origin.y, 10.0f);
}

TEST_F(NodeTest, ColourAndOpacityCascade)
{
    NodeRGBA* parent = NodeRGBA::create();
    NodeRGBA* child = NodeRGBA::create();
    child->setOpacity(200);
    child->setColor(Color3B(100, 200, 255));
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 200); // no cascade by default
    parent->setCascadeOpacityEnabled(true);
    // The product is cut to a whole number: 200 * 128 / 255 = 100.
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 128 / 255);
    // The cascade changes the displayed value alone; the node's own 200 is kept, so it can come
    // back when the cascade is switched off.
    EXPECT_EQ(child->getOpacity(), 200);
    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 128, 0));
    // Channels are multiplied one by one: 100 * 255 / 255 = 100, 200 * 128 / 255 = 100 and 255 * 0
    // / 255 = 0.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(100, 200 * 128 / 255, 0));
    NodeRGBA* late = NodeRGBA::create();
    parent->addChild(late);
    // A child added later takes on the parent's value at once: 255 * 128 / 255 = 128.
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
}

// A cascade does not walk below a node whose displayed value stays the same;
// what changed below it in between (a child attached, moved, given its own
// value, a cascade switched on) must still show the right value afterwards.
TEST_F(NodeTest, CascadeStopsOnlyWhereNothingBelowWouldChange)
{
    // Three levels, with both cascades on for each node. The top is held by the pool alone, so a
    // case must not run a frame.
    struct Tree {
        NodeRGBA* top = NodeRGBA::create();
        NodeRGBA* middle = NodeRGBA::create();
        NodeRGBA* leaf = NodeRGBA::create();
        Tree()
        {
            for (NodeRGBA* n : {top, middle, leaf}) {
                n->setCascadeOpacityEnabled(true);
                n->setCascadeColorEnabled(true);
            }
            top->addChild(middle);
            middle->addChild(leaf);
        }
    };
    struct Case {
        const char* what;
        // A plain function pointer, so a case's lambda cannot capture and must reach the nodes
        // through the Tree it is given.
        void (*change)(Tree&);
        uint8_t leafOpacity; // displayed, after the change
        Color3B leafColor;
    } cases[] = {
        {"a node set to the value it has", [](Tree& t) { t.middle->setOpacity(255); }, 255, Color3B::WHITE},
        {"a middle that stays 0 while the top changes",
         [](Tree& t) {
             // 0 times any top value stays 0, so the walk may stop at the middle and the leaf must
             // still show 0.
             t.middle->setOpacity(0);
             t.top->setOpacity(100);
             t.top->setOpacity(200);
         },
         0, Color3B::WHITE},
        {"a leaf given its own value, then the top set again",
         [](Tree& t) {
             // The leaf shows 100 * 128 / 255 = 50. Setting the top to 128 again changes nothing
             // there and must not bring back an older value. In colour the leaf ends at (10, 0,
             // 128).
             t.top->setOpacity(128);
             t.leaf->setOpacity(100);
             t.top->setOpacity(128);
             t.top->setColor(Color3B(255, 0, 128));
             t.leaf->setColor(Color3B(10, 20, 255));
             t.top->setColor(Color3B(255, 0, 128));
         },
         static_cast<uint8_t>(100 * 128 / 255), Color3B(10, 0, 128)},
        {"a leaf attached after the top changed, then the top set again",
         [](Tree& t) {
             // The leaf is away when the top goes to 64, so it has to catch up when attached; the
             // repeated 64 cannot do it, as it changes nothing at the top.
             t.middle->removeChild(t.leaf, false);
             t.top->setOpacity(64);
             t.middle->addChild(t.leaf);
             t.top->setOpacity(64);
         },
         64, Color3B::WHITE},
        {"a leaf moved from a dimmer parent",
         [](Tree& t) {
             // The leaf shows 10 under this parent. Back below the middle it must return to 255,
             // although the middle and the top never changed.
             NodeRGBA* dim = NodeRGBA::create();
             dim->setCascadeOpacityEnabled(true);
             dim->setOpacity(10);
             t.middle->removeChild(t.leaf, false);
             dim->addChild(t.leaf);
             dim->removeChild(t.leaf, false);
             t.middle->addChild(t.leaf);
             t.top->setOpacity(255);
         },
         255, Color3B::WHITE},
        {"a cascade switched on after the top changed",
         [](Tree& t) {
             // While the middle does not pass opacity on, the leaf shows its own 200. Switching it
             // on must give 200 * 50 / 255 = 39 without a change at the top.
             t.middle->setCascadeOpacityEnabled(false);
             t.top->setOpacity(50);
             t.leaf->setOpacity(200);
             t.middle->setCascadeOpacityEnabled(true);
             t.top->setOpacity(50);
         },
         static_cast<uint8_t>(200 * 50 / 255), Color3B::WHITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree for each case, so values set by one case do not carry over into the next.
        Tree t;
        c.change(t);
        EXPECT_EQ(t.leaf->getDisplayedOpacity(), c.leafOpacity);
        EXPECT_EQ(t.leaf->getDisplayedColor(), c.leafColor);
    }
}

TEST_F(NodeTest, LayersAndColourLayer)
{
    ColorLayer* layer = ColorLayer::create(Color4B(1, 2, 3, 4));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getColor(), Color3B(1, 2, 3));
    // The fourth component of the colour becomes the opacity and the first three the colour.
    EXPECT_EQ(layer->getOpacity(), 4);
    EXPECT_EQ(layer->getContentSize(), Size(480, 800));
    EXPECT_TRUE(isLayer(layer));
    EXPECT_TRUE(isLayer(Layer::create()));
    EXPECT_FALSE(isLayer(Node::create()));
    layer->changeWidthAndHeight(10, 20);
    EXPECT_EQ(layer->getContentSize(), Size(10, 20));
}

namespace {
// A node that logs its draw and may run a step when drawn.
class DrawLog : public Node {
public:
    static DrawLog* make(const std::string& name, std::vector<std::string>* log)
    {
        auto* n = new DrawLog();
        n->setName(name);
        n->m_log = log;
        n->autorelease();
        return n;
    }
    void draw() override
    {
        // The name is logged before the step runs, so a node's own entry precedes those of nodes
        // its step adds.
        m_log->push_back(getName());
        if (onDraw) onDraw();
    }
    std::function<void()> onDraw;

private:
    std::vector<std::string>* m_log = nullptr;
};
} // namespace

TEST_F(NodeTest, VisitDrawsLargeTreesInZOrderWhileDrawsChangeLaterSiblings)
{
    // A list long enough that the visit reads ahead of the child it draws,
    // with grandchildren below and above their parents, invisible nodes, and
    // draws that remove a later sibling (destroyed at once), give a later
    // sibling a child and add a sibling at the end.
    std::vector<std::string> log;
    DrawLog* root = DrawLog::make("root", &log);
    // The root has no parent, so this reference is what keeps it when the pool is cleared below.
    root->retain();
    const int count = 40;
    for (int i = 0; i < count; ++i) {
        DrawLog* child = DrawLog::make("c" + std::to_string(i), &log);
        // Every third child has z -1 and is drawn before the root, the others after it. So c1, c8,
        // c13, c16 and c20 follow the root in that order.
        root->addChild(child, i % 3 == 0 ? -1 : 1);
        if (i % 4 == 0) {
            child->addChild(DrawLog::make("c" + std::to_string(i) + "/under", &log), -2);
            child->addChild(DrawLog::make("c" + std::to_string(i) + "/over", &log), 0);
        }
        // Hides c5, c12, c19, c26 and c33; c12 also has two children, which must not be drawn
        // either.
        if (i % 7 == 5) child->setVisible(false);
    }
    auto child = [&](const char* name) { return static_cast<DrawLog*>(root->getChildByName(name)); };
    // A weak reference does not keep its node alive, so it can tell below whether c8 was really
    // destroyed.
    WeakRef<Node> removed(child("c8"));
    WeakRef<Node> removedBelow(child("c8")->getChildByName("c8/under"));
    AutoreleasePool::getInstance()->clear(); // the tree holds its nodes alone
    // The three steps touch only siblings whose turn is still to come, so the finished tree can
    // serve to work out the expected order.
    child("c1")->onDraw = [&] { root->removeChild(child("c8"), true); };
    child("c13")->onDraw = [&] { child("c16")->addChild(DrawLog::make("late/under", &log), -1); };
    child("c20")->onDraw = [&] { root->addChild(DrawLog::make("last", &log), 5); };

    std::vector<std::string> expected;
    // The reference to compare with: an invisible node drops its whole subtree, children below 0
    // come before the node and the rest after it. It relies on the children being kept in z order.
    std::function<void(Node*)> expect = [&](Node* n) {
        if (!n->isVisible()) return;
        size_t k = 0;
        const std::vector<Node*> kids(n->getChildren().begin(), n->getChildren().end());
        for (; k < kids.size() && kids[k]->getLocalZOrder() < 0; ++k) expect(kids[k]);
        expected.push_back(n->getName());
        for (; k < kids.size(); ++k) expect(kids[k]);
    };
    // The visit comes before the expected list is built, since its draws change the tree.
    root->visit();
    // Removed and destroyed during the walk, never drawn.
    EXPECT_FALSE(removed);
    EXPECT_FALSE(removedBelow);
    // The walk is the plain recursion over the tree the draws left.
    expect(root);
    EXPECT_EQ(log, expected);
    // The new child has z -1, so it is drawn after c16/under at -2 and before c16 itself.
    EXPECT_EQ(std::count(log.begin(), log.end(), "late/under"), 1);
    EXPECT_EQ(log.back(), "last"); // appended during the walk, reached at its end
    EXPECT_EQ(std::count(log.begin(), log.end(), "c5"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "c0/under"), 1);

    // A second frame draws the settled tree exactly as the plain recursion does.
    for (Node* c : root->getChildren()) static_cast<DrawLog*>(c)->onDraw = nullptr;
    // Had the steps stayed set, this visit would add a second "late/under" and a second "last" and
    // no longer match the expected list.
    log.clear();
    root->visit();
    EXPECT_EQ(log, expected);
    root->release();
}
