#pragma once
// The endless honour shop ("endlessUI/endlessHonorStore"): the player's
// honour points ("rongyao") and the offers of 60003, three to a row of
// "list_honor". A tap on an offer's "btn_buy" buys it (60004) when the player
// holds at least its price, else the tip "荣誉值不足！"; the reply is the whole
// shop again, shown after the reward dialog. Once-only offers already bought
// cannot be tapped.
//
// The screen owns its offers (freed when a reply replaces them and when it
// leaves for good); a button's tag is its offer's index, checked before use.
// Replies arriving after the screen went free their records unread. Game
// thread only.

#include <string>

#include "Base/Element/UIElement.h"
#include "System/Model/EndlessModel.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ScrollView.h"

class EndlessHonorStore : public UIElement {
public:
    static constexpr int kCellsPerRow = 3;

    // The purchase note of an offer.
    static std::string getBuyNote(const EndlessPropItem& offer);

    ~EndlessHonorStore() override;
    void initElement(const ElementData* data) override;
    void cleanup() override;
    void getData();
    void updateUi() override;
    void onClicked(const std::string&) override {}
    void showHonorPoint();
    void inflateItemToPanel(int index, engine::ui::Widget* cell);
    void onButtonClicked(engine::Ref* sender, engine::ui::TouchEventType event);

    const ServiceList<EndlessPropItem>& getOffers() const { return m_offers; }

private:
    void takeOffers(ServiceList<EndlessPropItem>& offers);

    ServiceList<EndlessPropItem> m_offers;
    UIWrapper<engine::ui::ListView> m_list{this, "list_honor"};
};
