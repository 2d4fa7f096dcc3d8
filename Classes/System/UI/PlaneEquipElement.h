#pragma once
// The equipment screen "scenes/planeEqupment": the six slots of one plane
// ("equip1" to "equip6"), the selected slot's piece with its values now,
// after the next level and after the next grade, and two tabs: level-up (one
// slot or all six, gold) and advance (the advance panel "equpBreak"). The
// plane, slot, tab and advance path are static, so a screen built again
// (entered anew) restores them; the hangar resets them before it pushes the
// screen. Game thread only.

#include <string>
#include <vector>

#include "Base/Element/UIElement.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/Layout.h"

class EquipIconElement;
class ItemCompoundElement;
class PlaneEquipModel;
class PlaneModel;

class PlaneEquipElement : public UIElement {
public:
    static std::string m_plane;
    static int m_sel_equip_idx;
    static bool m_is_lv_up_show;
    static std::vector<std::string> m_items_stack;

    static void resetPlaneEquip();

    void initElement(const ElementData* data) override;
    void setModel(BaseModel* model) override;
    void setEquipModel(BaseModel* model);
    void setPlaneEquip(const std::string& planeName, int slot);
    void changeEquip(int slot);
    void showUpUi();
    void showBreakUi();
    void onChangeToAdvanceTab(float dt);
    void onExit() override;
    void onClicked(const std::string& widgetName) override;

    bool isSourceShown() const { return m_sourceShown; }
    EquipIconElement* getSlotIcon(int slot) const;
    ItemCompoundElement* getAdvancePanel();

private:
    PlaneModel* plane() const;
    void levelUpAll();
    void levelUpOne();

    std::vector<EquipIconElement*> m_slotIcons; // children
    UIWrapper<engine::ui::Layout> m_info{this, "Panel_info"};
    UIWrapper<engine::ui::Layout> m_up{this, "Panel_up"};
    UIWrapper<engine::ui::Layout> m_break{this, "Panel_break"};
    bool m_sourceShown = false;
};
