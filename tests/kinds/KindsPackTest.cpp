// The content pack's element kinds: every record of the "kinds" group builds
// its own class from the bundled files, shows what its kind shows and runs
// 600 frames without an error line.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Base/App/FileCache.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Element/ElementFactory.h"
#include "Base/Element/Kinds/ButtonElement.h"
#include "Base/Element/Kinds/CountDownElement.h"
#include "Base/Element/Kinds/ProgressElement.h"
#include "Base/Element/Kinds/RenderElement.h"
#include "Base/Element/Kinds/RichTextElement.h"
#include "Base/Element/Kinds/TextInputElement.h"
#include "System/GameSetup.h"
#include "support/EngineFixture.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/ui/RichText.h"

namespace {

// Gives the runtime class of the element, not BaseElement, because typeid looks through a
// reference to a polymorphic object. "13ButtonElement" becomes "ButtonElement", which can be
// compared with a record's class_type.
std::string className(const BaseElement& e)
{
    int status = 0;
    // With no buffer passed in, the function allocates the result with malloc, so it has to be
    // freed below. On failure it returns null, and the raw name is used.
    char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && name) ? name : typeid(e).name();
    std::free(name);
    return out;
}

class KindsPackTest : public EngineTest {
protected:
    // Runs once for the suite. The asset root is set before the group is loaded, because the
    // group's path is relative to it.
    static void SetUpTestSuite()
    {
        engine::FileUtils::getInstance()->setSearchPaths({});
        engine::FileUtils::getInstance()->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets/");
        GameSetup::registerElementClasses();
        GameData::getInstance()->loadElementGroup("newData/data_elementgroup.json");
    }
    void TearDown() override
    {
        // The sink holds a reference to a local list of the test, so it is removed first, also
        // when an assertion ended the test early.
        engine::setLogSink(nullptr);
        FileCache::clear();
        EngineTest::TearDown();
    }
};

TEST_F(KindsPackTest, EveryKindBuildsItsClassAndRunsCleanly)
{
    std::vector<std::string> errors;
    // Installed before the first element is built, so errors from building count as well as those
    // from running.
    engine::setLogSink([&errors](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    engine::Scene* scene = runScene();
    const std::vector<ElementData*>* records = GameData::getInstance()->getElements("kinds");
    ASSERT_NE(records, nullptr);
    std::vector<BaseElement*> made;
    for (const ElementData* data : *records) {
        BaseElement* e = ElementFactory::create(data, nullptr);
        ASSERT_NE(e, nullptr) << data->c_name;
        // Records of the plain base class are left out of the class check.
        if (data->class_type != "BaseElement") {
            EXPECT_EQ(className(*e), data->class_type) << data->c_name;
        }
        scene->addChild(e);
        // This extra reference keeps each element readable after the run, even if it removed
        // itself from the scene meanwhile.
        e->retain();
        made.push_back(e);
    }
    // Returns null for an unknown name. The casts below pass null on, so one assertion catches
    // both a missing element and one of the wrong class.
    auto find = [&made](const std::string& name) -> BaseElement* {
        for (BaseElement* e : made)
            if (e->getCName() == name) return e;
        return nullptr;
    };
    // At 60 frames a second this is ten seconds, long enough for the timed actions in the records
    // to play.
    frames(600);
    EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);

    auto* bar = dynamic_cast<ProgressElement*>(find("kinds/hp_bar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->getProgressTimer(), nullptr);
    EXPECT_EQ(bar->getHp(), 100); // down to 25 and back
    auto* button = dynamic_cast<ButtonElement*>(find("kinds/button"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isDisabled());
    auto* rich = dynamic_cast<RichTextElement*>(find("kinds/rich_text"));
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->getAddedElements().size(), 6u); // two runs; the image, the badge element and two runs
    auto* render = dynamic_cast<RenderElement*>(find("kinds/render_button"));
    ASSERT_NE(render, nullptr);
    EXPECT_NE(render->getRenderTexture(), nullptr);
    auto* clock = dynamic_cast<CountDownElement*>(find("kinds/countdown"));
    ASSERT_NE(clock, nullptr);
    // Ten seconds in, the second count has run for about 5.5 s and has about 6.5 s left.
    EXPECT_FALSE(clock->isDead()); // restarted at 4.5 s, 12 s long
    auto* box = dynamic_cast<TextInputElement*>(find("kinds/name_box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getText(), "hello");

    // Balances the retain made for each element when it was built.
    for (BaseElement* e : made) e->release();
}

} // namespace
