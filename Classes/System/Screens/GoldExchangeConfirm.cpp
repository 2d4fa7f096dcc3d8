/*
 * Asks the player to confirm a purchase and runs a stored callback on agreement. The static entry
 * builds the dialog on the running world and hands it the price, gold and callback; the numbers
 * are drawn at once. A later click on the confirm button leads to the callback.
 */
#include "System/Screens/GoldExchangeConfirm.h"

#include "System/Battle/World.h"
#include "System/Screens/FeatureHelpers.h"
#include "System/UI/MaterialIcon.h"
#include "engine/platform/Log.h"

namespace {

const char* const kDialog = "uic/goldExchangeConfirm";

} // namespace

GoldExchangeConfirm* GoldExchangeConfirm::showDialog(int tenPrice, int tenGold, const Callback& onConfirm)
{
    World* world = World::getFromRunningScene();
    if (!world) return nullptr;
    BaseElement* element = world->createElement(kDialog, "this");
    auto* dialog = dynamic_cast<GoldExchangeConfirm*>(element);
    if (!dialog) {
        // Nobody could confirm through it: it does not stay on screen.
        if (element) {
            engine::logError("%s is not a GoldExchangeConfirm", kDialog);
            element->removeFromParentAndCleanup(true);
        }
        return nullptr;
    }
    const engine::Size& size = world->getContentSize();
    dialog->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    dialog->setParam(tenPrice, tenGold, onConfirm);
    return dialog;
}

BaseElement* GoldExchangeConfirm::createPicture(UIElement* owner, const char* holder, const char* item)
{
    return feature::plainIcon(owner, owner->findWidgetByName(holder), item);
}

void GoldExchangeConfirm::setParam(int tenPrice, int tenGold, const Callback& onConfirm)
{
    m_tenPrice = tenPrice;
    m_tenGold = tenGold;
    m_onConfirm = onConfirm;
    show();
}

void GoldExchangeConfirm::show()
{
    if (!m_iconsMade) {
        // updateUi() runs this method again, so the flag prevents a second pair of icons. It is
        // set before the attempt, so a missing placeholder is not retried.
        m_iconsMade = true;
        m_goldIcon = createPicture(this, "panel_gold_icon_small", "gold");
        m_diamondIcon = createPicture(this, "panel_diamond_icon", "diamond");
    }
    setWidgetNumber(findWidgetByName("text_diamond_paid"), m_tenPrice);
    setWidgetNumber(findWidgetByName("text_gold_got"), m_tenGold);
}

void GoldExchangeConfirm::onClicked(const std::string& widgetName)
{
    if (widgetName != "btn_ok") return;
    closeDialog("panel_middle");
    if (!m_onConfirm) return;
    // The local copy and the retain() keep the function and the dialog alive while the callback
    // runs, even if it sets new parameters here or drops the last other reference to the dialog.
    const Callback callback = m_onConfirm;
    retain();
    callback();
    release();
}
