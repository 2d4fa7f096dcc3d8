/*
 * Maps class type names to native class names and constructors through one table, built on first
 * use from kClassTypes. Every entry starts without a constructor; registerClass fills the slot and
 * constructorFor reads it. No call here adds a type later, so a new one has to be listed in
 * kClassTypes before it can be registered.
 */
#include "Base/Element/ElementFactory.h"

#include "Base/Data/BulletData.h"
#include "Base/Data/ElementData.h"
#include "Base/Data/ElementKindsData.h"

#include <unordered_map>

namespace {

// Element data must match these spellings exactly, including the capital L in "PlaneDemoELement".
// The order is the one classTypes returns.
const char* const kClassTypes[] = {
    "Bullet",
    "BaseElement",
    "EnemyPlane",
    "LaserBullet",
    "FlameBullet",
    "PlayerPlane",
    "Stage",
    "World",
    "BossPlane",
    "BossWarning",
    "CountDownElement",
    "DurationContactElement",
    "ProgressElement",
    "RichTextElement",
    "TextInputElement",
    "RenderElement",
    "ExploreScene",
    "PlaneChooseDialog",
    "ResourceIcon",
    "UIElement",
    "ButtonElement",
    "GridElement",
    "StatusBarElement",
    "BottomBarElement",
    "StarLevelElement",
    "PlaneDemoELement",
    "MainMenuElement",
    "DepotScene",
    "DepotSellDialog",
    "StoreScene",
    "StoreBuyConfirmDialog",
    "StageSelectElement",
    "StageSlot",
    "SettingsElement",
    "StageScene",
    "BossSelectElement",
    "UnderGroundMenu",
    "UnderGroundSelect",
    "StageInfoElement",
    "SweepResultItemElement",
    "SweepResultElement",
    "ConfirmDialog",
    "InfoTipElement",
    "LoadingStageElement",
    "StageResultElement",
    "SpeedDialog",
    "ResourceState",
    "PlaneSelect",
    "PlaneSelectListItemElement",
    "PlaneRefineElement",
    "PlaneActiveSkillElement",
    "PlanePassiveSkillElement",
    "PlaneUpListElement",
    "PlaneLevelUp",
    "SourceStoneElement",
    "PlaneListItemForUp",
    "PlaneBreakUp",
    "SkillIconElement",
    "EquipIconElement",
    "EnemyIconElement",
    "PlaneEquipElement",
    "MaterialIcon",
    "TaskScene",
    "ActivityScene",
    "RewardDialog",
    "SignInScene",
    "ShortCircuit",
    "GoldExchangeElement",
    "GoldExchangeConfirm",
    "PlaneListElement",
    "PlaneListItemForRefine",
    "PlaneSelectForAttackElement",
    "PlaneListItemForAttack",
    "EndlessMode",
    "EndlessRank",
    "EndlessHelp",
    "EndlessLeague",
    "EndlessHonorStore",
    "EndlessDailyReward",
    "EndlessSelectProps",
    "EndlessRankUpDialog",
    "EndlessRankElement",
    "ItemSourceElement",
    "PlaneSelectListElement",
    "BossModeMenu",
    "ItemCompoundElement",
    "PlayerLevelUp",
    "TVXOp_LoginDialog",
    "TVXOp_LoadingDialog",
    "TVXOp_NoticeDialog",
    "TVXOp_SelectServerDialog",
    "TVXOp_StartGameDialog",
    "StartScene",
    "VipInfoElement",
    "VipScene",
    "ChargeElement",
    "ChargeDialog",
    "ChargeScene",
    "MailBoxScene",
    "MailBoxDetail",
    "TabListElement",
    "RoleIcon",
    "CreateRoleDialog",
    "PlayerInfo",
    "HelpDialog",
    "RedDotElement",
    "LotteryDrawScene",
    "LotteryDrawCube",
    "LotteryDrawBuy",
    "MineScene",
    "MineItemUI",
    "MineInfoDialog",
    "MineBuildDialog",
    "MineAccelerateDialog",
    "DepotSaleConfirm",
    "ExchangeDialog",
};

// ctor stays null until registerClass sets it; className is known from the start.
struct ClassEntry {
    std::string className;
    ElementFactory::Constructor ctor = nullptr;
};

// A static inside a function is built on the first call, so the table is ready even for code that
// runs during start-up of other static objects.
std::unordered_map<std::string, ClassEntry>& registry()
{
    static std::unordered_map<std::string, ClassEntry> table = [] {
        std::unordered_map<std::string, ClassEntry> t;
        for (const char* type : kClassTypes) t[type].className = type;
        // Both keys must stay in kClassTypes: operator[] would insert a missing one, and the table
        // would then hold a type that classTypes does not list.
        t["PlayerInfo"].className = "PlayerInfoDialog";
        t["PlaneSelect"].className = "PlaneSelectElement";
        return t;
    }();
    return table;
}

} // namespace

ElementData* ElementFactory::newElementData(const std::string& classType)
{
    return ElementData::newElementData(classType);
}

// Registering a type again replaces its constructor. The write takes no lock, so registration has
// to finish before other threads look constructors up.
bool ElementFactory::registerClass(const std::string& classType, Constructor ctor)
{
    auto it = registry().find(classType);
    if (it == registry().end()) return false;
    it->second.ctor = ctor;
    return true;
}

ElementFactory::Constructor ElementFactory::constructorFor(const std::string& classType)
{
    // Bullets come by the thousand with one type: the last type's entry is
    // kept (entries are never removed, and its constructor is read afresh).
    thread_local std::string lastType;
    // Null until the first hit on this thread. The pointer stays valid because an unordered_map
    // does not move its elements, even when it rehashes.
    thread_local const ClassEntry* lastEntry = nullptr;
    if (lastEntry && classType == lastType) return lastEntry->ctor;
    auto it = registry().find(classType);
    // An unknown type returns before the cache is touched: after "Bullet", "Foo", "Bullet", the
    // third call is still answered from the kept entry.
    if (it == registry().end()) return nullptr;
    lastType = classType;
    lastEntry = &it->second;
    // May be null for a listed type nobody registered, the same answer as for an unknown type;
    // isRegisteredClassType tells the two apart.
    return it->second.ctor;
}

// Answers from the table alone, so a listed type gives its class name even while its constructor
// slot is empty.
std::string ElementFactory::classNameFor(const std::string& classType)
{
    auto it = registry().find(classType);
    return it == registry().end() ? std::string("BaseElement") : it->second.className;
}

// True for every listed type, whether or not a constructor has been set.
bool ElementFactory::isRegisteredClassType(const std::string& classType)
{
    return registry().count(classType) != 0;
}

const std::vector<std::string>& ElementFactory::classTypes()
{
    // Copied once, so the returned reference stays valid. It holds class types, not native names:
    // "PlayerInfo", not "PlayerInfoDialog".
    static const std::vector<std::string> types(std::begin(kClassTypes), std::end(kClassTypes));
    return types;
}
