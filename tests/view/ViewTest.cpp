// The software view against stored pictures: small scenes drawn into a
// canvas and compared pixel by pixel with PNGs under golden/ (a channel may
// differ by a few steps). Set VIRETH_UPDATE_GOLDEN=1 to write the pictures
// anew after a deliberate change, then look at them before committing.

#include "engine/2d/BitmapFont.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Widget.h"
#include "engine/view/ImageStore.h"
#include "engine/view/PngFile.h"
#include "engine/view/SceneRenderer.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using namespace engine;
using view::Canvas;
using view::SceneRenderer;

constexpr int W = 64;
constexpr int H = 64;

std::string goldenPath(const std::string& name)
{
    return std::string(VIRETH_TEST_DATA_DIR) + "/golden/" + name + ".png";
}

// Writes a PNG of straight RGBA pixels made by `colour(x, y)`.
void writeImage(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& colour)
{
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = colour(x, y);
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c >> 24, p[1] = (c >> 16) & 0xFF, p[2] = (c >> 8) & 0xFF, p[3] = c & 0xFF;
        }
    ASSERT_NE(0, stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4));
}

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("vireth-view-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // quad.png: four quadrants (red top left, green top right, blue bottom left, white bottom right).
        writeImage((dir / "quad.png").string(), 16, 16, [](int x, int y) -> uint32_t {
            if (y < 8) return x < 8 ? 0xFF0000FF : 0x00FF00FF;
            return x < 8 ? 0x0000FFFF : 0xFFFFFFFF;
        });
        // frame.png: a 2-pixel yellow border around a dark grey centre.
        writeImage((dir / "frame.png").string(), 12, 12, [](int x, int y) -> uint32_t {
            bool border = x < 2 || y < 2 || x >= 10 || y >= 10;
            return border ? 0xFFFF00FF : 0x404040FF;
        });
        // glow.png: half-transparent orange.
        writeImage((dir / "glow.png").string(), 8, 8, [](int, int) -> uint32_t { return 0xFF800080; });
        auto* fu = FileUtils::getInstance();
        fu->setSearchPaths({});
        fu->setAssetRoot(dir.string() + "/");
        BitmapFont::purge();
        Director::destroyInstance();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->stepFrame(1.0f / 60.0f);
    }
    void TearDown() override
    {
        Director::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Draws the scene into a W x H canvas, design points = pixels.
    Canvas draw()
    {
        Canvas canvas(W, H);
        canvas.clear(0, 0, 0, 255);
        AffineTransform w2f;
        w2f.d = -1.0f;
        w2f.ty = static_cast<float>(H);
        renderer.render(scene, canvas, w2f);
        return canvas;
    }

    // Number of pixels that differ from the golden picture by more than `tol` in a channel.
    static int differences(const Canvas& canvas, const std::string& name, int tol = 3)
    {
        view::Image golden;
        if (!view::readPng(goldenPath(name), golden) || golden.width != canvas.width() ||
            golden.height != canvas.height())
            return -1;
        std::vector<uint8_t> px = canvas.straightPixels();
        int diff = 0;
        for (size_t i = 0; i < px.size(); i += 4) {
            for (int c = 0; c < 4; ++c) {
                if (std::abs(static_cast<int>(px[i + c]) - static_cast<int>(golden.rgba[i + c])) > tol) {
                    ++diff;
                    break;
                }
            }
        }
        return diff;
    }

    static void expectGolden(const Canvas& canvas, const std::string& name)
    {
        if (std::getenv("VIRETH_UPDATE_GOLDEN")) {
            ASSERT_TRUE(view::writePng(canvas, goldenPath(name)));
            return;
        }
        int diff = differences(canvas, name);
        ASSERT_GE(diff, 0) << "no golden picture " << goldenPath(name);
        // A handful of edge pixels may round differently; a wrong transform or blend moves hundreds.
        EXPECT_LE(diff, 4) << name << ": " << diff << " pixels differ";
    }

    static void pixel(const Canvas& c, int x, int y, uint8_t out[4]) { c.straightPixel(x, y, out); }
    // The straight RGB of a pixel as 0xRRGGBB.
    static uint32_t rgb(const Canvas& c, int x, int y)
    {
        uint8_t p[4];
        c.straightPixel(x, y, p);
        return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
    }
    struct PixelCheck {
        int x, y;
        uint32_t rgb;
    };
    static void expectPixels(const Canvas& c, std::initializer_list<PixelCheck> checks)
    {
        for (const PixelCheck& p : checks) EXPECT_EQ(p.rgb, rgb(c, p.x, p.y)) << "at (" << p.x << ", " << p.y << ")";
    }
    void writeText(const std::string& rel, const std::string& text)
    {
        std::filesystem::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    }

    std::filesystem::path dir;
    Scene* scene = nullptr;
    SceneRenderer renderer;
};

// Each case builds a small scene; its picture is stored under golden/NAME.png.
struct SceneCase {
    const char* name;
    std::function<void(Scene*)> build;
};

Sprite* quadSprite(float x, float y, float rotation, float sx, float sy)
{
    Sprite* s = Sprite::create("quad.png");
    s->setPosition(x, y);
    s->setRotation(rotation);
    s->setScale(sx, sy);
    return s;
}

const SceneCase kCases[] = {
    {"sprite_rotated_scaled",
     [](Scene* sc) {
         sc->addChild(quadSprite(20, 44, 30.0f, 1.5f, 1.0f));
         Sprite* flipped = quadSprite(46, 18, 0.0f, 1.0f, 2.0f);
         flipped->setFlipX(true);
         sc->addChild(flipped);
     }},
    {"nine_slice",
     [](Scene* sc) {
         Scale9Sprite* s = Scale9Sprite::create("frame.png", Rect(2, 2, 8, 8));
         s->setPreferredSize(Size(50, 20));
         s->setPosition(32, 40);
         sc->addChild(s);
         Scale9Sprite* small = Scale9Sprite::create("frame.png", Rect(2, 2, 8, 8));
         small->setPreferredSize(Size(12, 30));
         small->setPosition(32, 14);
         sc->addChild(small);
     }},
    {"label_chinese_latin",
     [](Scene* sc) {
         Label* l = Label::create("战机 Go", "Arial", 16);
         l->setColor(Color3B(255, 220, 0));
         l->setPosition(32, 40);
         sc->addChild(l);
         Label* two = Label::create("A\n第二", "Arial", 12);
         two->setPosition(32, 20);
         sc->addChild(two);
     }},
    {"clipped_child",
     [](Scene* sc) {
         DrawNode* stencil = DrawNode::create();
         stencil->drawDot(Vec2(0, 0), 14, Color4F(1, 1, 1, 1));
         ClippingNode* clip = ClippingNode::create(stencil);
         clip->setPosition(24, 32);
         ColorLayer* fill = ColorLayer::create(Color4B(0, 200, 255, 255), 40, 40);
         fill->setPosition(-20, -20);
         clip->addChild(fill);
         sc->addChild(clip);
         DrawNode* hole = DrawNode::create();
         hole->drawDot(Vec2(0, 0), 8, Color4F(1, 1, 1, 1));
         ClippingNode* inverted = ClippingNode::create(hole);
         inverted->setInverted(true);
         inverted->setPosition(50, 32);
         ColorLayer* ring = ColorLayer::create(Color4B(255, 0, 128, 255), 24, 24);
         ring->setPosition(-12, -12);
         inverted->addChild(ring);
         sc->addChild(inverted);
     }},
    {"additive_over_layer",
     [](Scene* sc) {
         sc->addChild(ColorLayer::create(Color4B(0, 0, 120, 255), 64, 64));
         for (int i = 0; i < 3; ++i) {
             Sprite* g = Sprite::create("glow.png");
             g->setScale(3.0f);
             g->setPosition(20.0f + 8.0f * i, 32);
             g->setBlendFunc(BlendFunc::additive());
             sc->addChild(g);
         }
         Sprite* normal = Sprite::create("glow.png");
         normal->setScale(2.0f);
         normal->setPosition(52, 12);
         sc->addChild(normal);
     }},
    {"half_transparent_tree",
     [](Scene* sc) {
         LayerRGBA* group = LayerRGBA::create();
         group->setCascadeOpacityEnabled(true);
         group->setCascadeColorEnabled(true);
         group->setOpacity(128);
         group->setColor(Color3B(255, 128, 255));
         sc->addChild(ColorLayer::create(Color4B(255, 255, 255, 255), 64, 32));
         group->addChild(quadSprite(20, 32, 0.0f, 2.0f, 2.0f));
         Sprite* grey = quadSprite(46, 32, 0.0f, 1.5f, 1.5f);
         grey->setShaderProgram(ShaderCache::getInstance()->getProgram("grey_scale"));
         group->addChild(grey);
         sc->addChild(group);
     }},
};

TEST_F(ViewTest, ScenesMatchTheirStoredPictures)
{
    // The grey shader is known to the cache by name, as the game's caches register it.
    if (!ShaderCache::getInstance()->getProgram("grey_scale"))
        ShaderCache::getInstance()->addProgram(GLProgram::createLinked(GLProgram::positionTextureColorVert(), "grey"),
                                               "grey_scale");
    for (const SceneCase& c : kCases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name).find("label") != std::string::npos && !renderer.text().hasFont()) {
            std::printf("no font installed: %s skipped\n", c.name);
            continue;
        }
        scene->removeAllChildren();
        c.build(scene);
        expectGolden(draw(), c.name);
        EXPECT_TRUE(renderer.getFallbacks().empty());
    }
}

TEST_F(ViewTest, AWrongTransformOrBlendDoesNotMatch)
{
    // The same scenes drawn a little wrong must be told apart from the stored pictures.
    Sprite* s = quadSprite(20, 44, 35.0f, 1.5f, 1.0f); // 5 degrees off
    scene->addChild(s);
    Sprite* flipped = quadSprite(46, 18, 0.0f, 1.0f, 2.0f);
    flipped->setFlipX(true);
    scene->addChild(flipped);
    EXPECT_GT(differences(draw(), "sprite_rotated_scaled"), 20);

    scene->removeAllChildren();
    kCases[4].build(scene);
    for (Node* n : scene->getChildren())
        if (auto g = dynamic_cast<Sprite*>(n)) g->setBlendFunc(BlendFunc::alphaPremultiplied());
    EXPECT_GT(differences(draw(), "additive_over_layer"), 20);
}

TEST_F(ViewTest, PixelsFollowTheBlendAndColourRules)
{
    // Opaque blue layer, a half-transparent orange pixel drawn normally and additively.
    scene->addChild(ColorLayer::create(Color4B(0, 0, 100, 255), 64, 64));
    Sprite* normal = Sprite::create("glow.png");
    normal->setPosition(16, 32);
    scene->addChild(normal);
    Sprite* add = Sprite::create("glow.png");
    add->setPosition(48, 32);
    add->setBlendFunc(BlendFunc::additive());
    scene->addChild(add);
    Canvas c = draw();
    uint8_t px[4];
    // Premultiplied source (128, 64, 0, 128) over (0, 0, 100): out = src + dst * (1 - 128/255).
    pixel(c, 16, 32, px);
    EXPECT_NEAR(px[0], 128, 1);
    EXPECT_NEAR(px[1], 64, 1);
    EXPECT_NEAR(px[2], 50, 1);
    // Additive: src * srcAlpha + dst.
    pixel(c, 48, 32, px);
    EXPECT_NEAR(px[0], 64, 1);
    EXPECT_NEAR(px[1], 32, 1);
    EXPECT_NEAR(px[2], 100, 1);
    // The sprite covers exactly its 8 x 8 pixels around its position.
    pixel(c, 11, 32, px);
    EXPECT_EQ(0, px[0]);
    pixel(c, 12, 32, px);
    EXPECT_NEAR(px[0], 128, 1);
}

TEST_F(ViewTest, WhatCannotBeDrawnIsOutlinedWithItsName)
{
    Sprite* missing = Sprite::create();
    missing->setTexture(Texture2D::create("", 8, 8)); // a made texture with no pixels
    missing->setName("made");
    missing->setPosition(32, 32);
    scene->addChild(missing);
    Canvas c = draw();
    ASSERT_EQ(1u, renderer.getFallbacks().size());
    EXPECT_EQ(missing->getDescription(), renderer.getFallbacks()[0]);
    uint8_t px[4];
    pixel(c, 28, 31, px); // the left edge of its 8 x 8 box
    EXPECT_EQ(255, px[0]);
    EXPECT_EQ(0, px[1]);
    EXPECT_EQ(255, px[2]);
}

namespace {
// A widget kind the view does not know, as the game's element adapters are.
class OwnWidget : public ui::Widget {};
} // namespace

TEST_F(ViewTest, WidgetsOfOtherKindsAreOutlinedOnlyWithoutChildren)
{
    struct Case {
        const char* name;
        bool withChild;
        size_t fallbacks;
    };
    const Case cases[] = {{"a container of its own kind draws its children", true, 0},
                          {"an empty widget of an unknown kind is outlined", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        auto* own = new OwnWidget();
        own->autorelease();
        own->setPosition(Vec2(32, 32));
        if (c.withChild) own->addChild(ui::Widget::create());
        scene->addChild(own);
        draw();
        EXPECT_EQ(c.fallbacks, renderer.getFallbacks().size());
    }
}

TEST_F(ViewTest, ProgressTimersShowTheirShare)
{
    Sprite* s = Sprite::create("frame.png");
    ProgressTimer* bar = ProgressTimer::create(s);
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);
    bar->setScale(4.0f);
    bar->setPosition(32, 32);
    scene->addChild(bar);
    Canvas c = draw();
    uint8_t px[4];
    pixel(c, 10, 32, px); // left border shows
    EXPECT_EQ(255, px[1]);
    pixel(c, 53, 32, px); // right border is cut off
    EXPECT_EQ(0, px[0]);
}

TEST_F(ViewTest, TheWhitePixelTextureDrawsWhiteAtItsSpritesSize)
{
    scene->addChild(ColorLayer::create(Color4B(0, 0, 100, 255), 64, 64));
    Sprite* bar = Sprite::createWithTexture(Texture2D::createWhitePixel(4, 20)); // a text cursor
    bar->setPosition(32, 32);
    scene->addChild(bar);
    Canvas c = draw();
    EXPECT_TRUE(renderer.getFallbacks().empty());
    uint8_t px[4];
    pixel(c, 31, 25, px);
    EXPECT_EQ(255, px[0]);
    EXPECT_EQ(255, px[2]);
    pixel(c, 35, 32, px); // beside the bar: the layer
    EXPECT_EQ(0, px[0]);
    EXPECT_EQ(100, px[2]);
}

TEST_F(ViewTest, RichTextRunsDrawInTheirOwnColours)
{
    if (!renderer.text().hasFont()) {
        GTEST_SKIP() << "no font installed";
    }
    ui::RichText* rich = ui::RichText::create();
    rich->ignoreContentAdaptWithSize(false);
    rich->setSize(Size(64, 30));
    rich->setAnchorPoint(Vec2(0, 0));
    rich->setPosition(Vec2(0, 17));
    rich->pushBackElement(ui::RichElementText::create(0, Color3B(255, 0, 0), 255, "W", "Arial", 20));
    rich->pushBackElement(ui::RichElementText::create(0, Color3B(0, 255, 0), 255, "W", "Arial", 20));
    scene->addChild(rich);
    rich->formatText(); // as the frame's headless draw does
    ASSERT_EQ(rich->getPlacements().size(), 2u);
    Canvas c = draw();
    EXPECT_TRUE(renderer.getFallbacks().empty());
    // Pixels mostly of one channel, left and right of where the second run
    // starts (the real glyphs may pass the layout's metric a little).
    auto count = [&c](int x0, int x1, int channel) {
        int n = 0;
        uint8_t px[4];
        for (int y = 0; y < H; ++y)
            for (int x = x0; x < x1; ++x) {
                c.straightPixel(x, y, px);
                if (px[channel] > 128 && px[1 - channel] < 64) ++n;
            }
        return n;
    };
    const int split = static_cast<int>(rich->getPlacements()[1].renderer->getPositionX());
    EXPECT_GT(count(0, split, 0), 5); // the red glyph
    EXPECT_GT(count(0, split, 0), count(split, W, 0));
    EXPECT_GT(count(split, W, 1), 5); // the green glyph
}

// The lit pixels' bounds in design points (x right, y up), as (minX, minY, maxX, maxY).
std::array<int, 4> litBounds(Canvas& c)
{
    std::array<int, 4> b = {W, H, -1, -1};
    uint8_t px[4];
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            c.straightPixel(x, y, px);
            if (px[0] < 40 && px[1] < 40 && px[2] < 40) continue;
            const int dy = H - 1 - y;
            b = {std::min(b[0], x), std::min(b[1], dy), std::max(b[2], x), std::max(b[3], dy)};
        }
    return b;
}

TEST_F(ViewTest, TextIsDrawnAsWideAsItsLayoutMeasuredAndStaysInItsBox)
{
    if (!renderer.text().hasFont()) {
        GTEST_SKIP() << "no font installed";
    }
    struct Case {
        const char* what;
        std::function<Node*()> make;
        Rect box;     // where every lit pixel must lie
        int minRight; // the text reaches at least this column
    };
    const Case cases[] = {
        {"a label's own width",
         [] {
             Label* l = Label::create("战机出击", "Arial", 12); // 48 wide
             l->setAnchorPoint(Vec2(0, 0));
             l->setPosition(2, 30);
             return static_cast<Node*>(l);
         },
         Rect(2, 30, 48, measureText("", 12).height), 2 + 48 - 12},
        {"a label wrapped and clipped by its dimensions",
         [] {
             Label* l = Label::create("一二三四五六七八九", "Arial", 12); // two characters a line
             l->setDimensions(Size(30, 20));
             l->setAnchorPoint(Vec2(0, 0));
             l->setPosition(4, 10);
             return static_cast<Node*>(l);
         },
         Rect(4, 10, 30, 20), 4 + 24 - 12},
        {"a rich text that keeps its size",
         [] {
             ui::RichText* r = ui::RichText::create();
             r->ignoreContentAdaptWithSize(false);
             r->setSize(Size(40, 16));
             r->setAnchorPoint(Vec2(0, 0));
             r->setPosition(Vec2(6, 20));
             r->pushBackElement(ui::RichElementText::create(0, Color3B::WHITE, 255, "一二三四五六七八", "Arial", 12));
             r->formatText();
             return static_cast<Node*>(r);
         },
         Rect(6, 20, 40, 16), 6 + 36 - 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        scene->addChild(c.make());
        Canvas canvas = draw();
        std::array<int, 4> b = litBounds(canvas);
        ASSERT_GE(b[2], 0) << "nothing drawn";
        EXPECT_GE(b[0], static_cast<int>(c.box.getMinX()) - 1);
        EXPECT_GE(b[1], static_cast<int>(c.box.getMinY()) - 1);
        EXPECT_LE(b[2], static_cast<int>(std::ceil(c.box.getMaxX())));
        EXPECT_LE(b[3], static_cast<int>(std::ceil(c.box.getMaxY())));
        EXPECT_GE(b[2], c.minRight);
    }
}

TEST_F(ViewTest, SkeletonsDrawTheirSetUpPoseAttachmentsWhereTheirBonesPutThem)
{
    // parts.png: an 8 x 8 red region and an 8 x 8 green one.
    std::filesystem::create_directories(dir / "skel");
    writeImage((dir / "skel/parts.png").string(), 16, 8,
               [](int x, int) -> uint32_t { return x < 8 ? 0xFF0000FF : 0x00FF00FF; });
    writeText("skel/toy.atlas", "parts.png\nsize: 16, 8\nformat: RGBA8888\nred\n  rotate: false\n  xy: 0, 0\n"
                                "  size: 8, 8\ngreen\n  xy: 8, 0\n  size: 8, 8\n");
    // The arm bone stands 10 right of the root, turned 90 degrees: its attachment,
    // 8 along the bone, sits 8 above it, 4 wide and 8 high. The body is the red
    // region at the root, dimmed to half by its slot's colour.
    writeText("skel/toy.json", R"({ "skeleton": { "x": -32, "y": -32, "width": 64, "height": 64 },
      "bones": [ { "name": "root" }, { "name": "arm", "parent": "root", "x": 10, "rotation": 90 } ],
      "slots": [ { "name": "body", "bone": "root", "attachment": "body", "color": "808080ff" },
                 { "name": "arm", "bone": "arm", "attachment": "arm" } ],
      "skins": [ { "name": "default", "attachments": {
                     "body": { "body": { "name": "red", "width": 8, "height": 8 } },
                     "arm": { "arm": { "name": "green", "x": 8, "width": 8, "height": 4 } } } },
                 { "name": "alt", "attachments": { "arm": { "arm": { "name": "red", "x": 8, "width": 8, "height": 4 } } } } ],
      "animations": [ { "name": "idle", "duration": 1 } ] })");
    SkeletonAnimation* sk = SkeletonAnimation::createWithFile("skel/toy.json", "skel/toy.atlas");
    ASSERT_NE(sk, nullptr);
    EXPECT_EQ(Size(64, 64), sk->getContentSize());
    sk->setPosition(32, 32); // skeleton (0, 0) at world (32, 32)
    scene->addChild(sk);
    Canvas c = draw();
    EXPECT_TRUE(renderer.getFallbacks().empty());
    // The arm: world x 40..44, y 36..44 (frame rows 20..27).
    expectPixels(c,
                 {{42, 24, 0x00FF00}, {40, 20, 0x00FF00}, {43, 27, 0x00FF00}, {39, 24, 0}, {44, 24, 0}, {42, 19, 0}});
    // The body: world 28..36 on both axes, half red.
    EXPECT_NEAR(static_cast<int>(rgb(c, 32, 32) >> 16), 128, 1);
    EXPECT_EQ(0u, rgb(c, 27, 32));
    // Another skin changes the arm's region; the body stays from "default".
    EXPECT_FALSE(sk->setSkin("none"));
    sk->setSkin("alt");
    c = draw();
    EXPECT_EQ(0xFF0000u, rgb(c, 42, 24));
    EXPECT_NEAR(static_cast<int>(rgb(c, 32, 32) >> 16), 128, 1);
    // An attachment whose region the atlas lacks is a fault: the skeleton is outlined.
    writeText("skel/toy.atlas", "parts.png\nred\n  xy: 0, 0\n  size: 8, 8\n");
    SkeletonAnimation* broken = SkeletonAnimation::createWithFile("skel/toy.json", "skel/toy.atlas");
    ASSERT_NE(broken, nullptr);
    scene->removeAllChildren();
    broken->setPosition(32, 32);
    scene->addChild(broken);
    draw();
    ASSERT_EQ(1u, renderer.getFallbacks().size());
}

TEST_F(ViewTest, BitmapFontLabelsDrawTheirGlyphsFromTheFontPage)
{
    // font.png: glyph A at (0, 0) 4 x 6, white with a blue first column; glyph B at (8, 0) 4 x 6, red.
    std::filesystem::create_directories(dir / "fonts");
    writeImage((dir / "fonts/font.png").string(), 16, 8, [](int x, int y) -> uint32_t {
        if (y >= 6 || (x >= 4 && x < 8) || x >= 12) return 0;
        if (x < 4) return x == 0 ? 0x0000FFFF : 0xFFFFFFFF;
        return 0xFF0000FF;
    });
    writeText("fonts/font.fnt", "info face=\"toy\" size=8\ncommon lineHeight=8 base=7 scaleW=16 scaleH=8 pages=1\n"
                                "page id=0 file=\"font.png\"\nchars count=2\n"
                                "char id=65 x=0 y=0 width=4 height=6 xoffset=1 yoffset=1 xadvance=6 page=0\n"
                                "char id=66 x=8 y=0 width=4 height=6 xoffset=0 yoffset=2 xadvance=5 page=0\n"
                                "kerning first=65 second=66 amount=-1\n");
    LabelBMFont* l = LabelBMFont::create("AB?", "fonts/font.fnt"); // "?" is not in the font
    ASSERT_NE(l->getFont(), nullptr);
    EXPECT_EQ(Size(10, 8), l->getContentSize()); // 6 - 1 + 5 wide, one line high
    l->setAnchorPoint(Vec2(0, 0));
    l->setPosition(10, 20); // box: world x 10..20, y 20..28
    scene->addChild(l);
    Canvas c = draw();
    EXPECT_TRUE(renderer.getFallbacks().empty());
    // A: frame x 11..14, rows 37..42 (1 right, 1 below the top); its first column blue.
    expectPixels(c,
                 {{11, 40, 0x0000FF}, {12, 40, 0xFFFFFF}, {14, 37, 0xFFFFFF}, {10, 40, 0}, {12, 36, 0}, {12, 43, 0}});
    // B: after A's advance less the kerning, frame x 15..18, rows 38..43.
    expectPixels(c, {{15, 40, 0xFF0000}, {18, 43, 0xFF0000}, {15, 37, 0}, {19, 40, 0}});
    // A font file that cannot be read is a fault; a label naming no font uses the system font.
    scene->removeAllChildren();
    scene->addChild(LabelBMFont::create("AB", "fonts/missing.fnt"));
    draw();
    EXPECT_EQ(1u, renderer.getFallbacks().size());
    scene->removeAllChildren();
    scene->addChild(LabelBMFont::create("AB", ""));
    draw();
    EXPECT_EQ(renderer.text().hasFont() ? 0u : 1u, renderer.getFallbacks().size());
}

TEST_F(ViewTest, TheMaskShaderMultipliesBySecondTextureAlpha)
{
    // The mask: opaque over the left of the top half, clear on its right, half over the bottom.
    std::filesystem::create_directories(dir / "shaders");
    writeImage((dir / "shaders/mask_sp0_mask.png").string(), 4, 4, [](int x, int y) -> uint32_t {
        if (y >= 2) return 0xFFFFFF80;
        return x < 2 ? 0xFFFFFFFF : 0xFFFFFF00;
    });
    const std::string source = "uniform sampler2D u_texture;\nuniform sampler2D u_mask;\nvoid main() {}\n";
    GLProgram* program = GLProgram::createLinked("", source);
    ShaderCache::getInstance()->addProgram(program, "mask_sp0");
    EXPECT_EQ("shaders/mask_sp0_mask.png", program->getUniformTexture("u_mask"));
    Sprite* s = Sprite::create("quad.png"); // frame 24..39 on both axes
    s->setPosition(32, 32);
    setNodeShader(s, program);
    scene->addChild(s);
    Canvas c = draw();
    EXPECT_TRUE(renderer.getFallbacks().empty());
    expectPixels(c, {{26, 26, 0xFF0000}, {36, 26, 0}});           // red kept, green masked away
    EXPECT_NEAR(static_cast<int>(rgb(c, 26, 36) & 0xFF), 128, 1); // blue, half
    EXPECT_NEAR(static_cast<int>(rgb(c, 36, 36) >> 16), 128, 1);  // white, half
    // A program whose second texture cannot be read is a fault: the sprite is outlined.
    GLProgram* lacking = GLProgram::createLinked("", source);
    ShaderCache::getInstance()->addProgram(lacking, "mask_lacking");
    setNodeShader(s, lacking);
    draw();
    EXPECT_EQ(1u, renderer.getFallbacks().size());
    ShaderCache::getInstance()->removeProgram("mask_sp0");
    ShaderCache::getInstance()->removeProgram("mask_lacking");
}

TEST(ViewImages, UndecodableDataGivesAnEmptyImage)
{
    view::Image img;
    const unsigned char junk[] = {0x89, 'P', 'N', 'G', 0, 1, 2};
    EXPECT_FALSE(view::ImageStore::decode(junk, sizeof junk, img));
    EXPECT_TRUE(img.empty());
    EXPECT_FALSE(view::ImageStore::decode(nullptr, 0, img));
}

} // namespace
