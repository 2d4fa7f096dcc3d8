// The bullet classes in a real world: the plain bullet leaving the world,
// the laser's cut, re-measure, stencil and drawing, the flame's blast, the
// short circuit's numbers, and the segment crossing the laser cuts with.
#include <fstream>
#include <iterator>
#include <memory>

#include "Base/App/FileCache.h"
#include "System/Battle/Bullets.h"
#include "System/Battle/CollisionGeometry.h"
#include "engine/2d/DrawNode.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/renderer/TextureCache.h"
#include "support/StageFixture.h"
#include "support/ScratchAssets.h"
#include "support/ShapeBuilders.h"

namespace {

// A beam picture 16 wide with no contours, so the laser keeps its own
// collision box (its reach is the screen's height).
const char* const kBeamFile = R"({
  "armatures": [{"name": "beam", "bones": [{"name": "body", "parent": "", "z": 0,
    "displays": [{"name": "beam0.png", "displayType": 0}]}]}],
  "animations": [{"name": "beam", "movements": [{"name": "normal", "frames": 10, "loop": true,
    "bones": [{"name": "body", "display": 0}]}]}]
})";

// A flame picture whose contour reaches 300 up from the flame.
const char* const kFlameFile = R"({
  "armatures": [{"name": "flame", "bones": [{"name": "body", "parent": "", "z": 0,
    "displays": [{"name": "beam0.png", "displayType": 0,
                  "contours": [[[-10, 0], [10, 0], [10, 300], [-10, 300]]]}]}]}],
  "animations": [{"name": "flame", "movements": [{"name": "normal", "frames": 10, "loop": true,
    "bones": [{"name": "body", "display": 0}]}]}]
})";

// The flame and the dud share everything but the name of their blast: "blast" matches the i_name
// in the flame's elements, while "nothing" matches no element, so the dud comes up without one.
// The plain circuit leaves out both debuff numbers to show the defaults. The pierce differs from
// the laser only by penetrate.
const char* const kGroup = R"J([
  {"c_name": "blt/laser", "class_type": "LaserBullet", "am_file": "am/beam.ExportJson",
   "contact_group": 5, "contact_mask": 2, "attack": 1},
  {"c_name": "blt/pierce", "class_type": "LaserBullet", "am_file": "am/beam.ExportJson",
   "contact_group": 5, "contact_mask": 2, "attack": 1, "penetrate": true},
  {"c_name": "blt/flame", "class_type": "FlameBullet", "am_file": "am/flame.ExportJson", "contact_group": 5,
   "contact_mask": 2, "attack": 5, "collision_rect_width": 40, "collision_rect_height": 700,
   "blastElementIName": "blast", "elements": [{"i_name": "blast"}]},
  {"c_name": "blt/dud", "class_type": "FlameBullet", "am_file": "am/flame.ExportJson", "contact_group": 5,
   "contact_mask": 2, "attack": 5, "collision_rect_width": 40, "collision_rect_height": 700,
   "blastElementIName": "nothing"},
  {"c_name": "blt/shot", "class_type": "Bullet", "contact_group": 5, "contact_mask": 2},
  {"c_name": "blt/circuit", "class_type": "ShortCircuit", "debuff_duration": 2.5, "debuff_hurt_rate": 1.3},
  {"c_name": "blt/plain_circuit", "class_type": "ShortCircuit"},
  {"c_name": "blt/ring", "contact_group": 2, "contact_mask": 16, "hp": 1000,
   "collision_shape": {"type": 1, "circle": {"r": 20}}}
])J";

// A target whose shape is a box in world coordinates.
class Box : public BaseElement {
public:
    // The only source of the target's shape; the node's own position is never read for it. It is
    // empty until target() or moveBox() sets it.
    engine::Rect box;
    // Makes one polygon on first use and rewrites its corners from the box on each call, so a
    // moved box shows at the next call. The polygon object stays the same, so a pointer taken
    // earlier sees the new corners too. They run from bottom left, through bottom right and top
    // right, to top left.
    std::vector<PolygonT*>* getCollisionPolygons() override
    {
        if (!m_collisionPolygons) m_collisionPolygons.reset(new std::vector<PolygonT*>());
        if (m_collisionPolygons->empty()) m_collisionPolygons->push_back(createPolygon(4));
        PolygonT* p = m_collisionPolygons->front();
        p->vertices[0] = engine::Vec2(box.getMinX(), box.getMinY());
        p->vertices[1] = engine::Vec2(box.getMaxX(), box.getMinY());
        p->vertices[2] = engine::Vec2(box.getMaxX(), box.getMaxY());
        p->vertices[3] = engine::Vec2(box.getMinX(), box.getMaxY());
        return m_collisionPolygons.get();
    }
    const engine::Rect& getCollisionRect() override { return box; }
    // Changes the box and the node's position together: the shape follows only the box, so setting
    // the position alone would leave the target's collision shape where it was.
    void moveBox(const engine::Rect& to)
    {
        box = to;
        setPosition(engine::Vec2(to.getMidX(), to.getMidY()));
    }
};

// Records the position of its parent while the tree is drawn.
class DrawSpy : public engine::Node {
public:
    // Leaves out the base visit, so the spy draws nothing. The parent's position is read in the
    // middle of drawing, which catches a move that is undone before the frame ends.
    void visit() override { seen.push_back(getParent()->getPosition()); }
    std::vector<engine::Vec2> seen;
};

// Gives each test its own scratch assets, with the beam picture, the two armature files and the
// "blt" group that the tests spawn their bullets from.
class BulletTest : public StageFixture {
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        std::ifstream png(std::string(VIRETH_TEST_DATA_DIR) + "/data/beam16.png", std::ios::binary);
        assets.write("beam0.png", std::string(std::istreambuf_iterator<char>(png), {}));
        assets.write("am/beam.ExportJson", kBeamFile);
        assets.write("am/flame.ExportJson", kFlameFile);
        group("blt", kGroup);
    }
    void TearDown() override
    {
        // The director goes first, so the scene lets go of its nodes before the caches under them
        // are emptied. The caches must be emptied because each test writes its files anew under
        // the same names, and a later test could otherwise meet the earlier pictures and
        // armatures.
        engine::Director::destroyInstance();
        FileCache::clear();
        engine::ArmatureDataManager::destroyInstance();
        engine::TextureCache::getInstance()->removeAllTextures();
        StageFixture::TearDown();
    }
    // A box target of enemy planes (group 2, meeting player bullets).
    Box* target(const engine::Rect& at)
    {
        // 1000 hp against attacks of 1 and 5 keeps the target alive over the few frames of a test,
        // so a lost contact comes from what the test does to it.
        Box* b =
            make<Box>("box", {at.getMidX(), at.getMidY()}, R"({"contact_group": 2, "contact_mask": 16, "hp": 1000})");
        // Must be set before the first frame or contact, as the shape is empty until then.
        b->box = at;
        return b;
    }
    // Built with the fixture and destroyed after TearDown, so the files are there for as long as
    // the caches may read them.
    testsupport::ScratchAssets assets;
};

// Spans x from 210 to 270, wider than the beam's 232 to 248, so both sides of the beam cross its
// lower edge at y 300.
const engine::Rect kAhead(210.0f, 300.0f, 60.0f, 40.0f); // 200 above the muzzle

TEST_F(BulletTest, ALaserIsCutTenPastTheNearEdgeOfWhatItMeetsUnlessItPenetrates)
{
    // The contact leaves 200 + 10 = 210, and the re-measure then settles on the edge itself, 300 -
    // 100 = 200. The penetrating laser keeps its 800 at both points.
    struct Case {
        const char* cname;
        float atContact; // the height the contact leaves
        float after;     // after the frame's re-measure
    } cases[] = {{"blt/laser", 210.0f, 200.0f}, {"blt/pierce", 800.0f, 800.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cname);
        auto* laser = spawn<LaserBullet>(c.cname, {240.0f, 100.0f});
        ASSERT_NE(laser, nullptr);
        EXPECT_EQ(laser->getFullHeight(), 800.0f);
        EXPECT_EQ(laser->getCollisionHeight(), 800.0f);
        EXPECT_FALSE(laser->isBatchable());
        Box* box = target(kAhead);
        // Called by hand to see the height the contact itself leaves, before a frame re-measures
        // it.
        laser->onContactWith(box, laser->getCollisionPolygons()->front(), box->getCollisionPolygons()->front());
        EXPECT_FLOAT_EQ(laser->getCollisionHeight(), c.atContact);
        // Holds for the penetrating laser too: it notes what it meets and only skips the cut.
        EXPECT_EQ(laser->getBlocker(), box);
        frames(3); // a contact pass and the re-measures
        EXPECT_FLOAT_EQ(laser->getCollisionHeight(), c.after);
        EXPECT_LT(box->getHp(), 1000.0f); // hurt either way
        // Both cases use the same place, so what is left of one would block or hurt in the next.
        laser->RemoveSelf();
        box->RemoveSelf();
        frames(1);
    }
}

TEST_F(BulletTest, ACircleDoesNotCutTheBeamButTheReMeasureStopsAtIt)
{
    auto* laser = spawn<LaserBullet>("blt/laser", {240.0f, 100.0f});
    BaseElement* ring = spawn("blt/ring", {240.0f, 400.0f}); // its bottom 280 above the muzzle
    const CircleT& circle = ring->getCollisionCircle();
    // A circle has no edges for the beam's sides to cross, so the contact only notes the blocker
    // and leaves the full height. The next frame finds the circle's lowest point: 400 - 20 - 100 =
    // 280.
    laser->onContactWith(ring, laser->getCollisionPolygons()->front(), &circle);
    EXPECT_EQ(laser->getCollisionHeight(), 800.0f);
    EXPECT_EQ(laser->getBlocker(), ring);
    frames(1);
    EXPECT_FLOAT_EQ(laser->getCollisionHeight(), 280.0f);
}

TEST_F(BulletTest, TheBeamGrowsBackInTheFrameItsBlockerDiesIsPausedOrMovesAway)
{
    // Each way of losing the blocker is a function without captures, so it fits a plain function
    // pointer. The box that moves away stays at the same height but spans x 10 to 30, clear of the
    // beam.
    struct Case {
        const char* what;
        void (*loseIt)(Box*);
    } cases[] = {
        {"dies", [](Box* b) { b->die(); }},
        {"is paused", [](Box* b) { b->pause(); }},
        {"moves away", [](Box* b) { b->moveBox(engine::Rect(10.0f, 300.0f, 20.0f, 20.0f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* laser = spawn<LaserBullet>("blt/laser", {240.0f, 100.0f});
        Box* box = target(kAhead);
        box->retain(); // the laser lets go of a dead blocker
        // No contact is called by hand here: the frames find the box and settle the beam at 200,
        // and the two asserts make sure of it before the blocker is lost.
        frames(3);
        ASSERT_EQ(laser->getBlocker(), box);
        ASSERT_FLOAT_EQ(laser->getCollisionHeight(), 200.0f);
        c.loseIt(box);
        frames(1);
        EXPECT_EQ(laser->getBlocker(), nullptr);
        EXPECT_EQ(laser->getCollisionHeight(), 800.0f);
        laser->RemoveSelf();
        box->RemoveSelf();
        // Balances the retain above, which kept the box valid for the RemoveSelf call after it had
        // died.
        box->release();
        frames(1);
    }
}

TEST_F(BulletTest, TheStencilShowsTheTopOfTheBeamAndTheDrawingStartsAtTheMuzzle)
{
    auto* laser = spawn<LaserBullet>("blt/laser", {240.0f, 100.0f});
    auto* spy = new DrawSpy();
    laser->addChild(spy);
    // Gives up the reference from new; the laser's child list now owns the spy, so the pointer is
    // good only while the laser lives.
    spy->release();
    laser->setHeight(300.0f);

    // The picture is 16 wide, anchored at its middle: the top 300 of it.
    const std::vector<engine::DrawNode::Shape>& shapes = laser->getStencil()->getShapes();
    ASSERT_EQ(shapes.size(), 1u);
    // The lower edge is the full height less the shown one, 800 - 300 = 500, and the sides are
    // half of the picture's 16 to either side.
    const std::vector<engine::Vec2> quad{{-8.0f, 500.0f}, {8.0f, 500.0f}, {8.0f, 800.0f}, {-8.0f, 800.0f}};
    EXPECT_EQ(shapes[0].vertices, quad);
    EXPECT_EQ(shapes[0].borderWidth, 0.0f);

    // Its shape: x from the box of its collision polygons, y from 0 to the height.
    const PolygonT* beam = laser->getCollisionPolygons()->front();
    EXPECT_EQ(beam->vertices[0], engine::Vec2(232.0f, 100.0f));
    EXPECT_EQ(beam->vertices[2], engine::Vec2(248.0f, 400.0f));
    EXPECT_EQ(laser->getCollisionRect().size.height, 300.0f);
    EXPECT_EQ(laser->getCollisionRect().getMinY(), 100.0f);
    EXPECT_EQ(laser->getAnchorInPoints(), engine::Vec2(0.0f, 0.0f));

    // Drawn moved back by the 500 cut off, along its direction (up), then put back.
    frames(1);
    // The drawing position is 100 - 500 = -400, so the picture's visible part, 500 to 800, lands
    // on 100 to 400, just where the collision shape is.
    ASSERT_FALSE(spy->seen.empty());
    EXPECT_FLOAT_EQ(spy->seen.back().x, 240.0f);
    EXPECT_FLOAT_EQ(spy->seen.back().y, -400.0f);
    EXPECT_EQ(laser->getPosition(), engine::Vec2(240.0f, 100.0f));
}

TEST_F(BulletTest, TheFlameShowsItsBlastWhereItMeetsItsContactAndHidesItOnceApart)
{
    auto* flame = spawn<FlameBullet>("blt/flame", {240.0f, 100.0f});
    BaseElement* blast = flame->getBlastElement();
    ASSERT_NE(blast, nullptr);
    EXPECT_FALSE(blast->isVisible());
    EXPECT_TRUE(flame->isContactTracking());

    Box* box = target(kAhead);
    // The nearest corners are (210, 300) and (270, 300). Their midpoint (240, 300), less the
    // flame's position (240, 100), gives the blast's place in the flame's own coordinates, (0,
    // 200).
    frames(4); // contact passes once its shape has followed it there
    EXPECT_EQ(flame->getCurrentContact(), box);
    EXPECT_TRUE(blast->isVisible());
    // On the flame's axis, 200 up: where the box's two nearest corners are.
    EXPECT_EQ(blast->getPosition(), engine::Vec2(0.0f, 200.0f));
    EXPECT_LT(box->getHp(), 1000.0f);

    // Still within the flame's height but far to its left, so the contact ends sideways.
    box->moveBox(engine::Rect(10.0f, 600.0f, 20.0f, 20.0f));
    frames(1);
    EXPECT_EQ(flame->getCurrentContact(), nullptr);
    EXPECT_FALSE(blast->isVisible());
}

TEST_F(BulletTest, TheBlastGoesToTheMidpointOfTheTwoNearestVertices)
{
    // At the origin, so the vertices below read the same in the world and in the flame's own
    // coordinates.
    auto* flame = spawn<FlameBullet>("blt/flame", {0.0f, 0.0f});
    BaseElement* blast = flame->getBlastElement();
    struct Case {
        const char* what;
        std::unique_ptr<PolygonT> shape;
        float y;
    };
    // The search starts from the first two vertices. In the triangle they lie 100 and about 40.3
    // away; the third, at 20, replaces the one at 100, and the midpoint of y 40 and 20 is 30. In
    // the tie the third vertex is much nearer, yet the height stays 10 and not 5.5.
    Case cases[] = {
        {"a box above", test_shapes::box(-10.0f, 50.0f, 20.0f, 10.0f), 50.0f},
        // A nearer third vertex replaces the farther of the first two.
        {"a triangle", test_shapes::polygon({{0.0f, 100.0f}, {5.0f, 40.0f}, {0.0f, 20.0f}}), 30.0f},
        // The first two equally far: nothing replaces them.
        {"a tie", test_shapes::polygon({{-10.0f, 10.0f}, {10.0f, 10.0f}, {0.0f, 1.0f}}), 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        flame->setHeight(c.shape.get());
        EXPECT_FLOAT_EQ(blast->getPosition().y, c.y);
        EXPECT_TRUE(blast->isVisible());
    }
    // Hidden by hand because the cases left it showing: a circle or no shape at all must not bring
    // it back.
    blast->setVisible(false);
    const CircleT circle = test_shapes::circle(0.0f, 50.0f, 5.0f);
    flame->setHeight(&circle);
    flame->setHeight(nullptr);
    EXPECT_FALSE(blast->isVisible());
}

TEST_F(BulletTest, AFlameWithoutItsBlastStillHurts)
{
    auto* flame = spawn<FlameBullet>("blt/dud", {240.0f, 100.0f});
    EXPECT_EQ(flame->getBlastElement(), nullptr);
    Box* box = target(kAhead);
    frames(4);
    EXPECT_EQ(flame->getCurrentContact(), box);
    EXPECT_LT(box->getHp(), 1000.0f);
    // The end of a contact is called directly, to show that it too copes with having no blast to
    // hide.
    flame->onContactEndWith(box);
    EXPECT_EQ(flame->getCurrentContact(), nullptr);
}

TEST_F(BulletTest, APlainBulletLeavesOnceOutsideTheWorldAndShortCircuitsCarryTheirNumbers)
{
    // 200 above the top of the 800 high world, so it may be removed before any frame has run.
    BaseElement* shot = spawn("blt/shot", {240.0f, 1000.0f});
    EXPECT_TRUE(shot->isCouldRemove());
    // Removal takes the shot off its parent, which may hold the last reference; this one keeps it
    // valid for the check of getParent.
    shot->retain();
    // Two frames in a row include an even one whichever the count starts from.
    frames(2); // an even frame's removal pass
    EXPECT_EQ(shot->getParent(), nullptr);
    shot->release();

    auto* circuit = spawn<ShortCircuit>("blt/circuit");
    EXPECT_FLOAT_EQ(circuit->getDebuffDuration(), 2.5f);
    EXPECT_FLOAT_EQ(circuit->getDebuffHurtRate(), 1.3f);
    auto* plain = spawn<ShortCircuit>("blt/plain_circuit");
    EXPECT_FLOAT_EQ(plain->getDebuffDuration(), 1.0f);
    EXPECT_FLOAT_EQ(plain->getDebuffHurtRate(), 1.0f);
}

// Pure geometry, so it runs without the stage fixture.
TEST(SegmentCrossingTest, CrossingsEndsAndParallels)
{
    using engine::Vec2;
    // The first segment runs from p to q and the second from a to b. The last row crosses two
    // diagonals, where x = y meets x + y = 10, at (5, 5). Overlapping parallels count as no
    // crossing, as they share no single point.
    struct Case {
        Vec2 p, q, a, b;
        bool crosses;
        Vec2 at;
    } cases[] = {
        {{0, 0}, {0, 10}, {-5, 5}, {5, 5}, true, {0, 5}},
        {{0, 0}, {0, 10}, {0, 10}, {5, 10}, true, {0, 10}}, // an end counts
        {{0, 0}, {0, 10}, {1, 5}, {5, 5}, false, {}},       // short of the edge
        {{0, 0}, {0, 10}, {-5, 11}, {5, 11}, false, {}},    // beyond the segment
        {{0, 0}, {0, 10}, {0, 2}, {0, 8}, false, {}},       // overlapping, parallel
        {{0, 0}, {10, 10}, {10, 0}, {0, 10}, true, {5, 5}},
    };
    for (const Case& c : cases) {
        Vec2 at;
        EXPECT_EQ(segmentCrossing(c.p, c.q, c.a, c.b, at), c.crosses);
        // The point is compared only where a crossing is expected; a miss makes no promise about
        // it.
        if (c.crosses) {
            EXPECT_EQ(at, c.at);
        }
    }
}

} // namespace
