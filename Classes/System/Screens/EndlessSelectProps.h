#pragma once
// The endless pre-battle props ("endlessUI/endlessSelectProps"): every
// pre-battle prop (item type 4) with its price and the player's count, a buy
// button per prop (VIP gate for "prewar_sprint_2" and "prewar_death_2", the
// gold or diamond check, then 10011), five slots with the best variant held
// of each prop family, and "btn_next" on to the sortie plane choice
// ("scenes/planeSelectForAttack") in endless mode (stage mode 1).
//
// Every refresh derives the props and slots again from the item table and
// the holdings; item rows belong to GameData. Game thread only.

#include <map>
#include <string>
#include <vector>

#include "Base/Element/UIElement.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ScrollView.h"

class ItemData;

class EndlessSelectProps : public UIElement {
public:
    static constexpr int kPropType = 4;
    static constexpr int kSlots = 5;
    static constexpr int kVariants = 3;

    // The prop families, in order.
    static const std::vector<std::string>& getFamilies();
    // The first family whose name occurs in the item's name; "" when none.
    static std::string getPropIdPrix(const std::string& itemName);

    void initElement(const ElementData* data) override;
    void updateUi() override;
    void onClicked(const std::string& widgetName) override;

    void initData();
    // The highest variant of the family the player holds, or none.
    const ItemData* getSelectedProps(const std::string& family) const;
    void showPropsList();
    void showSelectedProps();
    void buyCallBack(engine::Ref* sender, engine::ui::TouchEventType event);
    void updateSelectedProps(const ItemData* prop);
    void startBattle();

    const std::vector<const ItemData*>& getProps() const { return m_props; }
    const std::map<std::string, const ItemData*>& getSelected() const { return m_selected; }

private:
    std::vector<const ItemData*> m_props;              // rows of GameData
    std::map<std::string, const ItemData*> m_selected; // by family name
    UIWrapper<engine::ui::ListView> m_list{this, "list_props"};
    UIWrapper<engine::ui::ListView> m_selectedList{this, "list_selected_props"};
};
