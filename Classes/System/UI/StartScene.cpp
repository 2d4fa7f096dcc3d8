/*
 * Takes the game from start-up to the home screen or the introductory battle. A one-shot timer
 * starts the SDK chain, whose result sets up the network, resets the models and caches and then
 * reloads the caches one after another. The optional Lua loading step follows, then model
 * initialisation, role creation if there is no role yet, and gotoHome. The steps are joined by
 * callbacks that hold weak references, so a chain whose scene has gone stops quietly or with a log
 * line. The order matters, as each stage uses what the one before has loaded.
 */
#include "System/UI/StartScene.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Base/App/Network/NetworkManager.h"
#include "Base/Element/LuaCallerElement.h"
#include "System/Battle/World.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/ModelMgr.h"
#include "System/Model/PlanesVarData.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/PlayerVarData.h"
#include "System/Model/PushModel.h"
#include "System/Model/StageModel.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"
#include "System/Operation/CDevInfo.h"
#include "System/Operation/TVXOp_LoadingDialog.h"
#include "System/Operation/TVXOp_SDK.h"
#include "System/UI/CreateRoleDialog.h"
#include "System/UI/GuideCenter.h"
#include "engine/base/Director.h"
#include "engine/platform/Log.h"

namespace {

// Stage type 3, chapter 1, stage 1: the introductory stage.
constexpr int kIntroStageType = 3;
constexpr const char* kBattleScene = "scenes2/stage";
constexpr const char* kBattleTransition = "uic2/loading";
constexpr const char* kGoHomeWatcher = "frame_goto_home";

// The uid text read like atoi (leading blanks, a sign, leading digits; 0
// when none), clamped to the int range instead of overflowing.
int uidValue(const std::string& text)
{
    errno = 0;
    // A text such as "99999999999" still fits a long long and is then clamped to INT_MAX; a longer
    // one is already limited by strtoll and ends at the same bound.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// A function-local static, so it exists whenever it is first asked for. An empty function means
// the default dialog is used.
StartScene::RoleCreator& roleCreator()
{
    static StartScene::RoleCreator creator;
    return creator;
}

void defaultRoleCreator(const std::string& nickname, const StartScene::Done& completion)
{
    if (!CreateRoleDialog::showDialog(nickname, completion))
        engine::logError("StartScene: no world to create the role of \"%s\"", nickname.c_str());
}

} // namespace

void StartScene::setRoleCreator(const RoleCreator& creator)
{
    roleCreator() = creator;
}

void StartScene::resetRoleCreator()
{
    roleCreator() = nullptr;
}

void StartScene::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    GuideCenter::getInstance()->init();
    // Deferred to the scheduler so that initElement has returned before the chain starts.
    scheduleOnce([this](float dt) { initOperation(dt); }, 0.0f, "StartScene::initOperation");
}

void StartScene::initOperation(float)
{
    World::setDefaultKeyBackHandler(&StartScene::onKeyBack);
    NetworkManager* network = NetworkManager::getInstance();
    // Installed once: a later start scene finds them set, and rewriting them
    // would race with the network thread that reads them.
    if (!network->errorHook) network->errorHook = &StartScene::onNetworkError;
    if (!network->waitHook) network->waitHook = &StartScene::onNetworkWait;
    PushModel::startPush_1Day();
    PushModel::startPush_7Day();
    engine::logDebug("StartScene: operations chain started");
    engine::WeakRef<StartScene> self(this);
    TVXOp_SDK::init(CDevInfo::getAppId(), CDevInfo::getChannel(),
                    [self](const std::string& ip, int port, const std::string& uid, const std::string& nickname,
                           const std::string&, int) {
                        // The chain may outlive the scene (an error dialog went back to a new one).
                        if (StartScene* scene = self.get()) {
                            scene->onSdkStarted(ip, port, uid, nickname);
                        } else {
                            engine::logError("StartScene: the operations chain ended after its scene left");
                        }
                    });
}

// Prepares everything the loading needs: the connection first, because the caches reload through
// it, then empty models and caches, then the first reload.
void StartScene::onSdkStarted(const std::string& ip, int port, const std::string& uid, const std::string& nickname)
{
    engine::logDebug("StartScene: game server %s:%d, uid %s, nickname %s", ip.c_str(), port, uid.c_str(),
                     nickname.c_str());
    reloadUpdatedFiles(TVXOp_SDK::getUpdatedFileList());
    NetworkManager::getInstance()->init(ip, static_cast<uint16_t>(port), uidValue(uid));
    ModelMgr::getInstance()->reset();
    // The list order is the order of loading.
    m_cacheList = {PlayerVarData::getInstance(), ItemsVarData::getInstance(), PlanesVarData::getInstance(),
                   StagesVarData::getInstance()};
    // refreshNextVarData increments before it reads, so -1 makes it start with entry 0.
    m_cacheIndex = -1;
    for (VarDataBase* cache : m_cacheList) cache->reset();
    // Set after the reset loop, so that the reset cannot wipe it.
    PlayerVarData::getInstance()->nickName = nickname;
    // Kept for onLoadingDataDone, which hands it to player_model once the models are initialised.
    m_accountUid = uid;
    engine::WeakRef<StartScene> self(this);
    refreshNextVarData([self] {
        if (StartScene* scene = self.get()) scene->loadScriptData();
    });
}

// Does nothing when the dialog is not open or has already gone.
void StartScene::showProgress(int percent)
{
    if (TVXOp_LoadingDialog* dialog = m_loadingDialog.get()) dialog->setProgress(percent);
}

// Loads one cache per call and passes itself on as the reload's callback, so the caches load
// strictly in turn. The call after the last one finds the index at the list's size and runs done.
void StartScene::refreshNextVarData(const Done& done)
{
    ++m_cacheIndex;
    if (m_cacheIndex == 0) {
        m_loadingDialog = TVXOp_LoadingDialog::showDialog("");
        showProgress(0);
    }
    const int size = static_cast<int>(m_cacheList.size());
    // Caches and Lua steps share one scale. With 4 caches and 6 Lua steps the first call shows 1 *
    // 100 / 10 = 10 percent and the call after the last cache shows 50. The size test also keeps
    // the divisor from being zero.
    if (m_loadingDialog.get() && size > 0) showProgress((m_cacheIndex + 1) * 100 / (size + m_luaLoadingCount));
    if (m_cacheIndex < size) {
        engine::logDebug("StartScene: loading server state %d of %d", m_cacheIndex + 1, size);
        engine::WeakRef<StartScene> self(this);
        m_cacheList[m_cacheIndex]->reload([self, done] {
            if (StartScene* scene = self.get()) scene->refreshNextVarData(done);
        });
    } else if (done) {
        done();
    }
}

// Without a Lua module the chain goes straight on. With one it pauses here after "_loadingData" is
// called, and goes on when onLoadingDataDone is called from elsewhere.
void StartScene::loadScriptData()
{
    engine::logDebug("StartScene: server state loaded");
    if (getLuaModule().empty()) {
        onLoadingDataDone();
        return;
    }
    LuaCaller::callLuaFunc<int>(this, "_loadingData");
}

// Continues the scale of refreshNextVarData: with 4 caches and 6 steps, step 0 shows 50 percent
// and step 5 shows 100.
void StartScene::setLuaLoadingProgress(int step)
{
    const int size = static_cast<int>(m_cacheList.size());
    const int total = size + m_luaLoadingCount;
    // Without caches or steps there is nothing to divide by.
    if (total <= 0) return;
    showProgress((step + size + 1) * 100 / total);
}

void StartScene::onLoadingDataDone()
{
    TVXOp_LoadingDialog::closeDialog();
    m_loadingDialog = nullptr;
    // The models are initialised after the caches have been loaded, and the uid is set after that
    // so that it lands in the initialised player model.
    ModelMgr::getInstance()->init();
    player_model.setUid(m_accountUid);
    PlayerVarData* player = PlayerVarData::getInstance();
    // A header icon above 0 is taken as the sign that the player already has a role.
    if (player->headerIcon > 0) {
        gotoHome();
        return;
    }
    engine::logDebug("StartScene: no role yet, role creation");
    engine::WeakRef<StartScene> self(this);
    // Both role creators get the same completion; it leads to gotoHome and does nothing if the
    // scene has left.
    const Done completion = [self] {
        if (StartScene* scene = self.get()) scene->gotoHome();
    };
    if (roleCreator()) {
        roleCreator()(player->nickName, completion);
    } else {
        defaultRoleCreator(player->nickName, completion);
    }
}

// Decides between home and the introductory stage. Without that stage's model it goes home at
// once; otherwise it reloads the stage's record first, so that the stars tested are current.
void StartScene::gotoHome()
{
    TVXOp_SDK::uploadGameRole();
    StageModel* stage = stages_model.getStage(kIntroStageType, 1, 1);
    if (!stage) {
        engine::logDebug("StartScene: going home");
        startWatch(kGoHomeWatcher);
        return;
    }
    engine::WeakRef<StartScene> self(this);
    const std::string name = stage->getName();
    StagesVarData::getInstance()->reload(name, [self, name] {
        StartScene* scene = self.get();
        if (!scene) return;
        // Looked up again: the models may have been rebuilt meanwhile.
        StageModel* stage = stages_model.getStage(name);
        // Any stars mean the stage has been completed, so the player goes home; with none the
        // battle scene is pushed.
        if (!stage || stage->getStars() != 0) {
            engine::logDebug("StartScene: going home");
            scene->startWatch(kGoHomeWatcher);
            return;
        }
        engine::logDebug("StartScene: introductory stage %s", stage->getName().c_str());
        stages_model.setCurrStageMode(0);
        stages_model.setCurrStageModel(stage);
        InitParam transition;
        transition.parse(std::string("transition=") + kBattleTransition);
        BaseElement::pushScene(kBattleScene, {transition});
    });
}

void StartScene::exitGame()
{
    PushModel::startPush_1Day();
    PushModel::startPush_7Day();
    CDevInfo::onAppExit();
    // Comes last, since the calls above still need the running application.
    engine::Director::getInstance()->end();
}
