// The content pack as the software view draws it: every image, frame and
// sound the pack names exists, and no layout, armature, particle, skeleton,
// bitmap font or shader of the pack falls back to an outlined box; particles
// are simulated from their settings, the same for the same seed and time.

#include "engine/2d/BitmapFont.h"
#include "engine/2d/Label.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonData.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "engine/view/SceneRenderer.h"
#include "support/PackNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Ends in a slash because folder names and relative paths are appended to it directly.
const std::string kPack = std::string(VIRETH_SOURCE_DIR) + "/assets/";

class PackViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The asset root comes first since the files below are found through it. The old director
        // goes before the new view is made, so that no scene or view of an earlier test carries
        // over.
        FileUtils::getInstance()->setSearchPaths({});
        FileUtils::getInstance()->setAssetRoot(kPack);
        Director::destroyInstance();
        auto* view = GLView::create("pack");
        view->setFrameSize(480, 800);
        view->setDesignResolutionSize(480, 800, ResolutionPolicy::NO_BORDER);
        Director::getInstance()->setOpenGLView(view);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // One step makes the scene the running one, which renderRunningScene draws.
        Director::getInstance()->stepFrame(1.0f / 60.0f);
        // sheets() reads these names, so they must be filled before the loop below. The sheets are
        // then loaded up front, so that pictures given as frame names can be found.
        names = testsupport::PackNames::read(kPack);
        for (const auto& sheet : sheets()) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
    void TearDown() override
    {
        // The director, and with it the scene, goes before the caches, so that nodes are released
        // while the frames and textures they use are still cached.
        Director::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        ArmatureDataManager::destroyInstance();
        TextureCache::getInstance()->removeAllTextures();
    }

    std::vector<std::string> sheets() const
    {
        // Many frames share one sheet; the set leaves each sheet once, in sorted order.
        std::set<std::string> out;
        for (const auto& kv : names.sheetFrames) out.insert(kv.second);
        return {out.begin(), out.end()};
    }
    // Files of the pack with that extension below `dir`, relative to the pack.
    static std::vector<std::string> packFiles(const std::string& dir, const std::string& ext)
    {
        std::vector<std::string> out;
        // The extension is compared exactly, with its dot and case. An empty `dir` walks the whole
        // pack.
        for (const auto& e : fs::recursive_directory_iterator(kPack + dir))
            if (e.path().extension() == ext) out.push_back(fs::relative(e.path(), kPack).generic_string());
        // Directory iteration has no fixed order; sorting makes the tests go through the files,
        // and report failures, in the same order on each run.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Draws `node` alone on the scene; the fallbacks drawn, and the lit pixels in *lit.
    std::vector<std::string> drawAlone(Node* node, int* lit = nullptr)
    {
        // The scene takes a reference here and gives it up on removal below. A node without
        // another owner may be gone when this returns, so a caller that goes on using it must
        // retain it first.
        scene->addChild(node);
        // A new canvas for each draw keeps the lit count free of what was drawn before.
        view::Canvas canvas(480, 800);
        renderer.renderRunningScene(canvas);
        node->removeFromParentAndCleanup(true);
        if (lit) {
            *lit = 0;
            const auto& px = canvas.pixels();
            // Pixels are four bytes; one counts as lit when red, green or blue is not zero. Alpha
            // is left out.
            for (size_t i = 0; i < px.size(); i += 4) *lit += (px[i] | px[i + 1] | px[i + 2]) != 0;
        }
        // The list is returned as a copy, so it stays valid when the shared renderer draws again.
        return renderer.getFallbacks();
    }

    Scene* scene = nullptr;
    view::SceneRenderer renderer;
    testsupport::PackNames names;
};

TEST_F(PackViewTest, EveryNamedImageFrameAndSoundExists)
{
    // The lists hold what the pack really names (a broken reader would find nothing).
    EXPECT_GT(names.count(testsupport::PackNames::Kind::File), 60u);
    EXPECT_GT(names.count(testsupport::PackNames::Kind::Frame), 80u);
    EXPECT_GT(names.count(testsupport::PackNames::Kind::Sound), 20u);
    std::vector<std::string> missing = names.missing();
    // One failure for each name, so that a single run lists all that is missing.
    for (const std::string& m : missing) ADD_FAILURE() << "missing " << m;
}

TEST_F(PackViewTest, EveryLayoutDrawsWithoutFallbackBoxes)
{
    int layouts = 0;
    for (const std::string& file : packFiles("ui", ".ExportJson")) {
        ui::Widget* w = ui::LayoutReader::getInstance()->widgetFromJsonFile(file);
        if (!w) continue; // armature files share the extension
        ++layouts;
        for (const std::string& f : drawAlone(w)) ADD_FAILURE() << file << " draws a fallback box for " << f;
    }
    // Without a lower bound the test would pass if the reader returned null for all files.
    EXPECT_GT(layouts, 100);
}

// A skill icon's picture is drawn inside its frame, not hidden under it: the
// icon's centre differs with and without a picture.
TEST_F(PackViewTest, ASkillIconsPictureShowsInsideItsFrame)
{
    // Builds the layout anew for each call and returns the four bytes of the pixel at its centre.
    // A null `frame` leaves the icon without a picture, which gives the value to compare with.
    auto centre = [&](const char* frame) {
        ui::Widget* w = ui::LayoutReader::getInstance()->widgetFromJsonFile("ui/skillIcon.ExportJson");
        EXPECT_NE(w, nullptr);
        // gtest's ASSERT macros need a function returning void, so the lambda expects and then
        // returns an empty colour by hand.
        if (!w) return std::vector<uint8_t>{};
        w->setPosition(Vec2(240, 400));
        auto* icon = dynamic_cast<ui::ImageView*>(ui::Widget::seekWidgetByName(w, "icon"));
        EXPECT_NE(icon, nullptr);
        if (icon && frame) icon->loadTexture(frame, ui::TextureResType::Plist);
        scene->addChild(w);
        view::Canvas canvas(480, 800);
        renderer.renderRunningScene(canvas);
        w->removeFromParentAndCleanup(true);
        // Row 400, column 240, four bytes a pixel: (400 * 480 + 240) * 4 = 768960.
        const size_t at = (400u * 480u + 240u) * 4u;
        return std::vector<uint8_t>(canvas.pixels().begin() + at, canvas.pixels().begin() + at + 4);
    };
    // Checked first, because a comparison made without this frame would say nothing about whether
    // the picture lies above or below the border.
    ASSERT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("skill/plane1_a.png"), nullptr);
    EXPECT_NE(centre("skill/plane1_a.png"), centre(nullptr));
}

TEST_F(PackViewTest, EveryArmatureAndParticleFileDrawsItsArt)
{
    for (const std::string& file : packFiles("", ".ExportJson")) {
        // Layouts and armatures share the extension, so the whole pack is tried and what is no
        // armature is skipped, here or when create finds none.
        if (!ArmatureDataManager::getInstance()->addArmatureFileInfo(file)) continue;
        // The armature is looked up under the file's name without folder and extension.
        std::string name = fs::path(file).stem().string();
        Armature* a = Armature::create(name);
        if (!a) continue; // a layout
        a->setPosition(240, 400);
        int lit = 0;
        for (const std::string& f : drawAlone(a, &lit)) ADD_FAILURE() << file << " draws a fallback box for " << f;
        // The fallback list alone would not catch an armature that draws nothing at all, so some
        // lit pixels are asked for as well.
        EXPECT_GT(lit, 20) << file << " draws almost nothing";
    }
    for (const std::string& file : packFiles("particle", ".plist")) {
        ParticleSystem* ps = ParticleSystem::create(file);
        ASSERT_NE(ps, nullptr) << file;
        ps->setPosition(240, 400);
        scene->addChild(ps);
        // A new system has to run before there is anything to see; six frames give it 0.1 s.
        for (int i = 0; i < 6; ++i) Director::getInstance()->stepFrame(1.0f / 60.0f);
        // Retained before it leaves the scene, whose reference may be the last. drawAlone then
        // adds and removes it once more, and the release below balances this call.
        ps->retain();
        ps->removeFromParent();
        int lit = 0;
        for (const std::string& f : drawAlone(ps, &lit)) ADD_FAILURE() << file << " draws a fallback box for " << f;
        EXPECT_GT(lit, 20) << file << " draws almost nothing";
        ps->release();
    }
}

namespace {
// The bitmap-font labels of a widget tree.
void bitmapLabels(Node* node, std::vector<ui::TextBMFont*>& out)
{
    // Walks the tree depth first, the node itself before its children. The pointers collected are
    // not retained and hold only as long as the tree does.
    if (auto* t = dynamic_cast<ui::TextBMFont*>(node)) out.push_back(t);
    for (Node* child : node->getChildren()) bitmapLabels(child, out);
}
} // namespace

TEST_F(PackViewTest, SkeletonsBitmapFontsAndShadersDrawFromTheirFiles)
{
    // Skeletons: every ".json" outside the data tables that is not a scene file.
    for (const std::string& file : packFiles("", ".json")) {
        // rfind with position 0 matches only at the start of the path, so this is a test for the
        // prefix.
        if (file.rfind("data/", 0) == 0 || file.rfind("newData/", 0) == 0) continue;
        DataValue v;
        // What remains must be a map with a "skeleton" entry; a "classname" entry marks a scene
        // file.
        if (!JsonData::readFile(file, v, "skeleton") || !v.isMap() || v.has("classname") || !v.has("skeleton"))
            continue;
        // The atlas lies beside the skeleton under the same name: "a/b.json" goes with
        // "a/b.atlas".
        std::string atlas = file.substr(0, file.find_last_of('.')) + ".atlas";
        SkeletonAnimation* sk = SkeletonAnimation::createWithFile(file, atlas);
        ASSERT_NE(sk, nullptr) << file;
        sk->setPosition(240, 400);
        int lit = 0;
        for (const std::string& f : drawAlone(sk, &lit)) ADD_FAILURE() << file << " draws a fallback box for " << f;
        EXPECT_GT(lit, 20) << file << " draws almost nothing";
    }
    // Bitmap-font labels: each names a font of the pack and draws its glyphs.
    int labels = 0;
    for (const std::string& file : packFiles("ui", ".ExportJson")) {
        ui::Widget* w = ui::LayoutReader::getInstance()->widgetFromJsonFile(file);
        if (!w) continue;
        std::vector<ui::TextBMFont*> found;
        bitmapLabels(w, found);
        for (ui::TextBMFont* t : found) {
            ++labels;
            // The widget draws through an inner label, and that label is what is tested; the cast
            // relies on this kind of widget having a LabelBMFont.
            auto* label = static_cast<LabelBMFont*>(t->getVirtualRenderer());
            EXPECT_NE(label->getFont(), nullptr) << file << ": " << t->getName() << " names no readable font";
            // The label must leave its widget before drawAlone can add it to the scene, and the
            // reference taken here keeps it alive in between and until the release.
            label->retain();
            label->removeFromParent();
            // The ten digits replace the layout's own text, so the count of lit pixels does not
            // depend on what, if anything, the layout wrote there.
            label->setString("0123456789");
            label->setPosition(240, 400);
            int lit = 0;
            for (const std::string& f : drawAlone(label, &lit))
                ADD_FAILURE() << file << " draws a fallback box for " << f;
            EXPECT_GT(lit, 200) << file << ": " << t->getName() << " draws almost nothing";
            label->release();
        }
    }
    EXPECT_GE(labels, 2);
    // Shaders: each one the game loads, on a sprite of the pack, as the game builds it.
    int shaders = 0;
    for (const std::string& file : packFiles("shaders", ".fsh")) {
        ++shaders;
        std::string key = fs::path(file).stem().string();
        GLProgram* program = GLProgram::createLinked("", FileUtils::getInstance()->getStringFromFile(file));
        // Registered before drawing, under the file's name, since the cache key also leads to a
        // shader's second texture: in ViewTest "mask_sp0" gives "shaders/mask_sp0_mask.png".
        ShaderCache::getInstance()->addProgram(program, key);
        Sprite* s = Sprite::create("loot/box.png");
        ASSERT_NE(s, nullptr);
        setNodeShader(s, program);
        s->setPosition(240, 400);
        int lit = 0;
        for (const std::string& f : drawAlone(s, &lit)) ADD_FAILURE() << file << " draws a fallback box for " << f;
        EXPECT_GT(lit, 100) << file << " draws almost nothing";
        // The cache is shared with other tests, so the key is taken out again after the draw.
        ShaderCache::getInstance()->removeProgram(key);
    }
    EXPECT_GE(shaders, 4);
}

TEST_F(PackViewTest, ParticlesFollowTheirSettingsAndSeed)
{
    // The explosion: a burst outwards that grows and fades, the same for the same seed and time.
    auto shot = [this](unsigned seed, int frames) {
        ParticleSystem* ps = ParticleSystem::create("particle/explode.plist");
        // The seed has to be set before the first step, because particles already start while the
        // frames run.
        ps->setSeed(seed);
        ps->setPosition(240, 400);
        scene->addChild(ps);
        for (int i = 0; i < frames; ++i) Director::getInstance()->stepFrame(1.0f / 60.0f);
        ps->retain();
        ps->removeFromParent();
        // Added back only for the picture. No frame is stepped after this, so the simulated time
        // stays at `frames` / 60 s: about 0.07 s for 4 frames, 0.4 s for 24.
        scene->addChild(ps);
        view::Canvas canvas(480, 800);
        renderer.renderRunningScene(canvas);
        ps->removeFromParent();
        ps->release();
        return canvas.pixels();
    };
    // The width between the leftmost and rightmost pixel whose red is above 40; fainter ones are
    // ignored. A picture without such a pixel gives -1 - 480 = -481, so an empty late shot fails
    // the last check.
    auto spread = [](const std::vector<uint8_t>& px) {
        int minX = 480, maxX = -1;
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 480; ++x)
                if (px[(static_cast<size_t>(y) * 480 + x) * 4] > 40) minX = std::min(minX, x), maxX = std::max(maxX, x);
        return maxX - minX;
    };
    // The first two differ in nothing, the third only in its seed and the last only in its time,
    // so each comparison below tests one cause.
    const auto early = shot(7, 4), again = shot(7, 4), other = shot(8, 4), later = shot(7, 24);
    EXPECT_EQ(early, again);
    EXPECT_NE(early, other);
    EXPECT_GT(spread(later), spread(early) + 20) << "the burst flies outwards";
}

} // namespace
