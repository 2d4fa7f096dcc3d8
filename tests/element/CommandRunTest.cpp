// What the commands do when they run: eases against the engine's own, the
// weighted watcher choice under a fixed roll, the hp floors, the one-shot
// calls on the element that built them, the widget blend, scenes and sounds.
#include <functional>

#include "support/ScratchDir.h"
#include "Base/App/FMODAudioEngine.h"
#include "Base/App/Random.h"
#include "Base/App/SoundMgr.h"
#include "Base/App/TipCenter.h"
#include "Base/Element/Actions/CallActions.h"
#include "Base/Element/Actions/StatEventActions.h"
#include "ElementScriptFixture.h"
#include "engine/actions/ActionEase.h"
#include "engine/base/UserDefault.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "platform/fmod/FmodStudio.h"

using namespace engine;

namespace {

// Records the watchers it is asked to start.
class StartRecorder : public TestElement {
public:
    static StartRecorder* create()
    {
        auto* e = new StartRecorder();
        e->init();
        e->m_cName = "test/recorder";
        e->autorelease();
        return e;
    }
    void startWatch(const std::string& name) override { started.push_back(name); }
    std::vector<std::string> started;

    using BaseElement::m_enableMoveAm;
    using BaseElement::m_lockColor;
};

long g_roll = 0;
long fixedRoll()
{
    return g_roll;
}

} // namespace

class CommandRunTest : public ElementScriptTest {
protected:
    void SetUp() override
    {
        ElementScriptTest::SetUp();
        recorder = StartRecorder::create();
        scene->addChild(recorder);
    }
    void TearDown() override
    {
        Random::setSource(nullptr);
        ElementScriptTest::TearDown();
    }

    Action* build(BaseElement* e, const std::string& text)
    {
        Exp call;
        EXPECT_TRUE(call.parse(text)) << text;
        return e->createActionFromExp(call);
    }
    // Builds the command on `e`, runs it there and steps until it is done.
    void run(BaseElement* e, const std::string& text)
    {
        Action* a = build(e, text);
        ASSERT_NE(a, nullptr) << text;
        e->runAction(a);
        for (int i = 0; i < 300 && e->getNumberOfRunningActions() > 0; ++i) frames(1);
    }

    StartRecorder* recorder = nullptr;
};

// An eased command moves exactly as the engine's ease of the same curve
// does, frame by frame, and ends on the same value.
TEST_F(CommandRunTest, EasesFollowTheEnginesCurves)
{
    struct Case {
        const char* text;
        std::function<ActionInterval*(ActionInterval*)> reference;
    } cases[] = {
        {"moveBy(1, 100, 0, ease=sineInOut)", [](ActionInterval* a) { return EaseSineInOut::create(a); }},
        {"moveBy(1, 100, 0, ease=elasticOut)", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.3f); }},
        {"moveBy(1, 100, 0, ease=elasticOut, period=0.6)",
         [](ActionInterval* a) { return EaseElasticOut::create(a, 0.6f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestElement* e = TestElement::create();
        Node* reference = Node::create();
        scene->addChild(e);
        scene->addChild(reference);
        Action* eased = build(e, c.text);
        ASSERT_NE(eased, nullptr);
        e->runAction(eased);
        reference->runAction(c.reference(MoveBy::create(1, Vec2(100, 0))));
        for (int i = 0; i < 70; ++i) {
            frames(1);
            ASSERT_FLOAT_EQ(e->getPositionX(), reference->getPositionX()) << "frame " << i;
        }
        EXPECT_FLOAT_EQ(e->getPositionX(), 100.0f);
        e->removeFromParent();
        reference->removeFromParent();
    }
}

// One roll r; the first weight whose running sum exceeds r mod 100 and
// whose position has a name starts that watcher.
TEST_F(CommandRunTest, StartWatchersPicksByWeight)
{
    struct Case {
        const char* text;
        long roll;
        std::vector<std::string> started;
    } cases[] = {
        {"startWatchers([a;b], [30;70])", 29, {"a"}},
        {"startWatchers([a;b], [30;70])", 30, {"b"}},
        {"startWatchers([a;b], [30;70])", 1099, {"b"}}, // 99
        {"startWatchers([a;b], [30;30])", 59, {"b"}},
        {"startWatchers([a;b], [30;30])", 60, {}},
        {"startWatchers([a], [50;50])", 49, {"a"}},
        {"startWatchers([a], [50;50])", 50, {}},
        {"startWatchers(a, [100])", 0, {}}, // a plain value is an empty list
    };
    Random::setSource(fixedRoll);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " roll " << c.roll);
        recorder->started.clear();
        g_roll = 0;
        Action* a = build(recorder, c.text);
        g_roll = c.roll; // drawn when the action runs, not when it is built
        recorder->runAction(a);
        frames(1);
        EXPECT_EQ(recorder->started, c.started);
    }
}

// "hpBy" writes max(value, floor); "hpTo" writes only values at least the
// floor; the floor defaults to -1.
TEST_F(CommandRunTest, HpCommandsKeepTheirFloor)
{
    struct Case {
        float hp;
        const char* text;
        float after;
        bool dying;
    } cases[] = {
        {30, "hpBy(0, -50, 1)", 1, false},      {100, "hpBy(0, -50, 1)", 50, false}, {30, "hpBy(0, -50)", -1, true},
        {30, "hpTo(0, 0, 1)", 30, false},       {30, "hpTo(0, 0)", 0, true},         {30, "hpTo(0, 80)", 80, false},
        {30, "hpBy(0, 500)", 100, false}, // setHp clamps to the maximum
        {100, "hpBy(0.5, -60, 10)", 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestElement* e = TestElement::create();
        e->retain(); // a dying element leaves its parent
        scene->addChild(e);
        e->setMaxHp(100);
        e->setHp(c.hp);
        run(e, c.text);
        EXPECT_FLOAT_EQ(e->getHp(), c.after);
        EXPECT_EQ(e->isDying(), c.dying);
        e->removeFromParent();
        e->release();
    }
}

// CCHpTo toward 0 over 1 s: the element dies on the last step, when hp
// reaches 0; CCHpBy changes by its amount.
TEST_F(CommandRunTest, HpActionsChangeHpOverTime)
{
    element->setMaxHp(100);
    element->setHp(60);
    Action* toZero = CCHpTo::create(1.0f, 0.0f);
    toZero->setTag(77);
    element->runAction(toZero);
    frames(1); // the first step: t = 0
    EXPECT_FLOAT_EQ(element->getHp(), 60);
    int steps = 1;
    for (; !element->isDying() && steps < 100; ++steps) {
        EXPECT_GT(element->getHp(), 0.0f) << "step " << steps;
        EXPECT_NE(element->getActionByTag(77), nullptr) << "step " << steps;
        frames(1);
    }
    EXPECT_GE(steps, 61); // a second of frames after the first step
    EXPECT_FLOAT_EQ(element->getHp(), 0.0f);
    EXPECT_EQ(element->getActionByTag(77), nullptr); // the step that killed was its last

    TestElement* e = TestElement::create();
    scene->addChild(e);
    e->setMaxHp(100);
    e->setHp(10);
    e->runAction(CCHpBy::create(0.0f, 25.0f));
    frames(1);
    EXPECT_FLOAT_EQ(e->getHp(), 35);
    // On a node that is no element nothing happens.
    Node* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(CCHpBy::create(0.0f, 25.0f));
    frames(1);
}

// The one-shot calls act on the element that built them, with the argument
// values of the build.
TEST_F(CommandRunTest, CallCommandsActOnTheBuildingElement)
{
    StartRecorder* e = recorder;
    struct Case {
        const char* text;
        std::function<bool()> holds;
    } cases[] = {
        {"disableContact()", [e] { return !e->isContactEnable(); }},
        {"enableContact(0)", [e] { return e->isContactEnable(); }},
        {"enableInvincibility()", [e] { return e->isInvincible(); }},
        {"disableInvincibility()", [e] { return !e->isInvincible(); }},
        {"disableMoveAm()", [e] { return !e->m_enableMoveAm; }},
        {"enableMoveAm()", [e] { return e->m_enableMoveAm; }},
        {"lockColor()", [e] { return e->m_lockColor; }},
        {"unlockColor()", [e] { return !e->m_lockColor; }},
        {"couldRemove()", [e] { return e->isCouldRemove(); }},
        {"setTimeScale(0.5)", [e] { return e->getTimeScale() == 0.5f; }},
        {"setIName(leader)", [e] { return e->getIName() == "leader"; }},
        {"pause()", [e] { return e->isPaused(); }},
        {"resume()", [e] { return !e->isPaused(); }},
        {"setTimeScale(1)", [e] { return e->getTimeScale() == 1.0f; }},
        {"showTip(hello)", [] { return TipCenter::peekTips() == std::vector<std::string>{"hello"}; }},
        {"log(anything)", [] { return true; }},
        {"addWatcher(watchers/none)", [e] { return e->getWatchers() == nullptr || e->getWatchers()->empty(); }},
    };
    TipCenter::peekTips();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Action* a = build(e, c.text);
        ASSERT_NE(a, nullptr);
        if (std::string(c.text) == "resume()") {
            // A paused element runs no actions: the call is made directly.
            Node* other = Node::create();
            scene->addChild(other);
            other->runAction(a);
            frames(1);
        } else {
            e->runAction(a);
            frames(1);
        }
        EXPECT_TRUE(c.holds());
    }
    // An action that outlives the element that built it calls nothing.
    TestElement* gone = TestElement::create();
    Action* orphan = build(gone, "setIName(late)");
    orphan->retain();
    Node* host = Node::create();
    scene->addChild(host);
    gone = nullptr;
    frames(1); // the autorelease pool frees the element
    host->runAction(orphan);
    orphan->release();
    frames(1);
}

// The watcher calls reach the element's watchers by name.
TEST_F(CommandRunTest, WatcherCallsReachTheWatchers)
{
    element->addWatch<int>("w", &element->m_frames, 0, 1, false);
    ASSERT_NE(element->getWatcher("w", false), nullptr);
    run(element, "pauseWatcher(w)");
    EXPECT_TRUE(element->getWatcher("w", false)->isPaused());
    run(element, "resumeWatcher(w)");
    EXPECT_FALSE(element->getWatcher("w", false)->isPaused());
    run(element, "pauseAllWatcher()");
    EXPECT_TRUE(element->getWatcher("w", false)->isPaused());
    run(element, "resumeAllWatcher()");
    EXPECT_FALSE(element->getWatcher("w", false)->isPaused());
    run(element, "stopWatcher(w)");
    EXPECT_TRUE(element->getWatcher("w", false)->isStopped());
    run(recorder, "startWatcher(w2)");
    EXPECT_EQ(recorder->started, std::vector<std::string>{"w2"});
}

// "sendEvent" twice then "delay": both events in the first frame, in order.
TEST_F(CommandRunTest, EventsOfOneListGoOutInOneFrame)
{
    std::vector<std::pair<std::string, int>> seen;
    for (const char* name : {"a", "b"})
        element->setEventListener(
            name, [&seen, this](BaseElement*, const std::string& ev) { seen.emplace_back(ev, element->m_frames); }, 1);
    std::vector<Script> list = scripts({"sendEvent(a)", "sendEvent(b)", "delay(1)"});
    element->m_frames = 3;
    element->runAction(element->createActionFromScripts(list, 1, nullptr, 0));
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"a", 3}, {"b", 3}}));
}

// "removeSelf", "die", "bindToOwner" call the element they run on; on a
// plain node nothing is called.
TEST_F(CommandRunTest, MethodCallsRunOnTheirElement)
{
    TestElement* e = TestElement::create();
    e->retain(); // a dying element leaves its parent
    scene->addChild(e);
    run(e, "bindToOwner()");
    EXPECT_TRUE(e->isBindToOwner());
    e->setMaxHp(10);
    e->setHp(10);
    run(e, "die()");
    EXPECT_TRUE(e->isDead());
    e->release();

    Node* plain = Node::create();
    scene->addChild(plain);
    auto* call = CCCallMethod::create(&BaseElement::die);
    plain->runAction(call);
    frames(1);
    EXPECT_EQ(plain->getParent(), scene);
}

// "blendAdd" sets the sprite renderer's blend: source one for premultiplied
// textures, else source alpha; destination one for the flag, else one minus
// source alpha.
TEST_F(CommandRunTest, BlendAddSetsTheSpriteRenderersBlend)
{
    auto* root = ui::Widget::create();
    auto* image = ui::ImageView::create();
    image->setName("img");
    root->addChild(image);
    element->setWidget(root);
    auto* sprite = dynamic_cast<Sprite*>(image->getVirtualRenderer());
    ASSERT_NE(sprite, nullptr);
    Texture2D* texture = Texture2D::create("t", 2, 2);
    sprite->setTexture(texture);
    struct Case {
        const char* text;
        bool premultiplied;
        unsigned src, dst;
    } cases[] = {
        {"img.blendAdd()", true, 1, 1},
        {"img.blendAdd(1)", false, 770, 1},
        {"img.blendAdd(0)", false, 770, 771},
        {"img.blendAdd(0)", true, 1, 771},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        texture->setPremultipliedAlpha(c.premultiplied);
        run(element, c.text);
        EXPECT_EQ(sprite->getBlendFunc().src, c.src);
        EXPECT_EQ(sprite->getBlendFunc().dst, c.dst);
    }
    // A renderer that is no sprite is left alone.
    auto* btn = ui::Widget::create();
    btn->setName("plain");
    root->addChild(btn);
    run(element, "plain.blendAdd()");
}

// The scene commands pass the scene name and the call's named arguments to
// the scene stack. (The scenes have no screen data here: each shows an empty
// world.)
TEST_F(CommandRunTest, SceneCommandsPassTheirNamedArguments)
{
    using Stack = std::vector<std::pair<std::string, std::vector<std::string>>>;
    auto stack = [] {
        Stack out;
        for (const BaseElement::SceneInfo& info : BaseElement::getSceneStack()) {
            std::vector<std::string> params;
            for (const InitParam& p : info.initParams) params.push_back(p.name + "=" + p.value.strValue);
            out.emplace_back(info.name, params);
        }
        return out;
    };
    struct Case {
        const char* text;
        Stack after;
    } cases[] = {
        {"pushScene(scenes/shop, tab=2)", {{"scenes/shop", {"tab=2"}}}},
        {"pushScene(scenes/bag)", {{"scenes/shop", {"tab=2"}}, {"scenes/bag", {}}}},
        {"replaceScene(scenes/mail, from=bag, page=3)",
         {{"scenes/shop", {"tab=2"}}, {"scenes/mail", {"from=bag", "page=3"}}}},
        {"goToScene(scenes/shop, tab=1)", {{"scenes/mail", {"from=bag", "page=3"}}, {"scenes/shop", {"tab=1"}}}},
        {"popToScene(scenes/mail)", {{"scenes/mail", {"from=bag", "page=3"}}}},
        {"popScene(extra=1)", {}},
    };
    BaseElement::clearSceneStack();
    engine::setLogSink([](LogLevel, const std::string&) {}); // the empty worlds are logged
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Scene changes take the element's own scene away, so the call runs
        // at once rather than through the element's actions.
        Action* a = build(element, c.text);
        ASSERT_NE(a, nullptr);
        a->retain();
        a->startWithTarget(element);
        a->step(0.0f);
        a->release();
        EXPECT_EQ(stack(), c.after);
    }
    engine::setLogSink(nullptr);
    EXPECT_EQ(build(element, "pushScene()"), nullptr);
    BaseElement::clearSceneStack();
}

class CommandSoundTest : public CommandRunTest {
protected:
    void SetUp() override
    {
        CommandRunTest::SetUp();
        FMODAudioEngine::endStudioSystem();
        fmodstub::resetLog();
        UserDefault::destroyInstance();
        dir = testsupport::makeScratchDir();
        fu = FileUtils::getInstance();
        savedRoot = fu->getAssetRoot();
        fu->setAssetRoot(dir + "assets");
        fu->setWritablePath(dir + "home");
        testsupport::writeFile(dir + "assets/media/Master Bank.bank",
                               "vireth-bank 1\nevent event:/BMG/BGM_menu\nevent event:/sfx/hit_01\n"
                               "event event:/sfx/boom\n");
        testsupport::writeFile(dir + "assets/media/Master Bank.strings.bank", "vireth-bank 1\n");
        SoundMgr::sMute = SoundMgr::sMusicMute = SoundMgr::sEffectMute = false;
        SoundMgr::sCurrMusicFile.clear();
        SoundMgr::getInstace()->init();
    }
    void TearDown() override
    {
        FMODAudioEngine::endStudioSystem();
        UserDefault::destroyInstance();
        fu->setAssetRoot(savedRoot);
        testsupport::removeTree(dir);
        CommandRunTest::TearDown();
    }
    static size_t count(const std::string& path) { return fmodstub::log().instancesOf(path).size(); }
    std::string dir, savedRoot;
    FileUtils* fu = nullptr;
};

// Sounds reach the sound system (recorded by its stand-in); "playMusic"
// plays nothing.
TEST_F(CommandSoundTest, SoundCommandsReachTheSoundSystem)
{
    run(element, "playFmodEffect(sfx/boom)");
    EXPECT_EQ(count("event:/sfx/boom"), 1u);
    run(element, "playSndEffect(sound/effects/hit_01.ogg)");
    EXPECT_EQ(count("event:/sfx/hit_01"), 1u);
    const size_t before = fmodstub::log().instances.size();
    run(element, "playMusic(BMG/BGM_menu)");
    EXPECT_EQ(fmodstub::log().instances.size(), before);
    run(element, "playFmodMusic(BMG/BGM_menu)");
    ASSERT_EQ(count("event:/BMG/BGM_menu"), 1u);
    EXPECT_FALSE(fmodstub::log().instancesOf("event:/BMG/BGM_menu")[0]->stopped);
    run(element, "stopMusic()");
    EXPECT_TRUE(fmodstub::log().instancesOf("event:/BMG/BGM_menu")[0]->stopped);
    // Sounds play on any node.
    Node* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(CCSoundEffectPlay::create("x/boom.wav"));
    frames(1);
    EXPECT_EQ(count("event:/sfx/boom"), 2u);
}

// "transformTo" of a name no element data has changes nothing and says so.
TEST_F(CommandRunTest, TransformToAnUnknownNameIsLogged)
{
    captureLog();
    element->setMaxHp(50);
    element->setHp(50);
    run(element, "transformTo(nowhere/none)");
    bool named = false;
    for (const std::string& line : log)
        named |= line.find("test/element") != std::string::npos && line.find("nowhere/none") != std::string::npos;
    EXPECT_TRUE(named) << testing::PrintToString(log);
    EXPECT_FLOAT_EQ(element->getHp(), 50);
}

// Widget commands reach the widget the path names; the node commands work on
// widgets too.
TEST_F(CommandRunTest, WidgetCommandsReachTheirWidget)
{
    auto* root = ui::Layout::create();
    root->setName("root");
    auto* btn = ui::Widget::create();
    btn->setName("btn");
    auto* score = ui::Text::create("0");
    score->setName("score");
    root->addChild(btn);
    root->addChild(score);
    element->setWidget(root);
    struct Case {
        const char* text;
        std::function<bool()> holds;
    } cases[] = {
        {"btn.setEnabled(0)", [btn] { return !btn->isEnabled(); }},
        {"btn.setEnabled()", [btn] { return btn->isEnabled(); }},
        {"btn.setTouchEnabled(1)", [btn] { return btn->isTouchEnabled(); }},
        {"btn.setBright(0)", [btn] { return !btn->isBright(); }},
        {"btn.setBrightStyle(1)", [btn] { return btn->getBrightStyle() == ui::BrightStyle::Highlight; }},
        {"btn.setFlipX()", [btn] { return btn->isFlipX(); }},
        {"btn.setFlipY(0)", [btn] { return !btn->isFlipY(); }},
        {"btn.fadeTo(0, 40)", [btn] { return btn->getOpacity() == 40; }},
        {"score.incNum(0.5, 10, 20)", [score] { return score->getStringValue() == "20"; }},
        {"root.setBackGroundColorOpacity(300)", [root] { return root->getBackGroundColorOpacity() == (300 & 0xFF); }},
        {"btn.removeSelf()", [btn] { return btn->getParent() == nullptr; }},
    };
    btn->retain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        run(element, c.text);
        EXPECT_TRUE(c.holds());
    }
    btn->release();
}
