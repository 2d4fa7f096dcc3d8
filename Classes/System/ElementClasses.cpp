// The one list of element class registrations, run at start-up
// (GameSetup::install) and by the tests that build elements. Each class adds
// its line here when it is built; a class type without a line builds a plain
// BaseElement. Keep the lines in the order of the factory's table.
#include "System/GameSetup.h"

#include "Base/Element/BaseElement.h"
#include "Base/Element/ElementFactory.h"
#include "Base/Element/Kinds/ButtonElement.h"
#include "Base/Element/Kinds/CountDownElement.h"
#include "Base/Element/Kinds/DurationContactElement.h"
#include "Base/Element/Kinds/GridElement.h"
#include "Base/Element/Kinds/ProgressElement.h"
#include "Base/Element/Kinds/RenderElement.h"
#include "Base/Element/Kinds/RichTextElement.h"
#include "Base/Element/Kinds/TextInputElement.h"
#include "Base/Element/UIElement.h"
#include "System/Battle/BossPlane.h"
#include "System/Battle/Bullets.h"
#include "System/Battle/EnemyPlane.h"
#include "System/Battle/PlayerPlane.h"
#include "System/Battle/Stage.h"
#include "System/Battle/StageResultElement.h"
#include "System/Battle/StageScene.h"
#include "System/Battle/World.h"
#include "System/Operation/TVXOp_LoadingDialog.h"
#include "System/Operation/TVXOp_LoginDialog.h"
#include "System/Operation/TVXOp_NoticeDialog.h"
#include "System/Operation/TVXOp_SelectServerDialog.h"
#include "System/Operation/TVXOp_StartGameDialog.h"
#include "System/Screens/ChargeDialog.h"
#include "System/Screens/ChargeElement.h"
#include "System/Screens/EndlessDailyReward.h"
#include "System/Screens/EndlessHonorStore.h"
#include "System/Screens/EndlessLeague.h"
#include "System/Screens/EndlessMode.h"
#include "System/Screens/EndlessRankElement.h"
#include "System/Screens/EndlessSelectProps.h"
#include "System/Screens/ExploreScene.h"
#include "System/Screens/GoldExchangeConfirm.h"
#include "System/Screens/GoldExchangeElement.h"
#include "System/Screens/MineAccelerateDialog.h"
#include "System/Screens/MineBuildDialog.h"
#include "System/Screens/MineInfoDialog.h"
#include "System/Screens/MineItemUI.h"
#include "System/Screens/MineScene.h"
#include "System/Screens/PlaneChooseDialog.h"
#include "System/Screens/ResourceIcon.h"
#include "System/Screens/ResourceState.h"
#include "System/Screens/SpeedDialog.h"
#include "System/Screens/VipInfoElement.h"
#include "System/Screens/VipScene.h"
#include "System/UI/BottomBarElement.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/CreateRoleDialog.h"
#include "System/UI/EnemyIconElement.h"
#include "System/UI/EquipIconElement.h"
#include "System/UI/ExchangeDialog.h"
#include "System/UI/HelpDialog.h"
#include "System/UI/InfoTipElement.h"
#include "System/UI/LoadingStageElement.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/PlayerInfoDialog.h"
#include "System/UI/PlayerLevelUp.h"
#include "System/UI/RedDotElement.h"
#include "System/UI/RewardDialog.h"
#include "System/UI/RoleIcon.h"
#include "System/UI/SettingsElement.h"
#include "System/UI/SkillIconElement.h"
#include "System/UI/StarLevelElement.h"
#include "System/UI/StartScene.h"
#include "System/UI/StatusBarElement.h"
#include "System/UI/TabListElement.h"

namespace {

// The constructor the factory stores for class T.
template <class T>
BaseElement* construct()
{
    // Instantiated once per registered class. T needs a complete type, an accessible default
    // constructor and a conversion to BaseElement, so an abstract class or a mere forward
    // declaration fails to compile here.
    return new T();
}

} // namespace

// GameSetup::install runs this after the seams and the screen services are set, and before the
// application delegate is created. No element is built here: each line only hands over a name and
// the address of a constructor function. Taking that address is also what makes the linker keep
// the class's object file when it sits in a static library.
void GameSetup::registerElementClasses()
{
    // The key is a plain string that the compiler can't compare with the template argument. A
    // misspelt key still builds, and the intended class type then falls back to a plain
    // BaseElement. Renaming a C++ class leaves its key unchanged unless the string is edited too.
    ElementFactory::registerClass("Bullet", &construct<Bullet>);
    // Registers the fallback type under its own name as well, so asking for it explicitly is a
    // listed case and not a missing one.
    ElementFactory::registerClass("BaseElement", &construct<BaseElement>);
    ElementFactory::registerClass("EnemyPlane", &construct<EnemyPlane>);
    // This class and FlameBullet have no header of their own in the include list. They arrive
    // through a header with another name, so an include that seems unused may still be needed.
    ElementFactory::registerClass("LaserBullet", &construct<LaserBullet>);
    ElementFactory::registerClass("FlameBullet", &construct<FlameBullet>);
    ElementFactory::registerClass("PlayerPlane", &construct<PlayerPlane>);
    // installStageWaves casts the world's last stage to Stage. Without this line a "Stage" would
    // be built as a plain BaseElement, the cast would give null and the wave source would return
    // no counter.
    ElementFactory::registerClass("Stage", &construct<Stage>);
    // World::hitTest recognises a nested world by its C++ type and never makes it a touch target.
    // That check depends on the name building a real World here and not the fallback.
    ElementFactory::registerClass("World", &construct<World>);
    ElementFactory::registerClass("BossPlane", &construct<BossPlane>);
    // Also declared in a header that carries another class's name.
    ElementFactory::registerClass("BossWarning", &construct<BossWarning>);
    ElementFactory::registerClass("CountDownElement", &construct<CountDownElement>);
    ElementFactory::registerClass("DurationContactElement", &construct<DurationContactElement>);
    ElementFactory::registerClass("ProgressElement", &construct<ProgressElement>);
    ElementFactory::registerClass("RichTextElement", &construct<RichTextElement>);
    ElementFactory::registerClass("TextInputElement", &construct<TextInputElement>);
    ElementFactory::registerClass("RenderElement", &construct<RenderElement>);
    ElementFactory::registerClass("ExploreScene", &construct<ExploreScene>);
    ElementFactory::registerClass("PlaneChooseDialog", &construct<PlaneChooseDialog>);
    ElementFactory::registerClass("ResourceIcon", &construct<ResourceIcon>);
    // Classes may be listed after others that derive from them or use them, because nothing is
    // constructed while the list runs.
    ElementFactory::registerClass("UIElement", &construct<UIElement>);
    ElementFactory::registerClass("ButtonElement", &construct<ButtonElement>);
    ElementFactory::registerClass("GridElement", &construct<GridElement>);
    ElementFactory::registerClass("StatusBarElement", &construct<StatusBarElement>);
    ElementFactory::registerClass("BottomBarElement", &construct<BottomBarElement>);
    ElementFactory::registerClass("StarLevelElement", &construct<StarLevelElement>);
    ElementFactory::registerClass("SettingsElement", &construct<SettingsElement>);
    // install sets the result screen hook on this class before it reaches this list, so the hook
    // is in place before any StageScene can be built by name.
    ElementFactory::registerClass("StageScene", &construct<StageScene>);
    ElementFactory::registerClass("ConfirmDialog", &construct<ConfirmDialog>);
    ElementFactory::registerClass("InfoTipElement", &construct<InfoTipElement>);
    ElementFactory::registerClass("LoadingStageElement", &construct<LoadingStageElement>);
    // The hook on StageScene opens "stageResult/stageResult", which is a scene name for
    // replaceScene and not a key of this table. Changing one does not change the other.
    ElementFactory::registerClass("StageResultElement", &construct<StageResultElement>);
    ElementFactory::registerClass("SpeedDialog", &construct<SpeedDialog>);
    ElementFactory::registerClass("ResourceState", &construct<ResourceState>);
    ElementFactory::registerClass("SkillIconElement", &construct<SkillIconElement>);
    ElementFactory::registerClass("EquipIconElement", &construct<EquipIconElement>);
    ElementFactory::registerClass("EnemyIconElement", &construct<EnemyIconElement>);
    ElementFactory::registerClass("MaterialIcon", &construct<MaterialIcon>);
    ElementFactory::registerClass("RewardDialog", &construct<RewardDialog>);
    // No included header is named after this class, so look for its declaration by class name and
    // not by file name.
    ElementFactory::registerClass("ShortCircuit", &construct<ShortCircuit>);
    ElementFactory::registerClass("GoldExchangeElement", &construct<GoldExchangeElement>);
    ElementFactory::registerClass("GoldExchangeConfirm", &construct<GoldExchangeConfirm>);
    ElementFactory::registerClass("EndlessMode", &construct<EndlessMode>);
    // EndlessRank, EndlessHelp and EndlessRankUpDialog have no header of their own name above,
    // unlike the other Endless classes. EndlessRank and EndlessRankElement are separate types with
    // separate keys, so take care not to swap them.
    ElementFactory::registerClass("EndlessRank", &construct<EndlessRank>);
    ElementFactory::registerClass("EndlessHelp", &construct<EndlessHelp>);
    ElementFactory::registerClass("EndlessLeague", &construct<EndlessLeague>);
    ElementFactory::registerClass("EndlessHonorStore", &construct<EndlessHonorStore>);
    ElementFactory::registerClass("EndlessDailyReward", &construct<EndlessDailyReward>);
    ElementFactory::registerClass("EndlessSelectProps", &construct<EndlessSelectProps>);
    ElementFactory::registerClass("EndlessRankUpDialog", &construct<EndlessRankUpDialog>);
    ElementFactory::registerClass("EndlessRankElement", &construct<EndlessRankElement>);
    ElementFactory::registerClass("PlayerLevelUp", &construct<PlayerLevelUp>);
    // The prefix is part of the key for these five dialogs. A lookup without it would not match.
    ElementFactory::registerClass("TVXOp_LoginDialog", &construct<TVXOp_LoginDialog>);
    ElementFactory::registerClass("TVXOp_LoadingDialog", &construct<TVXOp_LoadingDialog>);
    ElementFactory::registerClass("TVXOp_NoticeDialog", &construct<TVXOp_NoticeDialog>);
    ElementFactory::registerClass("TVXOp_SelectServerDialog", &construct<TVXOp_SelectServerDialog>);
    ElementFactory::registerClass("TVXOp_StartGameDialog", &construct<TVXOp_StartGameDialog>);
    ElementFactory::registerClass("StartScene", &construct<StartScene>);
    ElementFactory::registerClass("VipInfoElement", &construct<VipInfoElement>);
    ElementFactory::registerClass("VipScene", &construct<VipScene>);
    ElementFactory::registerClass("ChargeElement", &construct<ChargeElement>);
    ElementFactory::registerClass("ChargeDialog", &construct<ChargeDialog>);
    // Unlike ChargeElement and ChargeDialog, this class has no header of its own name in the list.
    ElementFactory::registerClass("ChargeScene", &construct<ChargeScene>);
    ElementFactory::registerClass("TabListElement", &construct<TabListElement>);
    ElementFactory::registerClass("RoleIcon", &construct<RoleIcon>);
    ElementFactory::registerClass("CreateRoleDialog", &construct<CreateRoleDialog>);
    // The one line whose key differs from its class: the name is "PlayerInfo", the type
    // PlayerInfoDialog. Making the two match by editing the string would leave anything that asks
    // for "PlayerInfo" with a plain BaseElement.
    ElementFactory::registerClass("PlayerInfo", &construct<PlayerInfoDialog>);
    ElementFactory::registerClass("HelpDialog", &construct<HelpDialog>);
    ElementFactory::registerClass("RedDotElement", &construct<RedDotElement>);
    ElementFactory::registerClass("MineScene", &construct<MineScene>);
    ElementFactory::registerClass("MineItemUI", &construct<MineItemUI>);
    ElementFactory::registerClass("MineInfoDialog", &construct<MineInfoDialog>);
    ElementFactory::registerClass("MineBuildDialog", &construct<MineBuildDialog>);
    ElementFactory::registerClass("MineAccelerateDialog", &construct<MineAccelerateDialog>);
    // A further class needs both its header above and a line in this list. With the line but no
    // declaration the build fails, while a forgotten line shows up only at run time, as an element
    // without its own behaviour.
    ElementFactory::registerClass("ExchangeDialog", &construct<ExchangeDialog>);
}
