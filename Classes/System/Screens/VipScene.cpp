/*
 * Shows the privileges and the gift box of one VIP grade and pages between grades. The player's
 * own grade is shown first; the two buttons move m_vipGrade and call updateUi, which redraws both
 * halves from it. The texts and gifts come from the game tables, with the price of a grade taken
 * from VipInfoElement.
 */
#include "System/Screens/VipScene.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/App/Util.h"
#include "Base/Element/Kinds/RichTextElement.h"
#include "System/Model/PlaneMaths.h"
#include "System/Model/PlayerModel.h"
#include "System/Screens/VipInfoElement.h"
#include "System/UI/MaterialIcon.h"

namespace {

const char* const kGiftRowLayout = "ui/vip_giftbox_item.ExportJson";
// Each gift row counts this wide.
const int kGiftRowWidth = 84;
// A privilege value from this on has no number to show.
const int kNoNumber = 999999;
// The rich text's line-break mark: a backslash and an n.
const char* const kBreak = "\\n";

} // namespace

const Vip_MoneyData* VipScene::GetVipMoneyData(int grade)
{
    // Unlike VipInfoElement::getVipMoney this neither caps the grade nor falls back to a default:
    // a grade without a row gives null, which the caller has to check.
    for (const Vip_MoneyData& row : GameData::getInstance()->getVip_MoneyTable())
        if (row.vip_lv == grade) return &row;
    return nullptr;
}

int VipScene::getVipRightValue(const VipData& row, int grade)
{
    return row.getVipValue(grade);
}

std::string VipScene::vipRightText(int grade)
{
    std::string text;
    const int money = VipInfoElement::getVipMoney(grade);
    if (money >= 1) text += Util::createString("累计充值<color=#FF0000FF>%d<>元即可享受该级特权", money / 100) + kBreak;
    if (grade >= 2) text += Util::createString("包含<color=#FF0000FF>VIP%d<>所有特权", grade - 1) + kBreak;
    for (const VipData& row : GameData::getInstance()->getVipTable()) {
        const int value = getVipRightValue(row, grade);
        const int before = getVipRightValue(row, grade - 1);
        // Only privileges that improve on the grade below get a line, as the sentence above
        // already covers the rest. A value of 3 at grade 4 and 5 at grade 5 is listed for grade 5;
        // 3 at both is not.
        if (value <= before) continue;
        // The content is table text: only its first number conversion is filled.
        text += value < kNoNumber ? planemaths::formatDescription(row.content, static_cast<float>(value), true)
                                  : row.content;
        text += kBreak;
    }
    return text;
}

void VipScene::initElement(const ElementData* data)
{
    // Set before the base initialisation, so that a redraw during it would already use the
    // player's grade.
    m_vipGrade = player_model.getVipGrade();
    UIElement::initElement(data);
}

void VipScene::updateUi()
{
    showVipRight(m_vipGrade);
    showVipGiftBox(m_vipGrade);
}

void VipScene::onClicked(const std::string& widgetName)
{
    if (widgetName == "btn_right") {
        ++m_vipGrade;
        // Stepping from 15 to 16 disables the button, as 16 is the top grade. A step in one
        // direction always leaves room in the other, so the opposite button is enabled again.
        if (m_vipGrade > VipInfoElement::kTopGrade - 1) m_right.setEnabled(false);
        m_left.setEnabled(true);
        updateUi();
    } else if (widgetName == "btn_left") {
        // Below the first grade there is nothing to page to.
        if (m_vipGrade <= 0) return;
        --m_vipGrade;
        if (m_vipGrade == 1) m_left.setEnabled(false);
        m_right.setEnabled(true);
        updateUi();
    }
}

void VipScene::showVipRight(int grade)
{
    // Covers a screen that opens at the top grade or at grade 1, before a click has set the
    // buttons.
    if (m_vipGrade >= VipInfoElement::kTopGrade)
        m_right.setEnabled(false);
    else if (m_vipGrade == 1)
        m_left.setEnabled(false);
    setWidgetText(m_rightTitle.get(), Util::createString("VIP%d特权", grade));
    if (auto* rich = dynamic_cast<RichTextElement*>(findElementByIName("richtext_vipright")))
        rich->parse(vipRightText(grade));
}

void VipScene::showVipGiftBox(int grade)
{
    setWidgetText(m_giftTitle.get(), Util::createString("VIP%d礼包", grade));
    engine::ui::ListView* list = m_giftList.get();
    setListItemModel(list, kGiftRowLayout);
    const Vip_MoneyData* row = GetVipMoneyData(grade);
    if (!row || !list) return;
    const int n = static_cast<int>(row->item.size());
    const int margin = static_cast<int>(list->getItemsMargin());
    // There is one margin less than there are gifts: 3 gifts with a margin of 10 take (10 + 84) *
    // 3 - 10 = 272.
    const int width = (margin + kGiftRowWidth) * n - margin;
    if (engine::ui::Widget* panel = m_giftPanel.get()) {
        const float panelWidth = panel->getSize().width;
        // A row narrower than the panel is shrunk to its content and centred: 272 in a panel of
        // 400 starts at 200 - 136 = 64.
        if (static_cast<float>(width) < panelWidth) {
            list->setSize(engine::Size(static_cast<float>(width), list->getSize().height));
            list->setPositionX(panelWidth * 0.5f - static_cast<float>(width / 2));
        }
    }
    // The row count n is the size of row->item, which keeps the index i within the gifts.
    updateList(list, n, [this, row](engine::ui::Widget* item, int i) {
        engine::ui::Widget* holder = item ? item->findWidgetByName("panel_props") : nullptr;
        const Vip_Money_ItemItem& gift = row->item[static_cast<size_t>(i)];
        if (MaterialIcon* icon = MaterialIcon::create(this, holder)) {
            icon->setItemName(gift.name, gift.count);
            icon->setCountEnabled(true);
        }
    });
}
