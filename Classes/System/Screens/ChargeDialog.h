#pragma once
// The two hosts of the top-up list (their child element "chargeElement"):
// the pop-up ChargeDialog ("scenes2/chargeDialog", opened by the diamond and
// VIP checks) with its hint how much more reaches the next VIP grade
// ("text_charge_hint", hidden at the top grade), redrawn after each
// completed purchase; and the full screen ChargeScene ("scenes2/chargeScene")
// whose VIP bar (child "vipInfoBar") is redrawn after each completed
// purchase. Closing either is its element data's. Game thread only.

#include <string>

#include "Base/Element/UIElement.h"
#include "System/UI/UIWrapper.h"

class ChargeElement;

class ChargeDialog : public UIElement {
public:
    // "再充值 %d 元可升级为 VIP %d", or "" at the top grade.
    static std::string vipHint(int grade, int spent);

    void initElement(const ElementData* data) override;
    void updateUi() override;

private:
    UIWrapper<> m_hint{this, "text_charge_hint"};
};

class ChargeScene : public UIElement {
public:
    void initElement(const ElementData* data) override;
    void updateUi() override {}
};
