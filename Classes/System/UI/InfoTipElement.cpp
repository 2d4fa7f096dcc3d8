/*
 * Fills the tip with live fields chosen by the class of the model it is given. setModel casts the
 * model to each supported class in turn and binds that class's values to widgets of fixed names.
 * Both skill kinds share bindSkill, and the branches with a description share bindDescription.
 */
#include "System/UI/InfoTipElement.h"

#include "Base/Element/Kinds/RichTextElement.h"
#include "System/Model/ItemModel.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlaneSkillModels.h"
#include "System/Model/PlayerModel.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/UIField.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

using engine::ui::ImageView;
using engine::ui::ListView;
using engine::ui::Text;

const int kGroup = -1;
const char* const kOwnerRow = "uic/materialIcon40NoCount";

} // namespace

void InfoTipElement::bindDescription(ModelValue<std::string>& value)
{
    // The lambda keeps the address of the value, not a copy of its text, so each run reads the
    // current text; the value must outlive the field.
    ModelValue<std::string>* bound = &value;
    addUIField(new UIFieldModel<std::string>(
                   this, value,
                   [this, bound]() {
                       // The child is looked up anew on each run, so a layout without "desc", or
                       // with one of another kind, just shows no description.
                       if (auto* desc = dynamic_cast<RichTextElement*>(findElementByIName("desc")))
                           desc->parse(bound->get());
                   },
                   true),
               kGroup);
}

// A template because it needs only the members display_name and display_grade, which both skill
// classes have; the caller binds the description itself.
template <class SkillModel>
static void bindSkill(InfoTipElement* tip, SkillModel* skill)
{
    tip->addUIField(new UIField<Text, std::string, FieldPropData>(tip, "Label_name", skill->display_name), kGroup);
    tip->addUIField(new UIField<Text, std::string, FieldPropData>(tip, "Label_lv", skill->display_grade), kGroup);
}

void InfoTipElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    // The casts run in order and the first that fits wins; a null model fits none, so nothing is
    // bound.
    if (auto* item = dynamic_cast<ItemModel*>(model)) {
        addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_name", item->display_name), kGroup);
        addUIField(new UIField<Text, int, FieldPropData>(this, "Label_count", item->count), kGroup);
        addUIField(new UIField<MaterialIcon, std::string, FieldPropData>(this, "icon", item->name), kGroup);
        // The row element is named before the list's field is added, so it is in place whenever
        // that field fills the list.
        setListItemElement("ListView_owners", kOwnerRow);
        addUIField(new UIField<ListView, ModelList::Models*, FieldPropData>(this, "ListView_owners", item->owner_items),
                   kGroup);
        bindDescription(item->description);
        // The path is tested once, when the model is set; without one, Image_level is neither
        // bound nor made visible.
        if (!item->path.get().empty()) {
            addUIField(new UIField<ImageView, std::string, FieldPropData>(this, "Image_level", item->path), kGroup);
            if (engine::ui::Widget* level = findWidgetByName("Image_level")) level->setVisible(true);
        }
    } else if (auto* active = dynamic_cast<PlaneActiveSkillModel*>(model)) {
        bindSkill(this, active);
        bindDescription(active->description);
    } else if (auto* passive = dynamic_cast<PlanePassiveSkillModel*>(model)) {
        bindSkill(this, passive);
        bindDescription(passive->description);
    } else if (auto* player = dynamic_cast<PlayerModel*>(model)) {
        addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_time", player->curr_time), kGroup);
        addUIField(new UIField<Text, int, FieldPropData>(this, "Label_tili_times", player->tili_bought_times), kGroup);
        addUIField(
            new UIField<Text, std::string, FieldPropData>(this, "Label_tili_recover_time", player->tili_next_time),
            kGroup);
        addUIField(
            new UIField<Text, std::string, FieldPropData>(this, "Label_tili_recover_time_total", player->tili_all_time),
            kGroup);
        addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_tili_recover_interval",
                                                                 player->display_tili_interval),
                   kGroup);
    } else if (auto* plane = dynamic_cast<PlaneModel*>(model)) {
        bindDescription(plane->dead_skill_description);
    }
}
