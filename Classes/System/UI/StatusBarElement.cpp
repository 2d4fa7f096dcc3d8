/*
 * Shows gold, diamonds and stamina through bindings made in setModel, with separate bindings that
 * pulse the pictures. initElement binds and refreshes once, then leaves the help button to a
 * scheduled showHelpBtn, which looks up the owner's name in the help table and may move the button
 * into a layer two levels up. From then on the bar holds a reference to both button and layer,
 * which dropMovedHelp or the destructor gives back. Clicks either start the stamina purchase or go
 * on to the owner.
 */
#include "System/UI/StatusBarElement.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/App/Util.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/PlayerVarData.h"
#include "System/UI/OwnerClicks.h"
#include "System/UI/UIField.h"
#include "engine/actions/ActionInterval.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayer.h"

namespace {

using engine::ui::LoadingBar;
using engine::ui::Text;

const int kGroup = -1;
// The stamina one purchase gives, as the question states it.
const int kTiliPerPurchase = 120;

void pulse(UIElement* bar, const char* widgetName)
{
    StatusBarElement::applyChangeEffect(bar->findWidgetByName(widgetName));
}

} // namespace

void StatusBarElement::applyChangeEffect(engine::Node* node)
{
    if (!node) return;
    // Values can change faster than a pulse lasts. ScaleTo aims at absolute scales, so a pulse cut
    // short at 1.2 is followed by one that again peaks at 1.3 and ends at 1.0, and the node
    // doesn't grow with each change.
    node->stopAllActions();
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.3f), engine::ScaleTo::create(0.1f, 1.0f)));
}

std::string StatusBarElement::buyTiliText(int price, int bought, int left)
{
    // The purchase number is the one about to be made, while left is printed as passed. With
    // bought 2 and left 3 the text speaks of purchase 3 with 3 remaining, this one included.
    return Util::createString("是否花费%d钻石购买%d点能量？(第%d次,剩余%d次)", price, kTiliPerPurchase, bought + 1,
                              left);
}

BaseElement* StatusBarElement::createTiliTip(BaseElement* holder)
{
    BaseElement* tip = holder->createElement("uic/info_tip_tili", "world");
    if (auto* screen = dynamic_cast<UIElement*>(tip)) {
        // Binding alone may leave the fields unfilled until the next notification, so the tip is
        // refreshed at once.
        screen->setModel(&player_model);
        screen->updateUi();
    }
    return tip;
}

void StatusBarElement::buyTili()
{
    PlayerVarData* player = PlayerVarData::getInstance();
    const int left = player->powerBuytimes;
    if (left <= 0) {
        sendTip("今日购买次数已用完");
        return;
    }
    // The price is read once and captured, so the diamond check uses the amount the player agreed
    // to even if the stored price changes while the question is open.
    const int price = player->buyPowerDiamond;
    confirmAuto(
        buyTiliText(price, player->powerBoughtTimes, left),
        [price] {
            if (!diamondCostCheck(price)) return;
            PlayerVarData::getInstance()->buyTiliPoints(nullptr);
        },
        nullptr);
}

void StatusBarElement::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    setModel(&items_model);
    updateUi();
    m_initialised = true;
    if (engine::ui::Widget* help = findWidgetByName("btn_help")) help->setEnabled(false);
    setInfoTipTrigerWidget("Panel_tili", [this]() { return createTiliTip(this); });
    // The help check reads the owner and two levels of parents, so it is left to the scheduler and
    // not run inside initElement. Until then the button stays disabled.
    scheduleOnce([this](float dt) { showHelpBtn(dt); }, 0.0f, "StatusBarElement::showHelpBtn");
}

// The argument only goes to the base class. The bindings themselves take their values from the
// global items_model and player_model, whatever model is passed.
void StatusBarElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    ItemModel* gold = items_model.getItem("gold");
    ItemModel* diamond = items_model.getItem("diamond");
    addUIField(new UIField<Text, int, FieldPropData>(this, "gold_num", gold->count), kGroup);
    addUIField(new UIField<Text, int, FieldPropData>(this, "diamond_num", diamond->count), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "tili_num", player_model.tili_status), kGroup);
    addUIField(new UIField<LoadingBar, int, FieldPropData>(this, "ProgressBar_tili", player_model.tili_percent),
               kGroup);
    // The last argument, false, keeps the pulses off the refresh list: updateUi() fills the texts
    // without moving anything, and only a notification of the value makes the picture pulse.
    addUIField(new UIFieldModel<int>(
                   this, gold->count, [this] { pulse(this, "Image_gold"); }, false),
               kGroup);
    addUIField(new UIFieldModel<int>(
                   this, diamond->count, [this] { pulse(this, "Image_diamond"); }, false),
               kGroup);
    addUIField(new UIFieldModel<std::string>(
                   this, player_model.tili_status,
                   [this] {
                       pulse(this, "Image_tili");
                       pulse(this, "tili_num");
                   },
                   false),
               kGroup);
}

void StatusBarElement::onApplyInitParam(const std::string& name, int op, const Param& value)
{
    if (name == "gold") {
        // The setting is kept as well as applied, because setTouchEnable combines it with its own
        // argument. After "gold" with 0, a later setTouchEnable(true) still leaves "addgold"
        // untouchable.
        m_goldButtonEnabled = value.intValue > 0;
        if (engine::ui::Widget* button = findWidgetByName("addgold")) button->setTouchEnabled(m_goldButtonEnabled);
    } else if (name == "diamond") {
        m_diamondButtonEnabled = value.intValue > 0;
        if (engine::ui::Widget* button = findWidgetByName("adddiamond"))
            button->setTouchEnabled(m_diamondButtonEnabled);
    } else {
        BaseElement::onApplyInitParam(name, op, value);
    }
}

void StatusBarElement::setTouchEnable(bool on)
{
    BaseElement::setTouchEnable(on);
    // Before initElement has finished, only the base class is told; the two buttons are left
    // alone.
    if (!m_initialised) return;
    if (engine::ui::Widget* button = findWidgetByName("adddiamond"))
        button->setTouchEnabled(on && m_diamondButtonEnabled);
    if (engine::ui::Widget* button = findWidgetByName("addgold")) button->setTouchEnabled(on && m_goldButtonEnabled);
}

void StatusBarElement::onClicked(const std::string& widgetName)
{
    if (widgetName == "addtili") {
        buyTili();
        return;
    }
    if (widgetName == "addgold" || widgetName == "adddiamond" || widgetName == "btn_help")
        passClickToOwner(this, widgetName);
}

void StatusBarElement::showHelpBtn(float)
{
    engine::ui::Widget* help = findWidgetByName("btn_help");
    BaseElement* owner = getOwner();
    const std::string key = owner ? owner->getCName() : std::string();
    bool found = false;
    // Without an owner, or with an unnamed one, the table isn't searched and the button stays
    // disabled.
    if (!key.empty()) {
        for (const HelpData& row : GameData::getInstance()->getHelpTable()) {
            if (row.scene == key) {
                found = true;
                break;
            }
        }
    }
    if (!help) return;
    help->setEnabled(found);
    engine::Node* parent = getParent();
    engine::Node* grandparent = parent ? parent->getParent() : nullptr;
    // With a help row but no grandparent, the button is enabled and stays where it is in the bar.
    if (!found || !grandparent) return;
    // Drawn above the screen's other layers: moved up two levels, keeping its
    // position value. A widget takes touches only inside a UI layer (the world
    // hands touches to layers), so it goes there in a layer of its own; bare,
    // it would swallow the taps and do nothing.
    const engine::Vec2 position = help->getPosition();
    const int z = help->getLocalZOrder();
    dropMovedHelp();
    // The parent's reference may be the last one, so the button is retained before it is taken
    // out. Passing false keeps its running state for the new parent.
    help->retain();
    help->removeFromParentAndCleanup(false);
    m_helpLayer = engine::ui::UILayer::create();
    m_helpLayer->retain();
    m_helpLayer->setName("btn_help_layer");
    // One above the button's own order: a button at 5 puts the layer at 6 among the grandparent's
    // children.
    grandparent->addChild(m_helpLayer, z + 1);
    m_helpLayer->addWidget(help);
    help->setPosition(position);
    m_movedHelp = help; // keeps the reference taken above
}

void StatusBarElement::dropMovedHelp()
{
    if (m_helpLayer) m_helpLayer->removeFromParent();
    engine::safeRelease(m_helpLayer);
    engine::safeRelease(m_movedHelp);
}

void StatusBarElement::cleanup()
{
    // The layer hangs in the grandparent, so removing the bar doesn't take it along; it has to be
    // removed here.
    dropMovedHelp();
    UIElement::cleanup();
}

StatusBarElement::~StatusBarElement()
{
    // Only gives back references still held; taking the layer out of the tree is left to
    // cleanup().
    engine::safeRelease(m_helpLayer);
    engine::safeRelease(m_movedHelp);
}
