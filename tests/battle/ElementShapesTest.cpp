// An element's collision shapes: rectangles from data, circles, the world
// box, the default square, armature contours, the once-per-frame stamps and
// the polygon pool seen through elements.
#include "ContactFixture.h"

#include "Base/Element/PolygonPool.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/platform/Log.h"

namespace {

// Puts an armature into the element by hand, so the contour test can use an empty element record
// and still have bones with collision contours.
class ShapeProbe : public ProbeElement {
public:
    void attachArmature(engine::Armature* armature)
    {
        // The check at the end takes no argument and can only look at the element's own state, so
        // both pointers and the child must be in place before it runs.
        m_armature = armature;
        m_amNode = armature;
        addChild(armature);
        checkAmWithCollisionPolygon();
    }
};

std::vector<engine::Vec2> verticesOf(const PolygonT* p)
{
    // Only the first vertexCount entries belong to the polygon. The copy keeps their order, so a
    // comparison checks the winding and the starting corner as well as the points.
    return std::vector<engine::Vec2>(p->vertices, p->vertices + p->vertexCount);
}

class ElementShapesTest : public ContactFixture {};

TEST_F(ElementShapesTest, RectangleFromDataSizeIsCentredThenMovedByTheAnchor)
{
    ProbeElement* e = add("e", 200, 300, [](ElementData& d) {
        d.collision_rect_width = 40;
        d.collision_rect_height = 20;
    });
    // Size and anchor are set before updateInitCollisionRect, which works from them. The anchor
    // lies at (50, 30) in the node, so a 40 x 20 box around it starts at (50 - 20, 30 - 10) = (30,
    // 20). In the world that becomes 200 - 50 + 30 = 180 and 300 - 30 + 20 = 290.
    e->setContentSize(engine::Size(100, 60));
    e->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    e->updateInitCollisionRect();
    EXPECT_EQ(e->getInitCollisionRect(), engine::Rect(30, 20, 40, 20));
    // In the world: the node's own transform (position minus the anchor).
    EXPECT_EQ(e->getCollisionRect(), engine::Rect(180, 290, 40, 20));
    EXPECT_EQ(e->getMinCollisionDist(), engine::Size(40, 20));
}

TEST_F(ElementShapesTest, CircleRadiusFollowsTheXScaleAndItsCentreTheWorldPosition)
{
    auto* holder = engine::Node::create();
    holder->setPosition(engine::Vec2(50, 60));
    m_world->addChild(holder);
    auto* record = new ElementData();
    circleData(2, 0, 10)(*record);
    ProbeElement* e = make<ProbeElement>(record, holder);
    // This drops the test's own reference; from here on the record lives by the reference the
    // element holds.
    record->release();
    e->setPosition(engine::Vec2(5, 7));
    e->setScaleX(2);
    const CircleT& c = e->getCollisionCircle();
    EXPECT_EQ(c.type, shapeT::CIRCLE);
    // The radius 10 is doubled by the x scale alone, while the y scale stays 1. The centre is the
    // holder's position plus the element's: (50 + 5, 60 + 7).
    EXPECT_EQ(c.r, 20);
    EXPECT_EQ(c.center, engine::Vec2(55, 67));
    e->updateInitCollisionRect();
    // The initial rectangle encloses the scaled circle around the element's own origin, so its
    // side is twice 20 and its corner is at -20.
    EXPECT_EQ(e->getInitCollisionRect(), engine::Rect(-20, -20, 40, 40));
}

TEST_F(ElementShapesTest, WorldBoxGivesOnePolygonAndOneRectangleOfTheWorldWhereverTheElementIs)
{
    ProbeElement* e = add("box", 123, -45, [](ElementData& d) { d.collision_shape.type = 2; });
    // The scale of 3 and the odd position would show up in the numbers below if the world box went
    // through the element's transform.
    e->setScale(3);
    EXPECT_EQ(e->getCollisionRect(), engine::Rect(0, 0, 480, 800));
    const std::vector<PolygonT*>& polygons = *e->getCollisionPolygons();
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(verticesOf(polygons[0]), (std::vector<engine::Vec2>{{0, 0}, {480, 0}, {480, 800}, {0, 800}}));
    // A new frame makes the shapes due again. The size must still be 1: the rebuilt polygon
    // replaces the old one and is not added to it.
    setFrame(1);
    e->setPosition(engine::Vec2(0, 0));
    EXPECT_EQ(e->getCollisionPolygons()->size(), 1u);
    EXPECT_EQ(e->getCollisionRect(), engine::Rect(0, 0, 480, 800));
}

TEST_F(ElementShapesTest, DefaultSquareOrContentBoxTransformedToTheWorldOncePerFrame)
{
    ProbeElement* e = add("plain", 100, 200, nullptr);
    const std::vector<PolygonT*>* polygons = e->getCollisionPolygons();
    ASSERT_EQ(polygons->size(), 1u);
    // With no size or shape in the data, the square reaches 8 units each way from the position:
    // 100 - 8 = 92, 200 + 8 = 208. Its vertices go up first from the lower left corner, while the
    // world box goes right first.
    EXPECT_EQ(verticesOf((*polygons)[0]), (std::vector<engine::Vec2>{{92, 192}, {92, 208}, {108, 208}, {108, 192}}));
    EXPECT_EQ(e->getCollisionRect(), engine::Rect(92, 192, 16, 16));

    // Moved within the same frame: the stamps keep this frame's shapes.
    e->setPosition(engine::Vec2(0, 0));
    EXPECT_EQ((*e->getCollisionPolygons())[0]->vertices[0], engine::Vec2(92, 192));
    EXPECT_EQ(e->getCollisionRect(), engine::Rect(92, 192, 16, 16));
    // Only the new frame number makes the stamps stale, so the move to (0, 0) shows from here on.
    setFrame(1);
    EXPECT_EQ((*e->getCollisionPolygons())[0]->vertices[0], engine::Vec2(-8, -8));
    EXPECT_EQ(e->getCollisionRect(), engine::Rect(-8, -8, 16, 16));

    // Touch-enabled: the content box, rotated with the element.
    ProbeElement* t = add("touch", 100, 100, [](ElementData& d) { d.touch_enable = true; });
    t->setContentSize(engine::Size(20, 10));
    // With the anchor in the corner, the rotation turns the box about (100, 100). The second
    // vertex (20, 0) becomes (0, -20) and lands on (100, 80), compared with a tolerance because
    // sine and cosine are rounded.
    t->setAnchorPoint(engine::Vec2(0, 0));
    t->setRotation(90);
    std::vector<engine::Vec2> v = verticesOf((*t->getCollisionPolygons())[0]);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[1].x, 100, 1e-4);
    EXPECT_NEAR(v[1].y, 80, 1e-4); // (20, 0) turned clockwise
    // This rectangle keeps the default square even though the polygon was made from the content
    // box.
    EXPECT_EQ(t->getCollisionPolygonsRectAR(), engine::Rect(-8, -8, 16, 16));
}

TEST_F(ElementShapesTest, ArmatureContoursGiveOnePolygonEachInTheWorld)
{
    ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFromText(R"({
      "armatures": [ { "name": "ship", "bones": [
        { "name": "hull", "displays": [
          { "name": "hull.png", "contours": [ [[-10, -10], [10, -10], [0, 12]] ] },
          { "name": "hull_hit.png", "contours": [ [[-4, -4], [4, -4], [4, 4], [-4, 4]] ] } ] },
        { "name": "gun", "parent": "hull", "displays": [
          { "name": "gun.png", "contours": [ [[0, 20], [2, 20], [1, 30]], [] ] } ] } ] } ],
      "animations": [ { "name": "ship", "movements": [ { "name": "fly", "frames": 2 } ] } ]
    })",
                                                                                "ship.ExportJson"));
    auto* record = new ElementData();
    ShapeProbe* e = make<ShapeProbe>(record, m_world);
    record->release();
    e->setPosition(engine::Vec2(100, 200));
    e->attachArmature(engine::Armature::create("ship"));
    ASSERT_TRUE(e->hasAmCollision());

    const std::vector<PolygonT*>& polygons = *e->getCollisionPolygons();
    // Both displays of the hull count, not just one of them, so the total is 2 for the hull and 1
    // for the gun.
    ASSERT_EQ(polygons.size(), 3u); // the empty contour gives none
    EXPECT_EQ(verticesOf(polygons[0]), (std::vector<engine::Vec2>{{90, 190}, {110, 190}, {100, 212}}));
    EXPECT_EQ(polygons[1]->vertexCount, 4);
    EXPECT_EQ(verticesOf(polygons[2]), (std::vector<engine::Vec2>{{100, 220}, {102, 220}, {101, 230}}));
    // The rectangle spans all contours relative to the element, not the world: x from -10 to 10, y
    // from -10 to the gun's tip at 30.
    EXPECT_EQ(e->getCollisionPolygonsRectAR(), engine::Rect(-10, -10, 20, 40));
    // The manager is shared by the whole process, so the "ship" data is removed before another
    // test runs.
    engine::ArmatureDataManager::getInstance()->purge();
}

TEST_F(ElementShapesTest, AnEmptyPoolLeavesAnElementWithoutPolygonsUntilAnotherGivesItsBack)
{
    std::vector<std::string> lines;
    // The sink holds a reference to the local `lines`, so the previous sink has to be back before
    // this test returns.
    engine::LogSink previous =
        engine::setLogSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    // All polygons but one are taken and remembered, which leaves enough for a single element.
    std::vector<PolygonT*> held;
    while (PolygonPool::freeCount() > 1) held.push_back(PolygonPool::take(4));

    ProbeElement* first = add("first", 0, 0, nullptr);
    ProbeElement* second = add("second", 0, 0, nullptr);
    EXPECT_EQ(first->getCollisionPolygons()->size(), 1u);
    // An element that gets no polygon still returns a list, an empty one, and the failed request
    // logs one line.
    EXPECT_TRUE(second->getCollisionPolygons()->empty());
    EXPECT_EQ(lines.size(), 1u);

    first->RemoveSelf(); // cleared: its polygon goes back
    drainPool();
    // The second element's empty list is stamped for the old frame, so it asks the pool again only
    // after the frame changes.
    setFrame(1);
    EXPECT_EQ(second->getCollisionPolygons()->size(), 1u);

    for (PolygonT* p : held) PolygonPool::giveBack(p);
    second->RemoveSelf();
    drainPool();
    // A full pool proves that the held polygons and those of both elements came back, each once.
    EXPECT_EQ(PolygonPool::freeCount(), PolygonPool::kCapacity);
    engine::setLogSink(previous);
}

TEST_F(ElementShapesTest, TransformToWorldStopsAtTheWorld)
{
    m_world->setPosition(engine::Vec2(1000, 1000)); // not part of world coordinates
    auto* holder = engine::Node::create();
    holder->setPosition(engine::Vec2(10, 20));
    holder->setScale(2);
    m_world->addChild(holder);
    auto* record = new ElementData();
    ProbeElement* e = make<ProbeElement>(record, holder);
    record->release();
    e->setPosition(engine::Vec2(3, 4));
    engine::Rect r(0, 0, 1, 1);
    e->ApplyTransformToRect(r);
    // The holder's scale applies before its position: 3 * 2 + 10 = 16 and 4 * 2 + 20 = 28, with
    // the side doubled to 2. Had the world's own position counted, both would be 1000 higher.
    EXPECT_EQ(r, engine::Rect(16, 28, 2, 2));
    EXPECT_EQ(m_world->transformToWorld().apply(engine::Vec2(5, 5)), engine::Vec2(5, 5));
}

} // namespace
