#pragma once
// One equipment piece of a plane: its picture ("icon", sheet
// "ui/equipment_icon.plist"), grade frame ("Image_grade"), grade ("Label_lv"),
// selection mark ("Image_sel") and the marks for a possible break-through
// ("Image_couldup") and level-up ("Image_lv_up"). Bound to a PlaneEquipModel
// it follows the model; the two marks are bound in group 1 only while the
// indicators are on. Game thread only.

#include <string>

#include "Base/Element/UIElement.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

class EquipIconElement : public UIElement {
public:
    // The picture and grade frame of that equipment row; nothing for a name
    // without a row.
    void setEuipIcon(const std::string& name);
    void setSelected(bool on) { m_selected.setVisible(on); }
    void setShowLevel(bool on) { m_level.setVisible(on); }
    void setShowBreakIndi(bool on);
    bool getShowBreakIndi() const { return m_showBreakIndicators; }

    void setModel(BaseModel* model) override;
    void onApplyInitParam(const std::string& name, int op, const Param& value) override;

private:
    bool m_showBreakIndicators = true;
    UIWrapper<engine::ui::ImageView> m_icon{this, "icon"};
    UIWrapper<engine::ui::ImageView> m_grade{this, "Image_grade"};
    UIWrapper<engine::ui::Text> m_level{this, "Label_lv"};
    UIWrapper<engine::ui::ImageView> m_selected{this, "Image_sel"};
    UIWrapper<engine::ui::ImageView> m_couldBreak{this, "Image_couldup"};
    UIWrapper<engine::ui::ImageView> m_couldUp{this, "Image_lv_up"};
};
