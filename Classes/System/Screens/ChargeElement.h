#pragma once
// The top-up list: one row of "ui/charge_item.ExportJson" in
// "listview_charge" per offer of the server's list, in reply order. A tap on
// a row's "btn_charge" buys its offer through UIElement::charge (order,
// payment, result query, VIP refresh); after a completed purchase the list is
// requested again (first-purchase marks change) and the host's completion
// callback runs. The dialog and the screen of top-ups hold it as their child
// "chargeElement" and set the callback after their own initialisation.
//
// The element owns the offers it shows (freed with ChargeModel::clear when a
// newer list replaces them and when it is removed); a row's tag is its
// offer's index, checked before use. Replies arriving after the element went
// are dropped (their records freed). Game thread only.

#include <functional>
#include <string>

#include "Base/Element/UIElement.h"
#include "System/Model/ChargeModel.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ScrollView.h"

class ChargeElement : public UIElement {
public:
    using Callback = std::function<void()>;

    // The sprite frame of an offer's picture by its base diamonds.
    static const char* getChargeIcon(int baseDiamond);

    ~ChargeElement() override;

    // Drops the completion callback, sets the screen up and asks for the list.
    void initElement(const ElementData* data) override;
    // Leaving for good (not merely covered by a pushed scene) frees the offers.
    void cleanup() override;
    void getData();
    void showChargeInfo();
    // A row button's touch: the end of a touch buys the row's offer.
    void onButtonClicked(engine::Ref* sender, engine::ui::TouchEventType event);
    void charge(const std::string& chargeId, const std::string& productText);
    void setCallback(const Callback& callback) { m_callback = callback; }
    void updateUi() override {}
    void onClicked(const std::string&) override {}

    const ServiceList<ChargeItem>& getOffers() const { return m_offers; }

private:
    ServiceList<ChargeItem> m_offers;
    Callback m_callback;
    UIWrapper<engine::ui::ListView> m_list{this, "listview_charge"};
};
