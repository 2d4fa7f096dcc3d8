/*
 * Plays the sweep results into a list view from its own retained copy of the model's list. A
 * notification or a refresh leads to updateSweepItems, which clears rows, copy and index and
 * starts the timer again; each tick then lets showNextSweepItem append one row until the index
 * reaches the end. Each row binds its labels and item list to its own result.
 */
#include "System/UI/SweepResultElement.h"

#include "System/Model/StageResultModel.h"
#include "System/Model/StagesModel.h"
#include "System/UI/UIField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

using engine::ui::ListView;
using engine::ui::Text;

const int kGroup = -1;
const char* const kItemIcon = "uic/materialIconWithNum";
const char* const kRowTimer = "SweepResultElement::showNextSweepItem";
// With three results the rows appear at 0, 0.5 and 1.0 s, and the tick at 1.5 s finds none left
// and stops the timer. The scroll time below is shorter, so a scroll can end before the next row
// comes.
const float kRowInterval = 0.5f;
const float kScrollTime = 0.3f;

} // namespace

const char* const SweepResultElement::kRowElement = "uic/sweepResultItem";

SweepResultElement::~SweepResultElement()
{
    releaseResults();
}

void SweepResultElement::releaseResults()
{
    for (BaseModel* model : m_results) model->release();
    m_results.clear();
}

void SweepResultElement::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    setModel(&stages_model);
    updateUi();
    updateSweepItems();
}

void SweepResultElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    auto* stages = dynamic_cast<StagesModel*>(model);
    if (!stages) return;
    // Set before the binding is made, so the list knows its item element when it is first filled.
    setListItemElement("ListView_items_extra", kItemIcon);
    addUIField(new UIField<ListView, ModelList::Models*, FieldPropData>(this, "ListView_items_extra",
                                                                        stages->sweep_extra_items),
               kGroup);
    // The last argument, true, also runs this on updateUi(), so any refresh of the screen starts
    // the rows over from the first.
    addUIField(new UIFieldModel<ModelList::Models*>(
                   this, stages->sweep_results, [this]() { updateSweepItems(); }, true),
               kGroup);
}

void SweepResultElement::updateSweepItems()
{
    auto* list = dynamic_cast<ListView*>(findWidgetByName("ListView_result"));
    setListItemElement("ListView_result", kRowElement);
    if (list) list->removeAllItems();
    m_nextIndex = 0;
    releaseResults();
    if (ModelList::Models* results = stages_model.getSweepResult()) {
        for (BaseModel* model : *results) {
            // The rows appear over several ticks, and the model may replace its list meanwhile;
            // the reference keeps each result alive until releaseResults().
            model->retain();
            m_results.push_back(model);
        }
    }
    // Stopped before the test for an empty list, so that an empty result also ends a timer left
    // from the previous one.
    unschedule(kRowTimer);
    if (m_results.empty()) return;
    // The timer first fires after a full interval, so the first row is added directly.
    showNextSweepItem(0);
    schedule([this](float dt) { showNextSweepItem(dt); }, kRowInterval, kRowTimer);
}

void SweepResultElement::showNextSweepItem(float)
{
    if (m_nextIndex >= static_cast<int>(m_results.size())) {
        unschedule(kRowTimer);
        return;
    }
    auto* list = dynamic_cast<ListView*>(findWidgetByName("ListView_result"));
    BaseModel* result = m_results[static_cast<size_t>(m_nextIndex)];
    // Advanced even when the list widget is missing, so the timer still reaches its end.
    ++m_nextIndex;
    if (!list) return;
    addListElement(list, result);
    // The new row has to be laid out before the scroll, or the bottom would be that of the old
    // content.
    list->refreshView();
    list->scrollToBottom(kScrollTime, true);
}

void SweepResultItemElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    auto* result = dynamic_cast<StageResultModel*>(model);
    if (!result) return;
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_title", result->display_times), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "player_exp_get", result->player_exp_get), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "plane_exp_get", result->plane_exp_get), kGroup);
    addUIField(new UIField<Text, int, FieldPropData>(this, "gold_get", result->gold), kGroup);
    setListItemElement("ListView_item", kItemIcon);
    addUIField(new UIField<ListView, ModelList::Models*, FieldPropData>(this, "ListView_item", result->items_get),
               kGroup);
}
