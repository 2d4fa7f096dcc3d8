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
#include "System/Battle/PlayerPlane.h"
#include "System/Battle/World.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/CreateRoleDialog.h"
#include "System/UI/ExchangeDialog.h"
#include "System/UI/HelpDialog.h"
#include "System/UI/LoadingStageElement.h"
#include "System/UI/PlayerInfoDialog.h"
#include "System/UI/PlayerLevelUp.h"
#include "System/UI/RewardDialog.h"
#include "System/UI/RoleIcon.h"
#include "System/UI/SettingsElement.h"

namespace {

// The constructor the factory stores for class T.
template <class T>
BaseElement* construct()
{
    return new T();
}

} // namespace

void GameSetup::registerElementClasses()
{
    ElementFactory::registerClass("BaseElement", &construct<BaseElement>);
    ElementFactory::registerClass("PlayerPlane", &construct<PlayerPlane>);
    ElementFactory::registerClass("World", &construct<World>);
    ElementFactory::registerClass("CountDownElement", &construct<CountDownElement>);
    ElementFactory::registerClass("DurationContactElement", &construct<DurationContactElement>);
    ElementFactory::registerClass("ProgressElement", &construct<ProgressElement>);
    ElementFactory::registerClass("RichTextElement", &construct<RichTextElement>);
    ElementFactory::registerClass("TextInputElement", &construct<TextInputElement>);
    ElementFactory::registerClass("RenderElement", &construct<RenderElement>);
    ElementFactory::registerClass("UIElement", &construct<UIElement>);
    ElementFactory::registerClass("ButtonElement", &construct<ButtonElement>);
    ElementFactory::registerClass("GridElement", &construct<GridElement>);
    ElementFactory::registerClass("SettingsElement", &construct<SettingsElement>);
    ElementFactory::registerClass("ConfirmDialog", &construct<ConfirmDialog>);
    ElementFactory::registerClass("LoadingStageElement", &construct<LoadingStageElement>);
    ElementFactory::registerClass("RewardDialog", &construct<RewardDialog>);
    ElementFactory::registerClass("PlayerLevelUp", &construct<PlayerLevelUp>);
    ElementFactory::registerClass("RoleIcon", &construct<RoleIcon>);
    ElementFactory::registerClass("CreateRoleDialog", &construct<CreateRoleDialog>);
    ElementFactory::registerClass("PlayerInfo", &construct<PlayerInfoDialog>);
    ElementFactory::registerClass("HelpDialog", &construct<HelpDialog>);
    ElementFactory::registerClass("ExchangeDialog", &construct<ExchangeDialog>);
}
