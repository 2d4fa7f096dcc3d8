#include "System/GameSetup.h"

#include <climits>
#include <string>

#include "Base/App/AppDelegate.h"
#include "Base/App/AppDelegateFactory.h"
#include "Base/App/AppHooks.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Element/BaseElement.h"
#include "Base/Element/Actions/ElementWaitActions.h"
#include "Base/Element/Actions/TouchFollowActions.h"
#include "Base/Data/ScriptSources.h"
#include "Base/Data/Lua/ElementPackage.h"
#include "Base/Data/Param.h"
#include "System/Script/ElementBindings.h"
#include "System/Script/ElementManual.h"
#include "System/Script/EngineBindings.h"
#include "Base/App/Network/NetSideLists.h"
#include "System/Battle/Stage.h"
#include "System/Battle/StageScene.h"
#include "System/Battle/World.h"
#include "System/Model/EnemiesModel.h"
#include "System/Model/EnemyModel.h"
#include "System/Model/ItemModel.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlanesVarData.h"
#include "System/Model/PushModel.h"
#include "System/Model/RedDotModel.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"
#include "System/Operation/CDevInfo.h"
#include "System/Operation/TVXOp_ResourceApi.h"
#include "System/Operation/TVXOp_SDK.h"
#include "System/Operation/TVXOp_Utils.h"
#include "System/UI/GuideCenter.h"
#include "System/UI/ScreenSetup.h"

namespace {

const char* const kDepotFullText = "已满，请及时清理仓库！";

void installScriptSources()
{
    ScriptSources& s = ScriptSources::get();
    s.skillParam = [](const std::string& skill, int type) { return planes_model.getSkillParam(skill, type); };
    s.planeTotalForce = [](const std::string& name, int& force) {
        PlaneModel* plane = planes_model.getPlane(name);
        if (!plane) return false;
        force = plane->getTotalForce();
        return true;
    };
    s.sprintWaves = [] { return stages_model.sprintWaves; };
    s.enemyStageCName = [](const std::string& name, std::string& cname) {
        EnemyModel* enemy = enemies_model.getEnemy(name);
        if (!enemy) return false;
        cname = enemy->getInStageCName();
        return true;
    };
}

void installSideLists()
{
    NetSideLists& lists = NetSideLists::get();
    lists.itemCount = [](const std::string& name, int count) {
        ItemsVarData* items = ItemsVarData::getInstance();
        int& change = items->itemChanges[name];
        ItemVarData& item = items->getItem(name);
        // Computed in 64 bits and saturated: extreme counts from the server
        // would overflow an int difference.
        const long long diff = static_cast<long long>(count) - static_cast<long long>(item.value);
        change = diff > INT_MAX ? INT_MAX : diff < INT_MIN ? INT_MIN : static_cast<int>(diff);
        item = count;
    };
    lists.redDot = [](const std::string& name, bool display) { RedDotModel::setRedDot(name, display); };
    lists.push = [](const std::string& name, int showTime) { PushModel::setPush(name, showTime); };
    lists.resetItemChanges = [] {
        ItemsVarData* items = ItemsVarData::getInstance();
        items->itemChanges.clear();
        items->itemsChanged = false;
    };
    lists.replySucceeded = [] {
        ItemsVarData* items = ItemsVarData::getInstance();
        if (!items->itemChanges.empty()) items->itemsChanged = true;
        // An item whose count did not move although the reply listed it: its
        // depot is full ("tili", the stamina, has no depot).
        for (const auto& entry : items->itemChanges) {
            if (entry.second == 0 && entry.first != "tili")
                return ItemModel::displayNameOf(entry.first) + kDepotFullText;
        }
        return std::string();
    };
}

// A stage pass reports the sortie plane's skill experience, level and experience.
void installPlaneResultWriter()
{
    StagesVarData::setPlaneResultWriter([](const std::string& plane, int skillExp, int level, int exp) {
        PlaneVarData& record = PlanesVarData::getInstance()->getPlane(plane);
        record.skillExp = skillExp;
        record.level = level;
        record.exp = exp;
    });
}

// "{poison:N}" reads the attack rate of the element that runs the script.
void installAttackRateReader()
{
    Param::setAttackRateReader([](const BaseElement* element) { return element->getAttackRate(); });
}

void installAppHooks()
{
    AppHooks& hooks = AppHooks::get();
    hooks.resourceDir = [] { return TVXOp_SDK::getResourceDir(); };
    hooks.showPush = [](const std::string& id, const std::string& title, const std::string& message, int time) {
        TVXOp_SDK::showPush(id, title, message, time);
    };
    hooks.channel = [] { return CDevInfo::getChannel(); };
    hooks.enteredBackground = [] {
        PushModel::startPush_1Day();
        PushModel::startPush_7Day();
    };
    hooks.replaceScene = [](const std::string& name) { BaseElement::replaceScene(name); };
}

} // namespace

namespace GameSetup {

void installSeams()
{
    installScriptSources();
    installSideLists();
    installPlaneResultWriter();
    installAttackRateReader();
    installAppHooks();
    GameData::setRestrainMapSink(&BaseElement::setPropMaskAttackRateMap);
    World::installElementHooks();
    installStageWaves();
    installTouchGuide();
    // The "Element" script package: generated classes and hand-written functions.
    setElementPackageParts(openGeneratedScriptPackages, registerElementManualFunctions);
}

void installStageWaves()
{
    CCDelayWaves::setStageWavesSource([](BaseElement* element) -> const int* {
        World* world = element->getWorld();
        auto* stage = world ? dynamic_cast<Stage*>(world->getLastStage()) : nullptr;
        return stage ? stage->getWavesValue() : nullptr;
    });
}

void installTouchGuide()
{
    using Phase = CCSyncPosWithTouch::TouchPhase;
    CCSyncPosWithTouch::setGuideFilter([](Phase phase, const engine::Vec2& point) {
        GuideCenter* guide = GuideCenter::getInstance();
        switch (phase) {
        case Phase::BEGAN: return guide->onTouchBegan(point);
        case Phase::MOVED: return guide->onTouchMoved(point);
        case Phase::ENDED: return guide->onTouchEnded(point);
        }
        return false;
    });
}

void install()
{
    installSeams();
    // The screens' seams: scripts' screen type, tips and the waiting tip as
    // elements, the screen services. Apart from installSeams, so tests that
    // record the network's tips keep their recorders.
    ScreenSetup::install();
    // The battle screen hands over to the result screen once its end is shown.
    StageScene::setResultScreenHook([](StageScene*) { BaseElement::replaceScene("stageResult/stageResult"); });
    registerElementClasses();
    // Downloaded files live under substituted names below the SDK's folder;
    // the file utilities find them under their plain names from the start,
    // once an update pack that a kill cut short is finished or thrown away.
    TVXOp_ResourceApi::finishInterruptedUpdate();
    TVXOp_Utils::installFileLookup(TVXOp_SDK::getResourceDir());
}

} // namespace GameSetup

engine::Application* createApplicationDelegate()
{
    GameSetup::install();
    return new AppDelegate();
}
