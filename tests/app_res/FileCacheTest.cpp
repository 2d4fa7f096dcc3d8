// FileCache: preloading, pools that hand out only objects nobody else holds,
// widget templates and the game's shader programs.
#include "AppResFixture.h"

#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Director.h"
#include "engine/platform/DataDictionary.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ResourceLog.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class FileCaches : public AppResTest {
protected:
    void SetUp() override
    {
        AppResTest::SetUp();
        // Runs after the base set-up, which has just emptied the caches and started the scene.
        FileCache::init();
    }
    void TearDown() override
    {
        // The provider is static state of ParticleSystem and would outlive this test, so it is
        // taken out before the base class empties the cache.
        ParticleSystem::setDictionaryProvider(nullptr);
        AppResTest::TearDown();
    }
};

// An armature is free when its reference count is 1, the pool's own. The caller gets no reference,
// so it must add the node to a parent or retain it before asking again, or the next call may
// return the same node.
TEST_F(FileCaches, APooledArmatureIsReusedOnlyWhenNothingElseHoldsIt)
{
    FileCache::cacheFile("am/hero.ExportJson");
    Armature* a = FileCache::createArmature("hero");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(FileCache::createArmature("nobody"), nullptr);
    // Same frame: the creation's pending release still holds it.
    Armature* b = FileCache::createArmature("hero");
    EXPECT_NE(a, b);
    EXPECT_EQ(FileCache::getArmaturePoolSize("hero"), 2u);
    // The end of the frame drops the pending releases of both creations and leaves the pool as
    // sole holder.
    step();
    EXPECT_EQ(a->getReferenceCount(), 1u);

    // The parent's reference raises the count above 1, which takes both out of the free ones.
    scene->addChild(a);
    scene->addChild(b);
    // Everything changed from here on has to be undone when the pool hands the node out again; the
    // checks further down go through it piece by piece.
    a->setOpacity(10);
    a->setVisible(false);
    a->setScale(3);
    a->setRotationY(180);
    a->setColor(Color3B(255, 0, 0));
    a->setTextureAtlas(TextureAtlas::create(nullptr, 4));
    Util::setGray(a, true);
    a->getAnimation()->play("fly");
    step(2);
    EXPECT_NE(FileCache::createArmature("hero"), a); // both in use: a third is made
    EXPECT_EQ(FileCache::getArmaturePoolSize("hero"), 3u);
    step();

    // Leaving the parent gives up the second reference. All three armatures are free after this,
    // so the one returned next shows the search order: the oldest comes first.
    a->removeFromParent();
    b->removeFromParent();
    step();
    // Freed ones come back in pool order, reset.
    Armature* again = FileCache::createArmature("hero");
    EXPECT_EQ(again, a);
    EXPECT_EQ(a->getOpacity(), 255);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->getScaleX(), 1.0f);
    EXPECT_EQ(a->getRotationY(), 0.0f);
    EXPECT_EQ(a->getColor(), Color3B::WHITE);
    EXPECT_EQ(a->getTextureAtlas(), nullptr);
    EXPECT_EQ(a->getShaderKey(), "ShaderPositionTextureColor");
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "fly"); // movement 0, stopped
    // `again` is still free (count 1): the pool hands out the same node again.
    EXPECT_EQ(FileCache::createArmature("hero"), a);
    // A bare retain is enough to mark a node as in use, without a parent. The search then moves on
    // to b, and the pool does not grow.
    a->retain(); // now in use
    EXPECT_EQ(FileCache::createArmature("hero"), b);
    a->release();
    EXPECT_EQ(FileCache::getArmaturePoolSize("hero"), 3u);
}

TEST_F(FileCaches, DictionariesArePooledAndFeedTheParticleLoader)
{
    // Unlike a new armature, a new dictionary has no pending release: its count is 1 at once, so a
    // second call in the same frame returns the same object.
    DataDictionary* d = FileCache::createDictionary("fx/boom.plist");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getReferenceCount(), 1u);
    EXPECT_EQ(FileCache::createDictionary("fx/boom.plist"), d); // free: handed out again
    d->retain();
    DataDictionary* e = FileCache::createDictionary("fx/boom.plist");
    EXPECT_NE(e, d);
    EXPECT_EQ(FileCache::getDictionaryPoolSize("fx/boom.plist"), 2u);
    d->release();
    // A file that fails to load gives null and leaves no entry behind in the pool.
    EXPECT_EQ(FileCache::createDictionary("fx/bad.plist"), nullptr);
    EXPECT_EQ(FileCache::getDictionaryPoolSize("fx/bad.plist"), 0u);

    // The particle loader reads through the pool: no new dictionary for a new system.
    ParticleSystem* p = ParticleSystem::create("fx/boom.plist");
    ASSERT_NE(p, nullptr);
    // Both dictionaries are free by now, d since its release and e since it was made, so the
    // particle system can use a pooled one and the size stays 2.
    EXPECT_EQ(FileCache::getDictionaryPoolSize("fx/boom.plist"), 2u);
}

TEST_F(FileCaches, CacheFileChoosesTheKindAndLoadsOnce)
{
    auto* dm = ArmatureDataManager::getInstance();
    FileCache::cacheFile("am/hero.ExportJson", -1);
    EXPECT_TRUE(FileCache::isFileCache("am/hero.ExportJson"));
    EXPECT_NE(dm->getArmatureData("hero"), nullptr);
    EXPECT_EQ(FileCache::getAmPngFile("hero"), "am/hero0.png");
    EXPECT_TRUE(FileCache::getAmHasParticle("hero"));
    EXPECT_EQ(FileCache::getDictionaryPoolSize("fx/boom.plist"), 1u); // the particle display, preloaded
    // The manager is emptied behind the cache's back. If the next call loaded the file again, the
    // armature data would return; its absence proves that FileCache goes by its own record.
    dm->purge();
    FileCache::cacheFile("am/hero.ExportJson", -1); // already cached: nothing happens
    EXPECT_EQ(dm->getArmatureData("hero"), nullptr);

    FileCache::cacheFile("am/plain.ExportJson", 1);
    EXPECT_FALSE(FileCache::getAmHasParticle("plain"));
    // A name that was never cached gives an empty text or false, so callers can ask without
    // checking first.
    EXPECT_EQ(FileCache::getAmPngFile("never"), "");
    EXPECT_FALSE(FileCache::getAmHasParticle("never"));

    FileCache::cacheFile("fx/boom.plist", 3); // only remembered
    EXPECT_TRUE(FileCache::isFileCache("fx/boom.plist"));
    FileCache::cacheFile("ui/row_layout.ExportJson", 1); // a layout with the armature extension
    ASSERT_NE(FileCache::cacheWidget("ui/row_layout.ExportJson"), nullptr);
    FileCache::cacheFile("ui/plain/sword.png", -1);
    // The five are hero, plain, boom, the row layout and the sword image. The second call for hero
    // adds no entry.
    EXPECT_EQ(FileCache::getCachedFiles().size(), 5u);

    FileCache::clear();
    EXPECT_FALSE(FileCache::isFileCache("am/hero.ExportJson"));
    EXPECT_EQ(FileCache::getAmPngFile("hero"), "");
    // The manager lost this armature in the purge above, so data found now can only come from this
    // call.
    FileCache::cacheFile("am/hero.ExportJson", -1); // loads again after a clean-up
    EXPECT_NE(dm->getArmatureData("hero"), nullptr);
}

TEST_F(FileCaches, WidgetsAreClonedFromOneTemplate)
{
    EXPECT_EQ(FileCache::createWidget("ui/none.ExportJson"), nullptr);
    EXPECT_EQ(FileCache::cacheWidget("layout/truncated.ExportJson"), nullptr);
    // The returned widget is the shared template itself, and asking again gives the same pointer.
    // Changing it would change what later clones are made from; createWidget() is the call for a
    // copy of one's own.
    ui::Widget* model = FileCache::cacheWidget("layout/row.ExportJson");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(FileCache::cacheWidget("layout/row.ExportJson"), model);
    ui::Widget* a = FileCache::createWidget("layout/row.ExportJson");
    ui::Widget* b = FileCache::createWidget("layout/row.ExportJson");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a, model);
    EXPECT_EQ(a->getName(), "row");
    // The clone brings its children along with their names and texts, so a lookup by name works on
    // it as on the template.
    auto* text = dynamic_cast<ui::Text*>(a->findWidgetByName("text_row"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getStringValue(), "row");
}

TEST_F(FileCaches, ShadersFromTheContentPack)
{
    auto* sc = ShaderCache::getInstance();
    // The shader cache is shared by all tests, so programs left by an earlier one are removed
    // first; otherwise the checks could pass without anything being loaded.
    for (const char* key : {"blink_white", "grey_scale", "grey_scale_dim", "mask_sp0"}) sc->removeProgram(key);
    // The shipped assets replace the test pack here. The base set-up sets the root again for the
    // next test.
    FileUtils::getInstance()->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets");
    FileCache::cacheShader();
    for (const char* key : {"blink_white", "grey_scale", "grey_scale_dim", "mask_sp0"}) {
        SCOPED_TRACE(key);
        GLProgram* p = sc->getProgram(key);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isLinked());
        EXPECT_EQ(p->getVertexSource(), GLProgram::positionTextureColorVert());
        EXPECT_NE(p->getFragmentSource().find("gl_FragColor"), std::string::npos);
        // Attribute slots have to be bound before a program is linked; in OpenGL a later binding
        // takes effect only at the next link. Wrong slots here would point to that order.
        EXPECT_EQ(p->getAttribLocation("a_position"), 0);
        EXPECT_EQ(p->getAttribLocation("a_color"), 1);
        EXPECT_EQ(p->getAttribLocation("a_texCoord"), 2);
        EXPECT_EQ(p->getUniformUpdateCount(), 1);
    }
    // Shader programs outlive a clean-up.
    FileCache::clear();
    EXPECT_NE(sc->getProgram("mask_sp0"), nullptr);

    // Empty arguments still give a program, with the built-in fragment source in place of a loaded
    // one.
    GLProgram* both = FileCache::createShader("", "");
    EXPECT_EQ(both->getFragmentSource(), GLProgram::positionTextureColorFrag());
}

} // namespace

namespace {

// This test has no fixture, so it sets the roots itself and cleans up at the end. The log is
// cleared first because its emptiness is checked later, and older lines would spoil that.
TEST(ContentPack, ShippedResourcesLoadInTheirFormats)
{
    ResourceLog::clear();
    auto* fu = FileUtils::getInstance();
    fu->setSearchPaths({});
    fu->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets");
    // The logos and the screen border at the sizes the pack draws them (the border covers a 480 x 800 screen).
    const std::pair<const char*, Size> images[] = {
        {"logo.png", Size(360, 160)}, {"logo2.png", Size(360, 160)}, {"screen_border.png", Size(480, 800)}};
    for (const auto& image : images) {
        SCOPED_TRACE(image.first);
        Sprite* s = Sprite::create(image.first);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), image.second);
    }
    ASSERT_NE(Util::createSprite("newUi/stage_select/stageseltxtbg.png"), nullptr);
    ui::Widget* item = FileCache::createWidget("ui/opServerItem.ExportJson");
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->findWidgetByName("btn_select_item"), nullptr);
    ui::Widget* row = FileCache::createWidget("ui/opServerList.ExportJson");
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->findWidgetByName("panel_item_2"), nullptr);
    FileCache::cacheFile("armature/sample_plane.ExportJson");
    EXPECT_EQ(FileCache::getAmPngFile("sample_plane"), "armature/sample_plane0.png");
    EXPECT_TRUE(fu->isFileExist(FileCache::getAmPngFile("sample_plane")));
    EXPECT_TRUE(FileCache::getAmHasParticle("sample_plane"));
    Armature* plane = FileCache::createArmature("sample_plane");
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->getAnimation()->getMovementNames().front(), "normal");
    // Checked before the clean-up, so it covers just the loads above: none of them may have
    // written a line, even if it returned an object.
    EXPECT_TRUE(ResourceLog::lines().empty());
    // The director goes last, because clearCacheResources() schedules its texture clean-up with
    // it.
    FileCache::clear();
    Util::clearCacheResources();
    Director::destroyInstance();
}

} // namespace
