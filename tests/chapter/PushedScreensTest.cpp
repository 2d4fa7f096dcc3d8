// Screens pushed by name and never shown (the director going first, or a
// transition screen left before its next scene came) let every object go:
// their elements hold each other (an owner and what it owns) until they are
// cleaned up, so a scene that never ran is cleaned up as it goes. The live
// Ref count of the world fixture is the check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Data/Tables/GameData.h"
#include "Base/Element/BaseElement.h"
#include "Base/Data/Param.h"
#include "support/ScratchAssets.h"
#include "support/WorldFixture.h"

namespace {

class PushedScreensTest : public WorldTest {
protected:
    void SetUp() override
    {
        assets.write("newData/data_elementgroup.json", R"([{"groupname": "p", "shortname": "p"}])");
        // Screens with a child element: the owner and the owned hold each other.
        assets.write("newData/data_p.json", R"([
            {"c_name": "p/screen", "elements": [{"c_name": "p/screen_child", "i_name": "child"}]},
            {"c_name": "p/next", "elements": [{"c_name": "p/next_child", "i_name": "child"}]},
            {"c_name": "p/loading", "elements": [{"c_name": "p/loading_child", "i_name": "child"}]}
        ])");
        GameData::getInstance()->reset();
        GameData::getInstance()->loadElementGroup("newData/data_elementgroup.json");
        // The element data are made before the live Refs are counted.
        for (const char* name : {"p/screen", "p/next", "p/loading"})
            GameData::getInstance()->getElementDataByCName(name);
        BaseElement::clearSceneStack();
        WorldTest::SetUp();
    }
    void TearDown() override
    {
        BaseElement::clearSceneStack();
        WorldTest::TearDown();
        GameData::getInstance()->reset();
    }
    testsupport::ScratchAssets assets;
};

TEST_F(PushedScreensTest, AScreenPushedAndNeverShownGoesWithTheDirector)
{
    struct Case {
        const char* what;
        std::vector<const char*> pushes;
        int framesAfter;
    } cases[] = {
        {"pushed, no frame", {"p/screen"}, 0},
        {"pushed over another", {"p/screen", "p/next"}, 1},
        {"behind a transition screen", {"p/next"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : c.pushes) {
            const bool transition = std::string(c.what).find("transition") != std::string::npos;
            ASSERT_NE(BaseElement::pushScene(name, transition ? initParams({"transition=p/loading"})
                                                              : std::vector<InitParam>()),
                      nullptr);
            frames(c.framesAfter);
        }
        BaseElement::clearSceneStack();
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        world = startWorldScene(scene);
    }
}

} // namespace
