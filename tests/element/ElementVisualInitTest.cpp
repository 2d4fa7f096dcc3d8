// The visual an element builds from its "am_file", by file kind, from the
// engine's test pack; a file that cannot be loaded leaves no visual.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "Base/App/FileCache.h"
#include "Base/App/Util.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ResourceLog.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/LayoutAction.h"
#include "engine/ui/UILayer.h"
#include "support/ContentPack.h"
#include "support/ElementFixture.h"

namespace {

// Each test runs with the engine's file lookup pointed at the pack in the source tree. The asset
// root and search paths belong to a process-wide singleton, so SetUp saves them and TearDown puts
// them back; otherwise later tests would look for their files in the pack.
class VisualInitTest : public ElementTest {
protected:
    void SetUp() override
    {
        engine::ResourceLog::setEcho(false);
        auto* fu = engine::FileUtils::getInstance();
        m_root = fu->getAssetRoot();
        m_paths = fu->getSearchPaths();
        fu->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/tests/engine_res/fixtures/pack");
        fu->setSearchPaths({});
        // Paths found under the former root must not answer for files of the pack.
        fu->purgeCachedEntries();
        FileCache::init();
        ElementTest::SetUp();
    }
    void TearDown() override
    {
        // The director and the autorelease pool go before the resource caches, because nodes they
        // still hold can refer to cached resources.
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        testsupport::releaseResourceCaches();
        engine::ParticleSystem::setDictionaryProvider(nullptr);
        auto* fu = engine::FileUtils::getInstance();
        fu->setAssetRoot(m_root);
        fu->setSearchPaths(m_paths);
        fu->purgeCachedEntries();
        engine::ResourceLog::setEcho(true);
        ElementTest::TearDown();
    }
    // The element's only child node of type T, or none.
    template <typename T>
    static T* only(BaseElement* e)
    {
        T* found = nullptr;
        int count = 0;
        for (engine::Node* c : e->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) {
                found = t;
                ++count;
            }
        // Two matches give none as well, so a non-null result also proves that the visual was not
        // built twice. Children of other types are not counted.
        return count == 1 ? found : nullptr;
    }

private:
    std::string m_root;
    std::vector<std::string> m_paths;
};

TEST_F(VisualInitTest, EachFileKindBuildsItsNode)
{
    BaseElement* plane = make(R"j({"am_file": "am/hero.ExportJson", "am_rotation": 90, "ap_x": 0, "ap_y": 0})j");
    auto* armature = only<engine::Armature>(plane);
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(plane->getContentSize(), armature->getContentSize());
    // A child at the anchor point in points lies exactly on the element's own position, whatever
    // the anchor.
    EXPECT_EQ(armature->getPosition(), plane->getAnchorPointInPoints());
    // The angle is applied to the visual child.
    EXPECT_FLOAT_EQ(armature->getRotation(), 90.0f);
    EXPECT_TRUE(armature->isCascadeOpacityEnabled());

    BaseElement* sprite = make(R"j({"am_file": "ui/plain/sword.png"})j");
    auto* s = only<engine::Sprite>(sprite);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(sprite->getContentSize(), s->getContentSize());
    EXPECT_EQ(s->getPosition(), sprite->getAnchorPointInPoints());
    EXPECT_EQ(sprite->getAnchorInPoints(), sprite->getAnchorPointInPoints());

    // A layout (an ".ExportJson" without armature data): its widgets are the element's.
    BaseElement* dialog = make(R"j({"am_file": "layout/dialog.ExportJson"})j");
    ASSERT_NE(only<engine::ui::UILayer>(dialog), nullptr);
    EXPECT_EQ(dialog->getContentSize(), engine::Size(480, 800));
    EXPECT_NE(dialog->findWidgetByName("btn_ok"), nullptr);

    BaseElement* fire = make(R"j({"am_file": "fx/boom.plist"})j");
    auto* p = only<engine::ParticleSystem>(fire);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isAutoRemoveOnFinish());
    // A particle system is updated by its scheduler, so sharing the element's keeps both on the
    // same clock.
    EXPECT_EQ(p->getScheduler(), fire->getScheduler());

    // This file and the scene below both end in ".json", so the extension alone cannot decide
    // which node is built.
    BaseElement* boss = make(R"j({"am_file": "skel/boss.json"})j");
    EXPECT_NE(only<engine::SkeletonAnimation>(boss), nullptr);

    BaseElement* stage = make(R"j({"am_file": "scene/stage.json"})j");
    EXPECT_EQ(stage->getContentSize(), engine::Size(480, 800));
    EXPECT_EQ(stage->getChildrenCount(), 1u);
    EXPECT_NE(stage->findWidgetByName("btn_ok"), nullptr); // the scene's layout component

    // Files that cannot be loaded: no visual, the element still initialises.
    for (const char* file : {"none.png", "fx/bad.plist", "am/truncated.ExportJson", "nothing.xyz"}) {
        SCOPED_TRACE(file);
        // The raw string stops inside the "am_file" value; the file name and the closing quote and
        // brace follow, as in "am_file": "none.png"}.
        BaseElement* e = make(std::string(R"j({"c_name": "t/broken", "hp": 3, "am_file": ")j") + file + "\"}");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getChildrenCount(), 0u);
        // The hp of 3 shows that the rest of the data was still applied after the load failed.
        EXPECT_FLOAT_EQ(e->getHp(), 3.0f);
    }
}

TEST_F(VisualInitTest, ATransformReplacesTheVisual)
{
    BaseElement* e = make(R"j({"am_file": "ui/plain/sword.png"})j");
    ASSERT_NE(only<engine::Sprite>(e), nullptr);
    e->transformTo(data(R"j({"am_file": "am/hero.ExportJson"})j"));
    // Both checks are needed: a sprite left beside the new armature would not disturb the armature
    // check, which counts its own type only.
    EXPECT_EQ(only<engine::Sprite>(e), nullptr);
    EXPECT_NE(only<engine::Armature>(e), nullptr);
}

} // namespace
