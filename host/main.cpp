// Desktop program in the Android application's place: sets up the file
// locations, loads the library the way the Java VM does (JNI_OnLoad), plays
// the renderer start entry and steps frames at a fixed 1/60 s (it sleeps
// only while a request to the game server is pending), feeding touches and the back key from a script. The engine's log
// and every change of the running scene are printed to stdout.
//
//   vireth [--size WxH] [--frames N] [--assets DIR] [--writable DIR] [--input FILE]
//          [--record FILE] [--screenshot FRAME:FILE]... [--window] [--ops HOST:PORT] [--ops-chain]
//   vireth --battle STAGE [--pilot NAME] [--seed N] [--hash-every N] [--frames N]
//          [--assets DIR] [--writable DIR] [--input FILE] [--record FILE]
//
// --battle fights the stage of that element name without screens (see
// host/BattleRun.h) for --frames frames (600 by default) and prints the
// arena's hash every --hash-every frames (60 by default); the pilot
// ("trial/player" by default) follows the input script's finger.
//
// --screenshot writes what the running scene shows after frame FRAME is
// stepped, as a PNG of the frame size (repeatable). --window shows every frame
// in a desktop window at real time (mouse: touch id 0; Escape: the back key);
// without a display it says so and exits 2. Without either nothing is drawn.
//
// --ops names the operations server (127.0.0.1:15703 by default); the start
// scene runs the operations SDK's start-up chain against it and then connects
// to the game server it names. --ops-chain answers the chain's login-type
// question with guest login (see host/OpsChain.h).
//
// Input script: see host/InputScript.h. Events for frames after the last one
// stepped are reported as not delivered. --record writes the touches and back
// keys of the run (the script's, the window's) to FILE in the same format, so
// that --input FILE plays the run again.

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Base/App/AppMain.h"
#include "Base/App/ThreadMgr.h"
#include "host/AudioOut.h"
#include "host/BattleRun.h"
#include "host/InputScript.h"
#include "host/OpsChain.h"
#include "Base/Element/BaseElement.h"
#include "Base/Element/UIElement.h"
#include "System/Battle/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "System/Operation/TVXOp_HttpClient.h"
#include "System/Pack/PackCheck.h"
#include "Window.h"
#include "engine/view/PngFile.h"
#include "engine/view/SceneRenderer.h"
#include "engine/engine.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "platform/jni/JavaSide.h"

namespace {

using host::InputEvent;
using host::parseInt;

struct Options {
    int width = 480;
    int height = 800;
    long frames = -1; // -1: until the director ends
    std::string assets = "assets/";
    std::string writable;
    std::string input;
    std::string record;
    std::vector<std::pair<unsigned long, std::string>> screenshots; // frame, file
    bool window = false;
    host::BattleOptions battle; // a battle run when its stage is named
    bool battleOnly = false;    // an option of the battle run was given
    bool sized = false;
    bool opsChain = false;
    std::string checkPack; // a content pack to check instead of running
};

void usage()
{
    std::fprintf(stderr, "usage: vireth [--size WxH] [--frames N] [--assets DIR] [--writable DIR] [--input FILE]\n"
                         "              [--record FILE] [--screenshot FRAME:FILE]... [--window] [--ops HOST:PORT]\n"
                         "              [--ops-chain]\n"
                         "       vireth --battle STAGE [--pilot NAME] [--seed N] [--hash-every N] [--frames N]\n"
                         "              [--assets DIR] [--writable DIR] [--input FILE] [--record FILE]\n"
                         "       vireth --check-pack DIR   (prints each problem of a content pack; exit 1 on any)\n");
}

bool parseSize(const std::string& text, int& w, int& h)
{
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long lw = 0, lh = 0;
    if (!parseInt(text.substr(0, x), lw) || !parseInt(text.substr(x + 1), lh)) return false;
    if (lw <= 0 || lh <= 0 || lw > 100000 || lh > 100000) return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

std::string defaultWritablePath()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/vireth/";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/vireth/";
    return "vireth-data/";
}

bool parseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vireth: %s needs a value\n", a.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--size") {
            o.sized = true;
            if (!value(v)) return false;
            if (!parseSize(v, o.width, o.height)) {
                std::fprintf(stderr, "vireth: bad --size '%s' (expected WxH)\n", v.c_str());
                return false;
            }
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!parseInt(v, o.frames) || o.frames < 0) {
                std::fprintf(stderr, "vireth: bad --frames '%s'\n", v.c_str());
                return false;
            }
        } else if (a == "--assets") {
            if (!value(o.assets)) return false;
        } else if (a == "--writable") {
            if (!value(o.writable)) return false;
        } else if (a == "--record") {
            if (!value(o.record)) return false;
        } else if (a == "--input") {
            if (!value(o.input)) return false;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            size_t colon = v.find(':');
            long frame = 0;
            if (colon == std::string::npos || !parseInt(v.substr(0, colon), frame) || frame < 1 ||
                colon + 1 >= v.size()) {
                std::fprintf(stderr, "vireth: bad --screenshot '%s' (expected FRAME:FILE, FRAME from 1)\n", v.c_str());
                return false;
            }
            o.screenshots.emplace_back(static_cast<unsigned long>(frame), v.substr(colon + 1));
        } else if (a == "--battle") {
            if (!value(o.battle.stage)) return false;
        } else if (a == "--pilot") {
            o.battleOnly = true;
            if (!value(o.battle.pilot)) return false;
        } else if (a == "--seed") {
            o.battleOnly = true;
            if (!value(v)) return false;
            if (!parseInt(v, o.battle.seed)) {
                std::fprintf(stderr, "vireth: bad --seed '%s'\n", v.c_str());
                return false;
            }
        } else if (a == "--hash-every") {
            o.battleOnly = true;
            if (!value(v)) return false;
            if (!parseInt(v, o.battle.hashEvery) || o.battle.hashEvery < 1) {
                std::fprintf(stderr, "vireth: bad --hash-every '%s' (expected 1 or more)\n", v.c_str());
                return false;
            }
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--ops") {
            if (!value(v)) return false;
            if (!host::setOpsServer(v)) {
                std::fprintf(stderr, "vireth: bad --ops '%s' (expected HOST:PORT)\n", v.c_str());
                return false;
            }
        } else if (a == "--ops-chain") {
            o.opsChain = true;
        } else if (a == "--check-pack") {
            if (!value(o.checkPack)) return false;
        } else if (a == "--help" || a == "-h") {
            usage();
            std::exit(0);
        } else {
            std::fprintf(stderr, "vireth: unknown argument '%s'\n", a.c_str());
            return false;
        }
    }
    if (o.battle.stage.empty() && o.battleOnly) {
        std::fprintf(stderr, "vireth: --pilot, --seed and --hash-every belong to --battle\n");
        return false;
    }
    if (!o.battle.stage.empty() && (o.sized || o.window || !o.screenshots.empty())) {
        std::fprintf(stderr, "vireth: a --battle run has its own 480x800 screen and draws nothing\n");
        return false;
    }
    return true;
}

// The script's player and the frame being stepped, told every printed line.
host::InputPlayer* g_player = nullptr;
host::InputRecorder* g_recorder = nullptr;
unsigned long g_frame = 0;

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (g_player) g_player->onLine(line, g_frame);
    if (g_recorder) g_recorder->onLine(line, g_frame);
}

// The text runs of a rich text, joined.
std::string richText(const engine::ui::RichText& rich)
{
    std::string text;
    for (const engine::ui::RichElement* e : rich.getElements())
        if (auto* run = dynamic_cast<const engine::ui::RichElementText*>(e)) text += run->getText();
    return text;
}

// "label NAME: TEXT" for every shown label of the tree, "text NAME: TEXT" for
// rich text, "bar NAME: N%" for loading bars and "button NAME: TITLE (bright
// style N)" for buttons, in the order of the tree.
void sayLabels(const engine::Node* node, bool shown)
{
    shown = shown && node->isVisible();
    if (!shown) return;
    const std::string& name = node->getName();
    if (auto* t = dynamic_cast<const engine::ui::Text*>(node))
        say("label " + name + ": " + t->getStringValue());
    else if (auto* t = dynamic_cast<const engine::ui::TextBMFont*>(node))
        say("label " + name + ": " + t->getStringValue());
    else if (auto* t = dynamic_cast<const engine::ui::TextAtlas*>(node))
        say("label " + name + ": " + t->getStringValue());
    else if (auto* rich = dynamic_cast<const engine::ui::RichText*>(node))
        say("text " + name + ": " + richText(*rich));
    else if (auto* bar = dynamic_cast<const engine::ui::LoadingBar*>(node))
        say("bar " + name + ": " + std::to_string(bar->getPercent()) + "%");
    else if (auto* b = dynamic_cast<const engine::ui::Button*>(node))
        say("button " + name + ": " + b->getTitleText() + " (bright style " +
            std::to_string(static_cast<int>(b->getBrightStyle())) + ")");
    for (const engine::Node* child : node->getChildren()) sayLabels(child, shown);
}

// The widget of that name in the element's layout, else in the layouts of
// the elements it holds (a screen's status bar), depth first.
engine::ui::Widget* findShownWidget(BaseElement* element, const std::string& name)
{
    if (engine::ui::Widget* widget = element->findWidgetByName(name)) return widget;
    for (engine::Node* child : element->getChildren())
        if (auto* held = dynamic_cast<BaseElement*>(child))
            if (engine::ui::Widget* widget = findShownWidget(held, name)) return widget;
    return nullptr;
}

// The text of the first label or button of that name on the running
// world's screen elements (and the elements they hold), the last opened
// first; "(none)" without one.
std::string shownText(const std::string& name)
{
    World* world = World::getFromRunningScene();
    if (!world) return "(none)";
    std::vector<engine::Node*> children = world->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* element = dynamic_cast<BaseElement*>(*it);
        engine::ui::Widget* widget = element ? findShownWidget(element, name) : nullptr;
        if (auto* label = dynamic_cast<engine::ui::Text*>(widget)) return label->getStringValue();
        if (auto* button = dynamic_cast<engine::ui::Button*>(widget)) return button->getTitleText();
    }
    return "(none)";
}

// Prints "dialog: NAME" when a screen element appears directly in the
// running world (a dialog opened over the screen) and "dialog closed: NAME"
// when it goes, so input scripts can wait on dialogs as on scenes.
void reportDialogs(std::vector<std::string>& shown)
{
    std::vector<std::string> now;
    if (World* world = World::getFromRunningScene())
        for (engine::Node* child : world->getChildren())
            if (auto* element = dynamic_cast<UIElement*>(child))
                if (!element->getCName().empty()) now.push_back(element->getCName());
    std::vector<std::string> before = shown, after = now;
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    std::vector<std::string> opened, closed;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(opened));
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(closed));
    for (const std::string& name : closed) say("dialog closed: " + name);
    for (const std::string& name : opened) say("dialog: " + name);
    shown = std::move(now);
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_NUMERIC, "C");
    Options opt;
    if (!parseOptions(argc, argv, opt)) {
        usage();
        return 2;
    }
    if (!opt.checkPack.empty()) return packcheck::runCheckPack(opt.checkPack);
    std::vector<InputEvent> events;
    std::vector<std::string> waits;
    std::vector<bool> cuts;
    if (!opt.input.empty() && !host::readInputScript(opt.input, events, &waits, &cuts)) return 2;
    if (!opt.battle.stage.empty() && !waits.empty()) {
        std::fprintf(stderr, "vireth: a --battle run's input script has no 'after' lines\n");
        return 2;
    }

    {
        std::error_code ec;
        if (!std::filesystem::is_directory(opt.assets, ec)) {
            std::fprintf(stderr, "vireth: no content folder '%s' (see --assets)\n", opt.assets.c_str());
            return 2;
        }
    }

    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Absolute, so full paths found below it read the same from any folder.
    std::error_code ec;
    std::string assetRoot = std::filesystem::absolute(opt.assets, ec).string();
    if (ec) assetRoot = opt.assets;
    if (!assetRoot.empty() && assetRoot.back() != '/') assetRoot += '/';
    files->setAssetRoot(assetRoot);
    files->setWritablePath(opt.writable.empty() ? defaultWritablePath() : opt.writable);

    engine::setLogSink([](engine::LogLevel, const std::string& text) { say(text); });
    // Every change of the stack of shown screens, bottom first.
    BaseElement::setSceneStackListener([](const std::vector<BaseElement::SceneInfo>& stack) {
        std::string line = "scene stack:";
        for (const BaseElement::SceneInfo& info : stack) line += (line.back() == ':' ? " " : " > ") + info.name;
        if (stack.empty()) line += " (empty)";
        say(line);
    });
    std::ofstream recordFile;
    std::unique_ptr<host::InputRecorder> recorder;
    if (!opt.record.empty()) {
        recordFile.open(opt.record, std::ios::out | std::ios::trunc);
        if (!recordFile.is_open()) {
            std::fprintf(stderr, "vireth: cannot write '%s' (--record)\n", opt.record.c_str());
            engine::setLogSink(nullptr);
            return 2;
        }
        recordFile << "# Recorded by vireth; play it again with --input.\n";
        recorder.reset(new host::InputRecorder(recordFile));
        g_recorder = recorder.get();
        host::setDeliverHook([](const InputEvent& e) { g_recorder->onEvent(e, g_frame); });
    }
    if (!opt.battle.stage.empty()) {
        if (opt.frames >= 0) opt.battle.frames = opt.frames;
        const int result = host::runBattle(opt.battle, events, [](long frame) { g_frame = frame; });
        host::setDeliverHook(nullptr);
        g_recorder = nullptr;
        engine::setLogSink(nullptr);
        return result;
    }
    if (javaside::loadNativeLibrary() != JNI_VERSION_1_4) {
        std::fprintf(stderr, "vireth: the library's load hook failed\n");
        return 1;
    }
    if (!startRenderer(opt.width, opt.height)) {
        std::fprintf(stderr, "vireth: the application did not launch\n");
        return 1;
    }
    std::unique_ptr<engine::Application> app(engine::Application::getInstance());

    std::unique_ptr<HostWindow> window;
    std::unique_ptr<HostAudio> audio; // the window's sound; headless runs stay silent
    if (opt.window) {
        std::string why;
        window = HostWindow::open(opt.width, opt.height, why);
        if (!window) {
            std::fprintf(stderr, "vireth: cannot open a window (%s); is there a display?\n", why.c_str());
            app.reset();
            engine::Director::destroyInstance();
            engine::setLogSink(nullptr);
            return 2;
        }
        audio = HostAudio::open();
    }
    std::unique_ptr<engine::view::SceneRenderer> view;
    std::unique_ptr<engine::view::Canvas> canvas;
    const bool scriptShots =
        std::any_of(events.begin(), events.end(), [](const InputEvent& e) { return e.kind == "screenshot"; });
    if (window || !opt.screenshots.empty() || scriptShots) {
        view.reset(new engine::view::SceneRenderer());
        canvas.reset(new engine::view::Canvas(opt.width, opt.height));
    }
    int status = 0;

    engine::Director* director = engine::Director::getInstance();
    unsigned int shownScene = 0;
    bool quit = false;
    // The input script's screenshots are taken after the frame they come before.
    std::vector<std::string> scriptShotFiles;
    host::InputPlayer player(
        std::move(events), std::move(waits),
        [&quit, &scriptShotFiles](const InputEvent& e) {
            if (e.kind == "quit") {
                quit = true;
            } else if (e.kind == "labels") {
                if (engine::Scene* running = engine::Director::getInstance()->getRunningScene())
                    sayLabels(running, true);
            } else if (e.kind == "screenshot") {
                scriptShotFiles.push_back(e.file);
            } else if (e.kind == "print") {
                say(e.file + ": " + shownText(e.file));
            } else {
                host::deliver(e);
            }
        },
        std::move(cuts));
    std::vector<std::string> shownDialogs;
    g_player = &player;
    if (opt.opsChain) host::prepareOpsChain();
    for (unsigned long frame = 1; opt.frames < 0 || frame <= static_cast<unsigned long>(opt.frames); ++frame) {
        g_frame = frame;
        player.beforeFrame(frame);
        if (window && !window->pollInput()) break;
        director->stepFrame(1.0f / 60.0f);
        // While a request to the game server is pending a frame lasts its
        // real 1/60 s, so the reply arrives after as many frames as on a device.
        // So does a frame while the operations SDK downloads an update.
        if (ThreadMgr::getInstance()->isNetworkBusy() || TVXOp_HttpClient::transfersInFlight() > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        reportDialogs(shownDialogs);
        std::vector<std::string> shotFiles;
        for (const auto& s : opt.screenshots)
            if (s.first == frame) shotFiles.push_back(s.second);
        shotFiles.insert(shotFiles.end(), scriptShotFiles.begin(), scriptShotFiles.end());
        scriptShotFiles.clear();
        if (view && (window || !shotFiles.empty())) {
            view->renderRunningScene(*canvas);
            for (const std::string& file : shotFiles) {
                if (engine::view::writePng(*canvas, file)) {
                    say("screenshot: frame " + std::to_string(frame) + " -> " + file);
                    for (const std::string& box : view->getFallbacks()) say("fallback: " + box);
                } else {
                    std::fprintf(stderr, "vireth: cannot write screenshot '%s'\n", file.c_str());
                    status = 1;
                }
            }
            if (window) {
                window->present(*canvas);
                window->pace();
            }
        }
        engine::Scene* running = director->getRunningScene();
        unsigned int id = running ? running->getId() : 0;
        if (running && id != shownScene) say("scene: " + running->getDescription());
        shownScene = id;
        if (director->hasEnded()) {
            std::printf("ended after %u frames\n", director->getTotalFrames());
            break;
        }
        if (quit) break;
    }
    g_player = nullptr;
    host::setDeliverHook(nullptr);
    g_recorder = nullptr;
    if (const std::string* wait = player.waitingFor())
        std::fprintf(stderr, "vireth: the run stopped while the input script waited for '%s'\n", wait->c_str());
    if (player.undelivered() > 0)
        std::fprintf(stderr, "vireth: %zu input event(s) were not delivered (the run stopped first)\n",
                     player.undelivered());
    for (const auto& s : opt.screenshots) {
        if (opt.frames >= 0 && s.first > static_cast<unsigned long>(opt.frames))
            std::fprintf(stderr, "vireth: screenshot of frame %lu not taken (the run has %ld frames)\n", s.first,
                         opt.frames);
    }
    audio.reset();
    window.reset();
    app.reset();
    engine::Director::destroyInstance();
    engine::setLogSink(nullptr);
    return status;
}
