// Texture, sprite-frame and shader caches; the armature data manager.
#include "TestSupport.h"

#include "engine/2d/SpriteFrameCache.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/TextureCache.h"

using namespace engine;

// Fills the engine's shared caches from files and checks what they hand out, keep and drop. The
// caches are singletons that outlast a test, so SetUp empties those for sprite frames, textures
// and armatures; the shader test takes its own program out again. Good files are checked by the
// values they give. Bad ones must return false, name themselves in the log and leave nothing
// behind, not even the parts that could be read.
class Caches : public restest::ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        ArmatureDataManager::getInstance()->purge();
    }
};

TEST_F(Caches, TexturesLoadOnceWithTheirSizeAndNoneForBadFiles)
{
    auto* tc = TextureCache::getInstance();
    // The counter runs on across tests, so only its increase is compared.
    int loads = tc->getLoadCount();
    Texture2D* t = tc->addImage("ui/plain/sword.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 8);
    EXPECT_EQ(t->getPixelsHigh(), 6);
    // The second request returns the same pointer and adds no load.
    EXPECT_EQ(tc->addImage("ui/plain/sword.png"), t);
    EXPECT_EQ(tc->getLoadCount(), loads + 1);

    EXPECT_EQ(tc->addImage("nothing.png"), nullptr);
    EXPECT_EQ(tc->addImage("fake.png"), nullptr);
    EXPECT_TRUE(logged("fake.png"));

    // Only the cache holds it: an unused-texture pass drops it.
    t->retain();
    // The reference taken above stands for a user of the texture, so this pass must keep it.
    tc->removeUnusedTextures();
    EXPECT_EQ(tc->getTextureForKey("ui/plain/sword.png"), t);
    t->release();
    tc->removeUnusedTextures();
    // The texture may be freed by now, so only its key is looked up and t is not touched.
    EXPECT_EQ(tc->getTextureForKey("ui/plain/sword.png"), nullptr);

    Texture2D* white = tc->getWhiteTexture();
    EXPECT_EQ(white->getPixelsWide(), 1);
    EXPECT_EQ(white, tc->getWhiteTexture());
}

TEST_F(Caches, SheetGivesNamedFramesWithSizes)
{
    auto* fc = SpriteFrameCache::getInstance();
    ASSERT_TRUE(fc->addSpriteFramesWithFile("ui/icons.plist"));
    SpriteFrame* sword = fc->getSpriteFrameByName("sword.png");
    ASSERT_NE(sword, nullptr);
    // The rectangle is the trimmed part in the sheet, 30 high; the original size is the untrimmed
    // image, 32 high.
    EXPECT_FLOAT_EQ(sword->getRect().size.height, 30.0f);
    EXPECT_FLOAT_EQ(sword->getOriginalSize().height, 32.0f);
    ASSERT_NE(sword->getTexture(), nullptr);
    // 64 is the width of the whole sheet: frames share its texture and differ in their rectangles.
    EXPECT_EQ(sword->getTexture()->getPixelsWide(), 64);
    // XML cannot hold a bare ampersand, so this name is found only if the reader decodes the key.
    SpriteFrame* bow = fc->getSpriteFrameByName("bow & arrow.png");
    ASSERT_NE(bow, nullptr);
    EXPECT_TRUE(bow->isRotated());
    // Sizes may be fractional and must not be rounded to whole pixels.
    EXPECT_FLOAT_EQ(bow->getOriginalSize().width, 20.5f);
    EXPECT_EQ(fc->getSpriteFrameByName("axe.png"), nullptr);

    // Frames added one by one sit beside the sheet's.
    fc->addSpriteFrame(SpriteFrame::create("dot", nullptr, Rect(0, 0, 2, 3)), "dot");
    // Without a separate original size, the frame takes that of its rectangle, 2 by 3.
    EXPECT_FLOAT_EQ(fc->getSpriteFrameByName("dot")->getOriginalSize().height, 3.0f);
}

TEST_F(Caches, BadSheetsLogTheFileAndAddNothing)
{
    auto* fc = SpriteFrameCache::getInstance();
    const char* bad[] = {"ui/broken.plist", "ui/noframes.plist", "ui/badframe.plist", "ui/absent.plist"};
    for (const char* sheet : bad) {
        SCOPED_TRACE(sheet);
        // With the log emptied for each file, a match can come only from the call below.
        ResourceLog::clear();
        EXPECT_FALSE(fc->addSpriteFramesWithFile(sheet));
        EXPECT_TRUE(logged(sheet));
        EXPECT_FALSE(fc->isSheetLoaded(sheet));
    }
    // The good frame of the half-bad sheet was not added either.
    EXPECT_EQ(fc->getSpriteFrameByName("ok.png"), nullptr);
    // SetUp emptied the cache, so 0 shows that none of the four sheets left a frame.
    EXPECT_EQ(fc->getFrameCount(), 0u);
}

TEST_F(Caches, ShaderCacheHasTheDefaultAndKeepsAddedPrograms)
{
    auto* sc = ShaderCache::getInstance();
    // The default program is there without having been added by the test.
    GLProgram* def = sc->getProgram("ShaderPositionTextureColor");
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(def->isLinked());
    EXPECT_EQ(def->getAttribLocation("a_texCoord"), 2);
    EXPECT_EQ(sc->getProgram("no_such_key"), nullptr);

    GLProgram* p = GLProgram::createWithByteArrays(GLProgram::positionTextureColorVert(), "void main(){}");
    sc->addProgram(p, "test_key");
    EXPECT_EQ(sc->getProgram("test_key"), p);
    // The program was created without a key; adding it to the cache gives it one.
    EXPECT_EQ(p->getKey(), "test_key");
    int resets = p->getResetCount();
    sc->reloadDefaultShaders();
    // Despite its name, the call also resets programs that were added later, once each, and they
    // must be linked again afterwards.
    EXPECT_EQ(p->getResetCount(), resets + 1);
    EXPECT_TRUE(p->isLinked());
    sc->removeProgram("test_key");
    EXPECT_EQ(sc->getProgram("test_key"), nullptr);
}

TEST_F(Caches, ArmatureFileGivesArmatureAndAnimationData)
{
    auto* dm = ArmatureDataManager::getInstance();
    ASSERT_TRUE(dm->addArmatureFileInfo("am/hero.ExportJson"));
    auto arm = dm->getArmatureData("hero");
    ASSERT_NE(arm, nullptr);
    ASSERT_EQ(arm->bones.size(), 2u);
    EXPECT_EQ(arm->bones[1].parentName, "body");
    ASSERT_EQ(arm->bones[0].displays.size(), 2u);
    ASSERT_EQ(arm->bones[0].displays[0].contours.size(), 1u);
    EXPECT_FLOAT_EQ(arm->bones[0].displays[0].contours[0].vertices[2].y, 12.0f);
    EXPECT_EQ(arm->bones[1].displays[0].displayType, DisplayType::Particle);
    EXPECT_EQ(arm->bones[1].displays[0].plist, "fx/boom.plist");

    auto anim = dm->getAnimationData("hero");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->getMovementNames(), (std::vector<std::string>{"fly", "hit", "turn"}));
    // The event tests for "hero" build on these values: "hit" lasts 5 frames and plays once, while
    // "turn" loops unless told otherwise.
    EXPECT_EQ(anim->getMovement("hit")->durationFrames, 5);
    EXPECT_FALSE(anim->getMovement("hit")->loop);
    EXPECT_TRUE(anim->getMovement("turn")->loop);
    // Index 1 is why playing "fly" shows the body's second display.
    EXPECT_EQ(anim->getMovement("fly")->getMovementBoneData("body")->displayIndex, 1);
    EXPECT_EQ(dm->getTextures("am/hero.ExportJson"), std::vector<std::string>{"hero0.png"});

    dm->purge();
    EXPECT_EQ(dm->getArmatureData("hero"), nullptr);
    // Data held elsewhere outlives the purge.
    EXPECT_EQ(arm->name, "hero");
}

TEST_F(Caches, BadArmatureFilesLogTheFileAndAddNothing)
{
    auto* dm = ArmatureDataManager::getInstance();
    const char* bad[] = {"am/bad_frames.ExportJson", "am/truncated.ExportJson", "am/no_bones.ExportJson",
                         "am/absent.ExportJson"};
    for (const char* file : bad) {
        SCOPED_TRACE(file);
        ResourceLog::clear();
        EXPECT_FALSE(dm->addArmatureFileInfo(file));
        EXPECT_TRUE(logged(file));
        EXPECT_FALSE(dm->isFileLoaded(file));
    }
    // Armature and animation data from one file are added together or not at all.
    EXPECT_EQ(dm->getArmatureData("bad_frames"), nullptr);
    EXPECT_EQ(dm->getAnimationData("bad_frames"), nullptr);
    // A UI layout with the same extension is no armature, and not an error.
    ResourceLog::clear();
    // The result is false but the log stays empty, so a false return alone does not mean a damaged
    // file.
    EXPECT_FALSE(dm->addArmatureFileInfo("layout/row.ExportJson"));
    EXPECT_TRUE(ResourceLog::lines().empty());
}
