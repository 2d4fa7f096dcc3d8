#pragma once
// The VIP screen: pages through the VIP grades with "btn_left" and
// "btn_right". A page lists the privileges gained at its grade
// ("text_vip_right_title", the rich text "richtext_vipright") from the VIP
// table and the grade's gift box ("text_vip_giftbox_title", the list
// "listview_vip_giftbox" of item icons inside "panel_vip_giftbox", narrowed
// and centred when the box is smaller than the panel). It opens on the
// player's grade. Game thread only.

#include <string>

#include "Base/Element/UIElement.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

class VipData;
class Vip_MoneyData;

class VipScene : public UIElement {
public:
    // The row of the VIP money table of that grade, or none.
    static const Vip_MoneyData* GetVipMoneyData(int grade);
    // The privilege's value at grade 1 to 16; 0 at any other grade.
    static int getVipRightValue(const VipData& row, int grade);
    // The privileges text of a page, in rich-text markup.
    static std::string vipRightText(int grade);

    void initElement(const ElementData* data) override;
    void updateUi() override;
    void onClicked(const std::string& widgetName) override;
    void showVipRight(int grade);
    void showVipGiftBox(int grade);
    int getVipGrade() const { return m_vipGrade; }

private:
    int m_vipGrade = 0;
    UIWrapper<> m_left{this, "btn_left"};
    UIWrapper<> m_right{this, "btn_right"};
    UIWrapper<engine::ui::Text> m_rightTitle{this, "text_vip_right_title"};
    UIWrapper<engine::ui::Text> m_giftTitle{this, "text_vip_giftbox_title"};
    UIWrapper<> m_giftPanel{this, "panel_vip_giftbox"};
    UIWrapper<engine::ui::ListView> m_giftList{this, "listview_vip_giftbox"};
};
