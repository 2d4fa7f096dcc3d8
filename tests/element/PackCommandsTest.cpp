// The bundled content pack against the command tables: every call of every
// script names a command that builds with the arguments given, and every
// element of the pack runs its scripts for 600 frames without a log line of
// an unknown command or of one given too few arguments.
//
// Commands whose builders come with other parts of the game (the element
// classes of the battle, the attraction and sync actions)
// are listed below with their owner; a name listed here that a base table
// has learnt must leave the list.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Base/App/FileCache.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Element/BaseElement.h"
#include "Base/Element/ElementCommands.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementFactory.h"
#include "Base/Element/Kinds/KindCommands.h"
#include "Base/Data/WatcherData.h"
#include "support/EngineFixture.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "System/Battle/PlayerPlane.h"
#include "System/Battle/Stage.h"
#include "System/Battle/StageResultElement.h"
#include "System/Battle/StageScene.h"
#include "System/GameSetup.h"
#include "Base/Element/UIElementCommands.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/LoadingStageElement.h"

namespace {

// name -> who builds it: commands the content pack uses whose builders do not
// exist yet (none at present; add a name here with its owner while one is missing).
const std::map<std::string, std::string>& pendingCommands()
{
    static const std::map<std::string, std::string> pending{};
    return pending;
}

bool knownToBaseTables(const std::string& name)
{
    return baseElementCommands().find(name) || nodeCommands().find(name) || widgetCommands().find(name);
}

class PackCommandsTest : public EngineTest {
protected:
    static void SetUpTestSuite()
    {
        engine::FileUtils::getInstance()->setSearchPaths({});
        engine::FileUtils::getInstance()->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets/");
        GameSetup::registerElementClasses();
        GameData* gd = GameData::getInstance();
        gd->loadElementGroup("newData/data_elementgroup.json");
        gd->loadWatcherGroup("newData/data_watchergroup.json");
    }
    void TearDown() override
    {
        engine::setLogSink(nullptr);
        FileCache::clear(); // the cache's prototypes hold their own references, as the app lets go at exit
        EngineTest::TearDown();
    }

    static void collect(const WatcherData* w, std::vector<const Script*>& out)
    {
        for (const ActionData& a : w->actions)
            for (const Script& s : a.scripts) out.push_back(&s);
    }
    static void collect(const ElementData* e, std::vector<const Script*>& out)
    {
        for (const Script& s : e->initScripts) out.push_back(&s);
        for (const WatcherData* w : e->watchers) collect(w, out);
        for (const ElementData* c : e->elements) collect(c, out);
    }
    static std::vector<const Script*> allScripts()
    {
        std::vector<const Script*> scripts;
        GameData* gd = GameData::getInstance();
        for (const std::string& group : gd->getElementGroupNames())
            for (const ElementData* e : *gd->getElements(group)) collect(e, scripts);
        for (const std::string& group : gd->getWatcherGroupNames())
            for (const WatcherData* w : *gd->loadWatcherGroupData(group)) collect(w, scripts);
        return scripts;
    }
    // The class commands of the element classes registered now (their own
    // tables), and those of classes still to come.
    static bool classCommand(const std::string& name)
    {
        return Stage::commandTable().find(name) || pendingClassCommands().count(name) > 0 ||
               playerPlaneCommands().find(name) || stageSceneCommands().find(name);
    }
    static const std::set<std::string>& pendingClassCommands()
    {
        // Commands of the battle's element classes (planes), which their
        // classes' tables add.
        static const std::set<std::string> names{};
        return names;
    }
};

} // namespace

// Static walk: every call names a base command (with enough positional
// arguments), a node or widget command, a spawn, or a listed pending name.
TEST_F(PackCommandsTest, EveryCallOfThePackBuildsWithItsArguments)
{
    size_t calls = 0;
    std::set<std::string> unknown;
    for (const Script* s : allScripts()) {
        for (const Exp* call : {&s->thenExp, &s->elseExp}) {
            if (!call->isParsed() || call->isCreate()) continue;
            ++calls;
            const std::string& name = call->cmdName;
            if (pendingCommands().count(name) || classCommand(name)) continue;
            // Commands of the screen classes' own tables.
            if (uiElementCommands().find(name) || confirmDialogCommands().find(name)) continue;
            if (buttonElementCommands().find(name) || countDownElementCommands().find(name)) continue;
            if (loadingStageCommands().find(name)) continue;
            if (stageResultCommands().find(name)) continue;
            if (const auto* row = baseElementCommands().find(name)) {
                EXPECT_GE(call->params.size(), row->minArgs) << name << " needs " << row->minArgs;
                continue;
            }
            if (nodeCommands().find(name)) continue;
            if (!call->instancePath.empty() && widgetCommands().find(name)) continue;
            unknown.insert(name);
        }
    }
    EXPECT_GT(calls, 50u);
    EXPECT_TRUE(unknown.empty()) << "unknown: " << testing::PrintToString(unknown);
    for (const auto& entry : pendingCommands())
        EXPECT_FALSE(knownToBaseTables(entry.first)) << entry.first << " is built now: take it off the list";
}

// Every element of the pack, created by the factory into a running scene and
// stepped for 600 frames: no log line of an unknown or short command, other
// than the listed pending names.
TEST_F(PackCommandsTest, EveryElementRunsSixHundredFrames)
{
    std::vector<std::string> bad;
    engine::setLogSink([&bad](engine::LogLevel level, const std::string& line) {
        if (level != engine::LogLevel::Error) return;
        const bool command =
            line.find("unknown command") != std::string::npos || line.find(" needs ") != std::string::npos;
        if (!command) return;
        for (const auto& entry : pendingCommands())
            if (line.find(" " + entry.first + " ") != std::string::npos) return;
        for (const std::string& name : pendingClassCommands())
            if (line.find(" " + name + " ") != std::string::npos) return;
        bad.push_back(line);
    });
    engine::Scene* scene = runScene();
    GameData* gd = GameData::getInstance();
    size_t made = 0;
    for (const std::string& group : gd->getElementGroupNames())
        for (const ElementData* data : *gd->getElements(group)) {
            BaseElement* e = ElementFactory::create(data, nullptr);
            if (!e) continue;
            scene->addChild(e);
            ++made;
        }
    EXPECT_GT(made, 50u);
    frames(600);
    engine::setLogSink(nullptr);
    EXPECT_TRUE(bad.empty()) << testing::PrintToString(bad);
}
