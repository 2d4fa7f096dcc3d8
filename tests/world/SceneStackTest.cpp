// The scene stack: screens built by name into a letterbox layer and a world,
// pushed, replaced, popped, reached again and rebuilt; their transitions.
#include "support/WorldFixture.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/Element/CCLayerEx.h"
#include "Base/Element/SceneTransitions.h"
#include "engine/platform/Log.h"
#include "support/ScratchAssets.h"

namespace {

// The screens of these tests: they note every init param applied to them.
class ScreenProbe : public BaseElement {
public:
    // The list is a function-local static, so all probes share it and a test can read what was
    // applied to a screen it holds no pointer to. It outlasts a single test, which is why SetUp
    // empties it and some tests clear it again halfway.
    static std::vector<std::string>& applied()
    {
        static std::vector<std::string> list;
        return list;
    }
    void onApplyInitParam(const std::string& name, int /*op*/, const Param& value) override
    {
        // An entry reads "<c_name> <param>=<value>": pushing t/a with x=10 leaves "t/a x=10". The
        // operator is left out, so the list cannot tell two operators apart.
        applied().push_back(getCName() + " " + name + "=" + value.strValue);
    }
};

BaseElement* constructScreenProbe()
{
    return new ScreenProbe();
}

// The class_type of the rows t/a, t/b and t/c, and the key the probe's constructor is registered
// under. The two must match, or those rows would not build probes. The t/loading row has no
// class_type.
const char* const kScreenType = "StageInfoElement";

// Keeps the order of the stack, bottom first: pushing t/a and then t/b gives {"t/a", "t/b"}, and
// back() is the top.
std::vector<std::string> names(const std::vector<BaseElement::SceneInfo>& stack)
{
    std::vector<std::string> out;
    for (const auto& info : stack) out.push_back(info.name);
    return out;
}

} // namespace

class SceneStackTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        assets.write("newData/data_elementgroup.json", R"([{"groupname": "t", "shortname": "t"}])");
        assets.write("newData/data_t.json", R"([
            {"c_name": "t/a", "class_type": "StageInfoElement"},
            {"c_name": "t/b", "class_type": "StageInfoElement"},
            {"c_name": "t/c", "class_type": "StageInfoElement"},
            {"c_name": "t/loading", "i_name": "loading"}
        ])");
        // Both files have to be written before the load reads them. The tables belong to a
        // singleton that outlives the test, so they are reset here and again in TearDown.
        GameData::getInstance()->reset();
        GameData::getInstance()->loadElementGroup("newData/data_elementgroup.json");
        ElementFactory::registerClass(kScreenType, &constructScreenProbe);
        BaseElement::clearSceneStack();
        ScreenProbe::applied().clear();
        // The sink captures this fixture, so it must not stay set once the fixture is gone;
        // TearDown takes it off first.
        engine::setLogSink([this](engine::LogLevel, const std::string& line) { log.push_back(line); });
    }
    void TearDown() override
    {
        engine::setLogSink(nullptr);
        // A test's listener may capture locals of a test body that has already returned. It is
        // taken off before the stack is cleared, so that clearing cannot reach it.
        BaseElement::setSceneStackListener(nullptr);
        BaseElement::clearSceneStack();
        ElementFactory::registerClass(kScreenType, nullptr);
        WorldTest::TearDown();
        GameData::getInstance()->reset();
    }
    // The world that shows the running screen.
    static World* shownWorld() { return World::getFromRunningScene(); }

    testsupport::ScratchAssets assets;
    std::vector<std::string> log;
};

TEST_F(SceneStackTest, AScreenSceneHoldsALetterboxAWorldAndTheScreen)
{
    BaseElement* screen = BaseElement::pushScene("t/a", initParams({"x=10"}));
    ASSERT_NE(screen, nullptr);
    // The push only queues the scene; the director switches to it in the next frame, so the
    // running scene is read after one.
    frames(1);
    engine::Scene* running = director()->getRunningScene();
    EXPECT_EQ(running->getUserData(), screen);
    ASSERT_EQ(running->getChildrenCount(), 1u);
    auto* layer = dynamic_cast<CCLayerEx*>(running->getChildren()[0]);
    ASSERT_NE(layer, nullptr);
    World* w = shownWorld();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getParent(), layer);
    EXPECT_EQ(w->getIName(), "scene:t/a");
    EXPECT_EQ(w->getUILayer(), w);
    EXPECT_TRUE(w->isKeypadEnabled());
    EXPECT_EQ(w->getSceneElement(), screen);
    EXPECT_EQ(screen->getParent(), w);
    EXPECT_EQ(screen->getWorld(), w);
    EXPECT_EQ(screen->getOwner(), w);
    // The t/a row and the given params hold no position, so this one comes from building the
    // scene. The transition screen t/loading ends up at the same point.
    EXPECT_EQ(screen->getPosition(), engine::Vec2(240, 400));
    EXPECT_EQ(ScreenProbe::applied(), (std::vector<std::string>{"t/a x=10"}));
    EXPECT_EQ(director()->getSceneStackSize(), 2u); // pushed over the scene that ran before
}

// A null return alone does not prove a refusal, as an unknown name also returns null and is still
// pushed. The unchanged running scene and the one-entry stack are what show that nothing happened.
TEST_F(SceneStackTest, ASecondPushOfTheTopNameDoesNothing)
{
    ASSERT_NE(BaseElement::pushScene("t/a"), nullptr);
    frames(1);
    engine::Scene* running = director()->getRunningScene();
    EXPECT_EQ(BaseElement::pushScene("t/a"), nullptr);
    EXPECT_EQ(BaseElement::replaceScene("t/a"), nullptr);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), running);
    EXPECT_EQ(names(BaseElement::getSceneStack()), (std::vector<std::string>{"t/a"}));
    EXPECT_TRUE(BaseElement::isTopScene("t/a"));
}

// Each case starts from a, b, c. Popping to a drops the entries above it, popping to a name not in
// the stack puts it on top, and going to b moves its entry up while the others keep their order:
// a, c, b.
TEST_F(SceneStackTest, PopToAndGoToReshapeTheStack)
{
    struct Case {
        const char* name;
        bool popTo;
        const char* target;
        std::vector<std::string> stack;
    };
    const Case cases[] = {
        {"pop to a", true, "t/a", {"t/a"}},
        {"pop to a new name", true, "t/loading", {"t/a", "t/b", "t/c", "t/loading"}},
        {"go to b", false, "t/b", {"t/a", "t/c", "t/b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the scene that ran before the first push.
        while (!BaseElement::getSceneStack().empty()) BaseElement::popScene();
        frames(1);
        for (const char* n : {"t/a", "t/b", "t/c"}) {
            // The entries are stored with y and the later call gives x, so the name of the top
            // entry's param tells whether the old params were kept or replaced.
            BaseElement::pushScene(n, initParams({"y=1"}));
            frames(1);
        }
        // Drops the notes of the three pushes, so that what follows comes from building the target
        // alone.
        ScreenProbe::applied().clear();
        const std::vector<InitParam> given = initParams({"x=10"});
        BaseElement* screen =
            c.popTo ? BaseElement::popToScene(c.target, given) : BaseElement::goToScene(c.target, given);
        ASSERT_NE(screen, nullptr);
        frames(1);
        EXPECT_EQ(shownWorld()->getSceneElement(), screen);
        EXPECT_EQ(names(BaseElement::getSceneStack()), c.stack);
        const BaseElement::SceneInfo top = BaseElement::getTopScene();
        EXPECT_EQ(top.name, c.target);
        // Popping to an entry keeps its old params; other tops have the new ones.
        const bool kept = std::string(c.name) == "pop to a";
        ASSERT_EQ(top.initParams.size(), 1u);
        EXPECT_EQ(top.initParams[0].name, kept ? "y" : "x");
        if (std::string(c.target) != "t/loading") {
            // In the "pop to a" case the entry still stores y=1, yet the screen is given only
            // x=10. popScene differs: it applies the stored params first and the given ones after
            // them.
            EXPECT_EQ(ScreenProbe::applied(), (std::vector<std::string>{std::string(c.target) + " x=10"}));
        }
    }
}

TEST_F(SceneStackTest, PopRebuildsTheScreenBelowWithItsParamsAndTheGivenOnes)
{
    BaseElement::pushScene("t/a", initParams({"y=5"}));
    frames(1);
    BaseElement::pushScene("t/b");
    frames(1);
    // The first push already noted "t/a y=5". Without clearing, that note could pass for one made
    // by the rebuild.
    ScreenProbe::applied().clear();
    BaseElement::popScene(initParams({"x=10"}));
    frames(1);
    EXPECT_EQ(ScreenProbe::applied(), (std::vector<std::string>{"t/a y=5", "t/a x=10"}));
    ASSERT_EQ(BaseElement::getSceneStack().size(), 1u);
    // The given x=10 is applied to the rebuilt screen but not stored: the entry still has its
    // single param, y=5.
    EXPECT_EQ(BaseElement::getTopScene().initParams.size(), 1u);
    EXPECT_EQ(shownWorld()->getSceneElement()->getCName(), "t/a");

    // Popping the first entry returns to the scene that ran before the push.
    BaseElement::popScene();
    frames(1);
    EXPECT_TRUE(BaseElement::getSceneStack().empty());
    EXPECT_EQ(director()->getRunningScene(), scene);
    EXPECT_EQ(BaseElement::getTopScene().name, "");
    BaseElement::popScene(); // nothing to pop
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), scene);
}

TEST_F(SceneStackTest, TheTopScreenRemovingItselfPopsItsScene)
{
    BaseElement::pushScene("t/a");
    frames(1);
    BaseElement* screen = BaseElement::pushScene("t/b");
    frames(1);
    // No popScene call is needed here: the top screen leaving its world pops its entry, and t/a is
    // built again. The pointer is not used after this, since the screen goes with its scene.
    screen->RemoveSelf();
    frames(1);
    EXPECT_EQ(names(BaseElement::getSceneStack()), (std::vector<std::string>{"t/a"}));
    EXPECT_EQ(shownWorld()->getSceneElement()->getCName(), "t/a");
}

TEST_F(SceneStackTest, AScreenGoingWithItsSceneLeavesTheStackAlone)
{
    // The battle replaces the running scene directly; the screen that goes
    // with the old scene does not pop the stack.
    BaseElement::pushScene("t/a");
    frames(1);
    // Calling the director directly goes around the stack functions, so the stack still names t/a
    // while a bare scene without a world is running.
    director()->replaceScene(engine::Scene::create());
    frames(2);
    EXPECT_EQ(names(BaseElement::getSceneStack()), (std::vector<std::string>{"t/a"}));
    EXPECT_EQ(World::getFromRunningScene(), nullptr);
}

TEST_F(SceneStackTest, AnUnknownNameShowsAnEmptyWorldAndIsPushed)
{
    std::vector<std::string> seen;
    // back() needs a non-empty stack. That holds for the one push here, and TearDown removes the
    // listener before it clears the stack.
    BaseElement::setSceneStackListener(
        [&seen](const std::vector<BaseElement::SceneInfo>& stack) { seen.push_back(names(stack).back()); });
    // Null means that no screen element was built, not that the push failed: the entry is added,
    // the listener is told and an empty world is shown.
    EXPECT_EQ(BaseElement::pushScene("t/nothing"), nullptr);
    frames(1);
    EXPECT_EQ(names(BaseElement::getSceneStack()), (std::vector<std::string>{"t/nothing"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"t/nothing"}));
    World* w = shownWorld();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getSceneElement(), nullptr);
    EXPECT_EQ(w->getChildrenCount(), 0u);
    EXPECT_EQ(director()->getRunningScene()->getUserData(), nullptr);
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("t/nothing") != std::string::npos; }));
}

TEST_F(SceneStackTest, CustomTransitionHandsTheScreenOverOnlyWithoutADuration)
{
    // Open-ended: the screen element ends it with "finishTransitionIn".
    BaseElement* screen = BaseElement::pushScene("t/a", initParams({"transition=cust"}));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isEventRegistered("finishTransitionIn"));
    frames(1);
    auto* t = dynamic_cast<CCTransitionSceneSimple*>(director()->getRunningScene());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getUserData(), screen);
    EXPECT_TRUE(t->isInSceneOnTop());
    // Taken while the transition is still running, because t must not be used once the director
    // has moved on from it.
    engine::Scene* shown = t->getInScene();
    // About a second at 60 frames a second, far longer than a short timed transition, so only the
    // event can be what ends this one.
    frames(60);
    EXPECT_EQ(director()->getRunningScene(), t);
    screen->sendEvent("finishTransitionIn");
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), shown);

    // With a duration it is timed, and the screen element is not involved.
    BaseElement* timed = BaseElement::pushScene("t/b", initParams({"transition=cust", "duration=0.3"}));
    ASSERT_NE(timed, nullptr);
    EXPECT_FALSE(timed->isEventRegistered("finishTransitionIn"));
    frames(1);
    auto* t2 = dynamic_cast<CCTransitionSceneSimple*>(director()->getRunningScene());
    ASSERT_NE(t2, nullptr);
    EXPECT_FLOAT_EQ(t2->getDuration(), 0.3f);
    engine::Scene* shown2 = t2->getInScene();
    // 0.3 s is 18 frames. After 1 + 17 frames the transition still runs, and after 3 more, 21 in
    // all, it is over; the gap leaves room for rounding in the frame times.
    frames(17);
    EXPECT_EQ(director()->getRunningScene(), t2);
    frames(3);
    EXPECT_EQ(director()->getRunningScene(), shown2);

    // "custOut" draws the incoming scene below.
    BaseElement::pushScene("t/c", initParams({"transition=custOut", "duration=0"}));
    // Just one frame, because a transition of zero duration runs for its first frame and ends with
    // the next step.
    frames(1);
    auto* t3 = dynamic_cast<CCTransitionSceneSimple*>(director()->getRunningScene());
    ASSERT_NE(t3, nullptr);
    EXPECT_FALSE(t3->isInSceneOnTop());
}

TEST_F(SceneStackTest, FadeAndTransitionScreens)
{
    BaseElement::pushScene("t/a", initParams({"transition=fadeIn"}));
    frames(1);
    auto* fade = dynamic_cast<engine::TransitionFade*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    // The fade has no given duration and takes 0.5 s, 30 frames; 40 let it end before the next
    // push.
    frames(40);

    // A named transition screen is shown first, in a world of its own; the
    // screen's scene waits in the transition element.
    BaseElement* screen = BaseElement::pushScene("t/b", initParams({"transition=t/loading"}));
    // The returned element is the screen of t/b, although the loading screen is shown first.
    ASSERT_NE(screen, nullptr);
    frames(1);
    auto* t = dynamic_cast<CCTransitionSceneSimple*>(director()->getRunningScene());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getUserData(), screen);
    engine::Scene* second = t->getInScene();
    ASSERT_EQ(second->getChildrenCount(), 1u);
    auto* layer = dynamic_cast<TransitionSceneElement*>(second->getChildren()[0]);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getNextScene(), nullptr);
    EXPECT_EQ(layer->getNextScene()->getName(), "t/b");
    World* loadingWorld = World::findWorld(second);
    ASSERT_NE(loadingWorld, nullptr);
    BaseElement* loading = loadingWorld->findElementByIName("loading");
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getPosition(), engine::Vec2(240, 400));

    // The loading screen's two events bring the screen in.
    loading->sendEvent("finishTransitionIn");
    // The first event ends the transition into the loading screen, and the one to t/b starts 0.1 s
    // later, about 6 frames. Waiting 7 matters, as "finishTransitionOut" does nothing before that
    // transition exists.
    frames(7);
    loading->sendEvent("finishTransitionOut");
    frames(1);
    EXPECT_EQ(director()->getRunningScene()->getName(), "t/b");
    EXPECT_EQ(shownWorld()->getSceneElement(), screen);

    // An unknown transition screen gives no transition.
    BaseElement::pushScene("t/c", initParams({"transition=t/none"}));
    frames(1);
    EXPECT_EQ(director()->getRunningScene()->getName(), "t/c");
}
