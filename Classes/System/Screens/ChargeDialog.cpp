/*
 * Connects the top-up list to the VIP display of its two hosts. Each host's initElement finds the
 * list and gives it a callback, which redraws the hint in the dialog or the VIP bar in the scene.
 * The callback holds its host weakly, so a purchase that completes after the host is gone redraws
 * nothing.
 */
#include "System/Screens/ChargeDialog.h"

#include "Base/App/Util.h"
#include "System/Model/PlayerModel.h"
#include "System/Screens/ChargeElement.h"
#include "System/Screens/VipInfoElement.h"
#include "engine/base/WeakRef.h"
#include "engine/platform/Log.h"

namespace {

// The host's top-up list, or none when its data holds none.
ChargeElement* chargeList(UIElement* host)
{
    auto* list = dynamic_cast<ChargeElement*>(host->findElementByIName("chargeElement"));
    if (!list) engine::logError("element %s: no top-up list \"chargeElement\"", host->getCName().c_str());
    return list;
}

} // namespace

std::string ChargeDialog::vipHint(int grade, int spent)
{
    if (grade == VipInfoElement::kTopGrade) return std::string();
    // Amounts are in hundredths of a yuan: 3000 still missing at grade 2 gives 30 and VIP 3. The
    // top grade has returned above, as it has no next one to price.
    const int needed = VipInfoElement::getVipMoney(grade + 1);
    return Util::createString("再充值 %d 元可升级为 VIP %d", (needed - spent) / 100, grade + 1);
}

void ChargeDialog::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    // Done after UIElement::initElement, because the list's own initElement drops its callback.
    if (ChargeElement* list = chargeList(this)) {
        engine::WeakRef<BaseElement> self(this);
        list->setCallback([self] {
            if (auto* dialog = static_cast<ChargeDialog*>(self.get())) dialog->updateUi();
        });
    }
}

void ChargeDialog::updateUi()
{
    const std::string hint = vipHint(player_model.getVipGrade(), player_model.getMoneySpent());
    if (hint.empty()) {
        m_hint.setVisible(false);
        return;
    }
    setWidgetText(m_hint.get(), hint);
}

void ChargeScene::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    if (ChargeElement* list = chargeList(this)) {
        engine::WeakRef<BaseElement> self(this);
        list->setCallback([self] {
            BaseElement* scene = self.get();
            auto* bar = scene ? dynamic_cast<VipInfoElement*>(scene->findElementByIName("vipInfoBar")) : nullptr;
            if (bar) bar->updateUi();
        });
    }
}
