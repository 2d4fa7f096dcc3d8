#pragma once
// The VIP bar that other screens hold as a child element (the top-up
// screen's "vipInfoBar"): the player's VIP grade ("text_vip_level" after the
// picture "image_vip", both held by "panel_vip_level"), the amount topped up
// against the amount the next grade needs ("text_vip_progress",
// "propress_charge") and what is still missing ("text_charge_hint", hidden
// at the top grade). Of its two buttons "btn_vip" is usable while the VIP
// button flag (init param "vipbtn", default on) is set, "btn_charge" while it
// is not; what they do is the element data's. Redraws on every updateUi.
// Game thread only.

#include <string>

#include "Base/Element/UIElement.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

class VipInfoElement : public UIElement {
public:
    // The top VIP grade.
    static constexpr int kTopGrade = 16;

    // The top-up total (hundredths of the currency unit) that reaches the
    // grade, taken at most kTopGrade: "money" of the first table row of that
    // grade; 100 when no row has it.
    static int getVipMoney(int grade);
    // The bar's progress in percent: 100 once spent reaches needed.
    static int progressPercent(int spent, int needed);

    void onApplyInitParam(const std::string& name, int op, const Param& value) override;
    // On: "btn_vip" usable, "btn_charge" not; off: the reverse.
    void showVipBtn(bool on);
    void showVipInfo();
    void updateUi() override { showVipInfo(); }
    bool isVipBtn() const { return m_vipBtn; }

private:
    bool m_vipBtn = true;
    UIWrapper<> m_level{this, "text_vip_level"};
    UIWrapper<engine::ui::ImageView> m_vipImage{this, "image_vip"};
    UIWrapper<> m_levelPanel{this, "panel_vip_level"};
    UIWrapper<engine::ui::Text> m_progress{this, "text_vip_progress"};
    UIWrapper<engine::ui::LoadingBar> m_bar{this, "propress_charge"};
    UIWrapper<engine::ui::Text> m_hint{this, "text_charge_hint"};
    UIWrapper<> m_chargeButton{this, "btn_charge"};
    UIWrapper<> m_vipButton{this, "btn_vip"};
};
