#include "System/UI/ScreenSetup.h"

#include "Base/App/ThreadMgr.h"
#include "Base/Element/UIElement.h"
#include "Base/App/Network/NetTips.h"
#include "Base/Element/LuaCallerElement.h"
#include "System/Battle/StageResultElement.h"
#include "System/UI/PlaneSelectElement.h"
#include "System/UI/StatusBarElement.h"

namespace ScreenSetup {

void install()
{
    installScriptType();
    installTips();
    installScreenServices();
}

void installScriptType()
{
    LuaCaller::setScriptTypeHook([](BaseElement* element) {
        return dynamic_cast<UIElement*>(element) ? std::string("UIElement") : std::string();
    });
}

void installTips()
{
    NetTips::get().sendTip = [](const std::string& text) { UIElement::sendTip(text); };
    ThreadMgr::setWaitingTipHandlers([](const std::string& text) { UIElement::showWaitingTip(text); },
                                     [] { UIElement::removeWaitingTip(); });
}

void installScreenServices()
{
    installConfirmations();
    installCostChecks();
    // The stamina check's OK buys stamina as the status bar does.
    setBuyTili(&StatusBarElement::buyTili);
    installHangar();
}

void installHangar()
{
    // The battle result's "up_plane" opens the pushed hangar on its plane.
    StageResultElement::onward().setPlane = [](BaseElement* pushed, const std::string& plane) {
        if (auto* hangar = dynamic_cast<PlaneSelectElement*>(pushed)) hangar->setPlane(plane);
    };
}

} // namespace ScreenSetup
