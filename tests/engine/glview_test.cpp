/*
 * Checks how a frame size and a design size become a visible rectangle and a scale, and how
 * starting the app reaches the application object. The first test sets the view on the director
 * and reads the sizes back through it, the second asks the view directly. The last one lets
 * appStart build the view and the application, then calls it again to play a context recreation.
 */
#include "support/EngineFixture.h"

#include <algorithm>

using namespace engine;

using GLViewTest = EngineTest;

// One frame size with the design size, visible size and visible origin expected for it, the last
// three in design units.
struct ViewCase {
    float frameW, frameH;
    float designW, designH; // 480 r x 800 r
    float visibleW, visibleH;
    float originX, originY;
};

// The game's rule: wr = W / 480, hr = H / 800, r = max / min; design 480 r x 800 r, no border.
TEST_F(GLViewTest, DesignResolutionAndVisibleRectangle)
{
    // For 1080 x 1920, wr = 2.25 and hr = 2.4, so r = 1.0667 and the design is 512 x 853.33. No
    // border takes the larger scale, 1920 / 853.33 = 2.25; 1080 / 2.25 = 480 units stay visible
    // and (512 - 480) / 2 = 16 are cut off at the left.
    const std::vector<ViewCase> cases = {
        {480, 800, 480, 800, 480, 800, 0, 0},
        {1080, 1920, 512, 853.3333f, 480, 853.3333f, 16, 0},
        {1920, 1080, 1422.2222f, 2370.3704f, 1422.2222f, 800, 0, 785.1852f},
    };
    for (const ViewCase& c : cases) {
        GLView* v = GLView::create();
        v->setFrameSize(c.frameW, c.frameH);
        float wr = c.frameW / 480.0f, hr = c.frameH / 800.0f;
        float r = std::max(wr, hr) / std::min(wr, hr);
        v->setDesignResolutionSize(480.0f * r, 800.0f * r, ResolutionPolicy::NO_BORDER);
        director()->setOpenGLView(v);
        SCOPED_TRACE(c.frameW);
        EXPECT_NEAR(director()->getWinSize().width, c.designW, 1e-3f);
        EXPECT_NEAR(director()->getWinSize().height, c.designH, 1e-3f);
        EXPECT_NEAR(director()->getVisibleSize().width, c.visibleW, 1e-3f);
        EXPECT_NEAR(director()->getVisibleSize().height, c.visibleH, 1e-3f);
        EXPECT_NEAR(director()->getVisibleOrigin().x, c.originX, 1e-3f);
        EXPECT_NEAR(director()->getVisibleOrigin().y, c.originY, 1e-3f);
        // The 480 x 800 content area, centred in the design area, is wholly visible.
        Vec2 content((c.designW - 480.0f) / 2.0f, (c.designH - 800.0f) / 2.0f);
        // The slack of 1e-3 absorbs float rounding where the two are equal, as with 16 and 16 in
        // the second case.
        EXPECT_GE(content.x + 1e-3f, director()->getVisibleOrigin().x);
        EXPECT_GE(content.y + 1e-3f, director()->getVisibleOrigin().y);
        // Dividing the larger ratio by r gives the smaller one: in the third case 4 / 2.963 =
        // 1.35, which is hr.
        EXPECT_NEAR(v->getScaleX(), std::min(wr, hr), 1e-5f);
    }
}

TEST_F(GLViewTest, WithoutDesignResolutionTheFrameIsTheDesign)
{
    GLView* v = GLView::create();
    v->setFrameSize(320, 480);
    EXPECT_EQ(v->getDesignResolutionSize(), Size(320, 480));
    EXPECT_EQ(v->getVisibleSize(), Size(320, 480));
    EXPECT_EQ(v->getVisibleOrigin(), Vec2(0, 0));
    v->setDesignResolutionSize(0, 800, ResolutionPolicy::NO_BORDER); // refused
    EXPECT_EQ(v->getDesignResolutionSize(), Size(320, 480));
}

namespace {
struct TestApp : Application {
    std::vector<std::string>* log;
    explicit TestApp(std::vector<std::string>* l) : log(l) {}
    bool applicationDidFinishLaunching() override
    {
        // Logs the frame width seen from inside the launch hook, which shows that the view is set
        // and sized before the hook runs.
        log->push_back("launch " + std::to_string(static_cast<int>(
                                       Director::getInstance()->getOpenGLView()->getFrameSize().width)));
        return true;
    }
    void applicationDidEnterBackground() override { log->push_back("background"); }
    void applicationWillEnterForeground() override { log->push_back("foreground"); }
};
} // namespace

TEST_F(GLViewTest, AppStartLaunchesOnceThenPlaysAContextRecreation)
{
    Director::destroyInstance(); // no GL view yet
    TestApp* made = nullptr;
    // The factory also keeps the pointer in made, since the test compares it and deletes the
    // application itself.
    setApplicationFactory([&]() -> Application* { return made = new TestApp(&log); });
    int foreground = 0;
    NotificationCenter::getInstance()->addObserver(&foreground, "event_come_to_foreground",
                                                   [&](Ref*) { ++foreground; });
    EXPECT_TRUE(appStart(1080, 1920));
    EXPECT_EQ(log, std::vector<std::string>{"launch 1080"});
    EXPECT_EQ(Application::getInstance(), made);
    // With an application already there, the second call launches nothing and posts the foreground
    // notification instead.
    EXPECT_TRUE(appStart(1080, 1920));
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(foreground, 1);
    made->applicationDidEnterBackground();
    made->applicationWillEnterForeground();
    EXPECT_EQ(log.back(), "foreground");
    // The factory refers to locals of this test, so it must be unset before they go.
    setApplicationFactory(nullptr);
    delete made;
    EXPECT_EQ(Application::getInstance(), nullptr);
}
