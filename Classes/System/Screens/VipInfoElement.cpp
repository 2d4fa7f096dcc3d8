/*
 * Draws the player's VIP grade and the progress towards the next one. Every redraw reads grade and
 * spending afresh from the player model and takes the target from the money table. The one state
 * kept here is the button flag, which the init param sets and each redraw applies again.
 */
#include "System/Screens/VipInfoElement.h"

#include <algorithm>

#include "Base/Data/Tables/GameData.h"
#include "Base/App/Util.h"
#include "System/Model/PlayerModel.h"

int VipInfoElement::getVipMoney(int grade)
{
    // At the top grade showVipInfo asks for grade 17; the cap turns that into 16, so the target
    // stays the top grade's own amount.
    const int wanted = std::min(grade, kTopGrade);
    for (const Vip_MoneyData& row : GameData::getInstance()->getVip_MoneyTable())
        if (row.vip_lv == wanted) return row.money;
    return 100;
}

int VipInfoElement::progressPercent(int spent, int needed)
{
    // The division rounds down, so 2999 of 10000 gives 29. The test on needed also rules out a
    // division by zero.
    if (spent >= needed || needed <= 0) return 100;
    // In 64 bits: a large spent amount times 100 would leave the int range.
    return static_cast<int>(static_cast<long long>(spent) * 100 / needed);
}

void VipInfoElement::onApplyInitParam(const std::string& name, int op, const Param& value)
{
    if (name != "vipbtn") {
        BaseElement::onApplyInitParam(name, op, value);
        return;
    }
    m_vipBtn = value.intValue != 0;
    showVipBtn(m_vipBtn);
}

void VipInfoElement::showVipBtn(bool on)
{
    m_chargeButton.setEnabled(!on);
    m_vipButton.setEnabled(on);
}

void VipInfoElement::showVipInfo()
{
    showVipBtn(m_vipBtn);
    const int grade = player_model.getVipGrade();
    const int spent = player_model.getMoneySpent();
    const int needed = getVipMoney(grade + 1);
    setWidgetNumber(m_level.get(), grade);
    setWidgetText(m_progress.get(), Util::createString("%d/%d", spent / 100, needed / 100));
    if (m_bar) m_bar->setPercent(progressPercent(spent, needed));
    if (grade == kTopGrade) {
        m_hint.setVisible(false);
    } else {
        m_hint.setVisible(true);
        setWidgetText(m_hint.get(),
                      Util::createString("再充值 %d元 可升级为 VIP %d", (needed - spent) / 100, grade + 1));
    }
    engine::ui::Widget* panel = m_levelPanel.get();
    engine::ui::Widget* image = m_vipImage.get();
    engine::ui::Widget* level = m_level.get();
    // Measured after the grade was written above: a picture 60 wide and a number 24 wide make the
    // panel 84 wide, its height unchanged.
    if (panel && image && level)
        panel->setSize(engine::Size(image->getSize().width + level->getSize().width, panel->getSize().height));
}
