// What the start scene installs for the whole run: the back-key exit flow,
// the network layer's two failure hooks, and the reload after an update.
#include "System/UI/StartScene.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/App/ThreadMgr.h"
#include "Base/App/Util.h"
#include "Base/App/Network/NetworkManager.h"
#include "Base/Element/LuaCallerElement.h"
#include "System/Battle/World.h"
#include "System/Operation/TVXOp_Dialog.h"
#include "System/Operation/TVXOperation.h"
#include "System/UI/ConfirmDialog.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace {

constexpr int kServerLoginLost = 4004;
constexpr int kServerLoginElsewhere = 4005;

// Searches depth first through the whole tree below node, going through plain nodes as well, so an
// element that sits under a non-element is still found. The start node itself is not tested.
bool hasElementNamed(engine::Node* node, const std::string& iname)
{
    for (engine::Node* child : node->getChildren()) {
        auto* element = dynamic_cast<BaseElement*>(child);
        if (element && element->getIName() == iname) return true;
        if (hasElementNamed(child, iname)) return true;
    }
    return false;
}

// A one-button dialog above everything else; null without a world.
ConfirmDialog* noticeDialog(const std::string& text)
{
    ConfirmDialog* dialog = ConfirmDialog::createDialog(ConfirmDialog::ONE, "");
    if (!dialog) {
        engine::logError("StartScene: no world to show \"%s\"", text.c_str());
        return nullptr;
    }
    dialog->setLocalZOrder(StartScene::kDialogZOrder);
    TVXOp_Dialog::keepAboveOperationDialogs(dialog);
    dialog->setMessage(text);
    return dialog;
}

bool startsWith(const std::string& text, const char* prefix)
{
    // compare() takes at most the prefix's length from the text, so a text shorter than the prefix
    // gives false instead of reading past its end.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

bool StartScene::onKeyBack()
{
    World* world = World::getFromRunningScene();
    // A second press while the question is open finds the dialog by the name given to it below and
    // counts as handled, so questions don't pile up.
    if (world && hasElementNamed(world, kExitDialogName)) return true;
    if (TVXOperation::bShowExitDialog() != 0) {
        TVXOperation::showExitDialog([](bool leave) {
            if (leave) StartScene::exitGame();
        });
        return true;
    }
    // The world's flag is remembered and cleared while the question is open, and the cancel
    // function puts it back. It does so through a WeakRef, as the world may be gone by the time
    // the player answers.
    const bool refused = world ? world->isRefuseTouchesWhileBusy() : true;
    if (world) world->setRefuseTouchesWhileBusy(false);
    engine::WeakRef<World> held(world);
    ConfirmDialog* dialog = UIElement::confirmAuto(
        kExitText, [] { StartScene::exitGame(); },
        [held, refused] {
            if (World* w = held.get()) w->setRefuseTouchesWhileBusy(refused);
        });
    if (dialog) {
        dialog->setIName(kExitDialogName);
        dialog->setLocalZOrder(kDialogZOrder);
        TVXOp_Dialog::keepAboveOperationDialogs(dialog);
    } else if (world) {
        // Without a dialog neither callback will ever run, so the flag has to be restored here.
        world->setRefuseTouchesWhileBusy(refused);
    }
    return true;
}

bool StartScene::onNetworkError(int code, const std::string& text)
{
    if (code != kServerLoginLost && code != kServerLoginElsewhere) return true;
    // The text is captured by value because the lambda runs later on the game thread, when the
    // caller's string may no longer exist.
    ThreadMgr::getInstance()->runOnGameThread(
        [text] {
            ConfirmDialog* dialog = noticeDialog(text);
            if (!dialog) {
                // Nowhere to ask: a new start and login at once.
                BaseElement::popToScene(kData);
                return;
            }
            dialog->setOkFunc([] { BaseElement::popToScene(kData); });
        },
        -1);
    return false;
}

bool StartScene::onNetworkWait()
{
    // The hook returns before this lambda has run. Each path through it must end in
    // continue_connect(): at once without a world or a dialog, otherwise when the player presses
    // OK.
    ThreadMgr::getInstance()->runOnGameThread(
        [] {
            ThreadMgr::getInstance()->removeWaitingTip();
            World* world = World::getFromRunningScene();
            if (!world) {
                // Nobody to ask: the connection goes on at once.
                NetworkManager::getInstance()->continue_connect();
                return;
            }
            const bool refused = world->isRefuseTouchesWhileBusy();
            world->setRefuseTouchesWhileBusy(false);
            engine::WeakRef<World> held(world);
            ConfirmDialog* dialog = noticeDialog(kWaitText);
            // Shared by the OK button and the path without a dialog, so the flag is restored
            // before the connection goes on in both cases.
            auto resume = [held, refused] {
                if (World* w = held.get()) w->setRefuseTouchesWhileBusy(refused);
                NetworkManager::getInstance()->continue_connect();
            };
            if (!dialog) {
                resume();
                return;
            }
            dialog->setOkFunc(resume);
        },
        -1);
    return true;
}

void StartScene::reloadUpdatedFiles(const std::vector<std::string>& names)
{
    if (names.empty()) return;
    // One name sets one flag, by its beginning and with case respected: "data/a" marks static
    // data, "newData/b" element data and "lua/c" the other resources. Many names of one kind still
    // cause a single reload.
    bool staticData = false, elementData = false, resources = false;
    for (const std::string& name : names) {
        if (startsWith(name, "data/")) {
            staticData = true;
        } else if (startsWith(name, "newData/")) {
            elementData = true;
        } else {
            resources = true;
        }
    }
    // Comes before the reloads so that they look files up afresh, not through entries cached
    // before the update.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    if (staticData) {
        engine::logDebug("StartScene: static data updated, reloading");
        GameData* data = GameData::getInstance();
        // The tables are loaded again before the script file runs, and game_data_init is called
        // last, so the script starts from the new data.
        data->setDataLoaded(false);
        data->preloadData();
        LuaCaller::runFile("lua/game_data.lua");
        LuaCaller::callLuaFunc<int>("game_data_init");
    }
    if (elementData) {
        engine::logDebug("StartScene: element data updated, reloading");
        GameData::getInstance()->reloadElementData();
    }
    if (resources) {
        engine::logDebug("StartScene: resources updated, clearing the caches");
        Util::clearCacheResources();
    }
}
