#pragma once
// The screen layer's start-up: fills the seams through which lower layers
// reach screens (GameSetup::installSeams calls it).

#include <functional>

namespace ScreenSetup {

// Every seam below, in one call.
void install();
// Screen elements go to the scripts as "UIElement" when the scripts do not
// know their own class type.
void installScriptType();
// The network layer's tips and waiting tip show as tip elements.
void installTips();
// The screen element's class operations of higher layers (confirmations,
// cost checks, rewards, purchase, item sources).
void installScreenServices();
// Parts of installScreenServices: the confirmation and item-source dialogs,
// and the cost checks, rewards and purchase.
void installConfirmations();
void installCostChecks();
// The hangar as the screens that open it reach it (the battle result).
void installHangar();
// The stamina purchase the stamina check's OK starts (the status bar's).
void setBuyTili(const std::function<void()>& action);

} // namespace ScreenSetup
