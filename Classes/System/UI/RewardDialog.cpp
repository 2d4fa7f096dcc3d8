/*
 * Pops up the items that items_model reports as changed, one icon per row. initElement clears the
 * completion, fills the list and schedules the reveal, so the static showDialog sets completion,
 * title and message only once the element exists. The completion then waits until the element
 * data's command reaches onDo, which passes it to trigger.
 */
#include "System/UI/RewardDialog.h"

#include "Base/Element/ElementFactory.h"
#include "System/Battle/World.h"
#include "System/Model/ItemsModel.h"
#include "System/UI/MaterialIcon.h"
#include "engine/ui/ScrollView.h"

namespace {

const char* const kDialog = "uic/rewardDialog";
const char* const kRowLayout = "ui/rewardItem.ExportJson";
const float kRevealDelay = 0.7f;
// Below this many rows the list narrows to them, centred.
const int kScrollingRows = 5;

} // namespace

RewardDialog* RewardDialog::showDialog(const Func& completion, const std::string& title, const std::string& message)
{
    World* world = World::getFromRunningScene();
    if (!world) return nullptr;
    const ElementData* data = ElementFactory::getElementDataByCName(kDialog);
    auto* dialog = dynamic_cast<RewardDialog*>(world->createElement(data, "world", std::string(), nullptr));
    if (!dialog) return nullptr;
    const engine::Size& size = world->getContentSize();
    dialog->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    dialog->setCompletion(completion);
    dialog->setTitle(title);
    dialog->setMessage(message);
    return dialog;
}

void RewardDialog::setTitle(const std::string& text)
{
    if (text.empty()) return;
    setWidgetText(findWidgetByName("text_title"), text);
}

void RewardDialog::setMessage(const std::string& text)
{
    if (text.empty()) return;
    engine::ui::Widget* label = findWidgetByName("message");
    setWidgetText(label, text);
    // Only a real message makes the label visible; with an empty one it keeps the visibility the
    // layout gave it.
    if (label) label->setVisible(true);
}

void RewardDialog::trigger()
{
    if (!m_completion) return;
    // A copy is called because the completion may replace m_completion or destroy this dialog, and
    // a function object must outlive its own call.
    const Func f = m_completion;
    f();
}

void RewardDialog::initElement(const ElementData* data)
{
    m_completion = nullptr;
    UIElement::initElement(data);
    // Only the frame waits for the delay; the list is built right away by setModel below.
    if (engine::ui::Widget* frame = findWidgetByName("middle_frame")) frame->setVisible(false);
    setModel(&items_model);
    updateUi();
    scheduleOnce([this](float dt) { showDialog(dt); }, kRevealDelay, "RewardDialog::showDialog");
}

void RewardDialog::showDialog(float)
{
    if (engine::ui::Widget* frame = findWidgetByName("middle_frame")) frame->setVisible(true);
}

void RewardDialog::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    auto* list = dynamic_cast<engine::ui::ListView*>(findWidgetByName("list_props"));
    if (!list) return;
    // The rows come from items_model whatever model was passed in. A null list counts as zero
    // rows, so the row callback has nothing to read.
    ModelList::Models* items = items_model.getItemsChanged();
    const int n = items ? static_cast<int>(items->size()) : 0;
    setListItemModel(list, kRowLayout);
    // Fallback width for the sizing below, used when no row has a "panel_icon"; otherwise the
    // width of the last row's panel replaces it.
    m_rowWidth = 80;
    // One icon per row in its "panel_icon", showing the gained amount.
    updateList(list, n, [this, items](engine::ui::Widget* row, int i) {
        engine::ui::Widget* panel = row ? row->findWidgetByName("panel_icon") : nullptr;
        if (!panel) return;
        // An entry that is no ItemModel still gets an icon, but no name or amount is set on it.
        auto* item = dynamic_cast<ItemModel*>((*items)[static_cast<size_t>(i)]);
        if (MaterialIcon* icon = MaterialIcon::create(this, panel))
            if (item) icon->setItemName(item->getName(), item->getCount());
        m_rowWidth = static_cast<int>(panel->getSize().width);
    });
    // The last row has no margin after it: 3 rows of width 80 with margin 10 give 3 * 90 - 10 =
    // 260. An empty list, or one of five rows and more, keeps the layout's width.
    if (n > 0 && n < kScrollingRows) {
        const int margin = static_cast<int>(list->getItemsMargin());
        list->setSize(engine::Size(static_cast<float>(n * (margin + m_rowWidth) - margin), list->getSize().height));
    }
}

void RewardDialog::onDo(const std::string& name)
{
    if (name == "trigger") trigger();
}
