/*
 * Fills an equipment icon in one of two ways: setEuipIcon loads pictures once from a data row,
 * while setModel binds the widgets to a PlaneEquipModel. The bindings are split into two groups so
 * that the upgrade marks can be dropped without losing picture, grade frame and number. The
 * indicator flag is read when the model is set, so switching it on later shows the marks but binds
 * them only at the next setModel.
 */
#include "System/UI/EquipIconElement.h"

#include "Base/Data/Tables/GameData.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/PlaneEquipModel.h"
#include "System/UI/IconFrames.h"
#include "System/UI/UIField.h"

namespace {

using engine::ui::ImageView;
using engine::ui::Text;

const int kMainGroup = -1;
// The break and level-up marks, dropped when the indicators go off.
const int kIndicatorGroup = 1;

} // namespace

void EquipIconElement::setEuipIcon(const std::string& name)
{
    const EquipData* row = GameData::getInstance()->getEquipDataByName(name);
    if (!row) return;
    IconFrames::addSheets({IconFrames::kEquipSheet, IconFrames::kGradeFrameSheet});
    IconFrames::loadFrame(m_icon.get(), row->icon);
    IconFrames::loadFrame(m_grade.get(), ItemsModel::getIconGradePath(row->equip_grade));
}

void EquipIconElement::setShowBreakIndi(bool on)
{
    m_couldBreak.setVisible(on);
    m_couldUp.setVisible(on);
    m_showBreakIndicators = on;
    // Hiding the widgets is not enough while they are bound: a later change of could_break or
    // could_up could make a mark visible again.
    if (!on && getModel()) clearUIFields(kIndicatorGroup);
}

void EquipIconElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    auto* equip = dynamic_cast<PlaneEquipModel*>(model);
    if (!equip) return;
    // The sheets come first because the hasFrame check further down looks the picture up among
    // their frames.
    IconFrames::addSheets({IconFrames::kEquipSheet, IconFrames::kGradeFrameSheet});
    if (m_showBreakIndicators) {
        // Names and fields cross over here: "Image_couldup" follows could_break, and "Image_lv_up"
        // follows could_up.
        addUIField(new UIField<ImageView, bool, FieldPropVisible>(this, "Image_couldup", equip->could_break),
                   kIndicatorGroup);
        addUIField(new UIField<ImageView, bool, FieldPropVisible>(this, "Image_lv_up", equip->could_up),
                   kIndicatorGroup);
    }
    addUIField(new UIField<Text, int, FieldPropData>(this, "Label_lv", equip->grade), kMainGroup);
    // A picture the sheets lack keeps the layout's.
    if (IconFrames::hasFrame(equip->getIconPath()))
        addUIField(new UIField<ImageView, std::string, FieldPropData>(this, "icon", equip->icon_file), kMainGroup);
    addUIField(new UIField<ImageView, std::string, FieldPropData>(this, "Image_grade", equip->icon_grade_file),
               kMainGroup);
}

void EquipIconElement::onApplyInitParam(const std::string& name, int op, const Param& value)
{
    if (name == "lv")
        setShowLevel(value.intValue != 0);
    else if (name == "up")
        setShowBreakIndi(value.intValue != 0);
    else
        BaseElement::onApplyInitParam(name, op, value);
}
