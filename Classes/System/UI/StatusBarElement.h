#pragma once
// The bar at the top of the menu screens: the player's gold ("gold_num"),
// diamonds ("diamond_num") and stamina ("tili_num", "ProgressBar_tili"), each
// picture pulsing when its value changes; "addtili" buys stamina with
// diamonds; pressing "Panel_tili" shows the stamina tip; "btn_help" shows only
// on screens that have a help text ("scene" of the help table = the holding
// screen's element name). "addgold", "adddiamond" and "btn_help" go on to the
// holding screen. Screens include it as a child element. Game thread only.

#include <string>

#include "Base/Element/UIElement.h"

namespace engine {
class Node;
namespace ui {
class UILayer;
} // namespace ui
} // namespace engine

class StatusBarElement : public UIElement {
public:
    // Scale to 1.3 in 0.1 s and back to 1.0 in 0.1 s, after stopping the
    // node's actions.
    static void applyChangeEffect(engine::Node* node);
    // Buys stamina after the player's consent: a tip when no purchase is left
    // today, else a question with the price; OK checks the diamonds and sends
    // the purchase (10005).
    static void buyTili();
    // The stamina tip ("uic/info_tip_tili") on the world layer of the holder,
    // bound to player_model: the maker of the stamina panels' info tips.
    static BaseElement* createTiliTip(BaseElement* holder);
    // The stamina purchase text of price, amount, purchase number and purchases left.
    static std::string buyTiliText(int price, int bought, int left);

    void initElement(const ElementData* data) override;
    // Binds the counts of items_model and the stamina of player_model.
    void setModel(BaseModel* model) override;
    void onApplyInitParam(const std::string& name, int op, const Param& value) override;
    void setTouchEnable(bool on) override;
    void onClicked(const std::string& widgetName) override;
    // Shows "btn_help" when a help row belongs to the holding screen, above
    // the screen's other layers.
    void showHelpBtn(float dt);
    // The help button moved out of the bar goes with the bar.
    void cleanup() override;
    ~StatusBarElement() override;

private:
    bool m_goldButtonEnabled = true;
    bool m_diamondButtonEnabled = true;
    bool m_initialised = false;
    // Takes the moved help button out of the screen's parent.
    void dropMovedHelp();

    engine::ui::Widget* m_movedHelp = nullptr;  // held while it sits outside the bar
    engine::ui::UILayer* m_helpLayer = nullptr; // the layer it sits in there
};
