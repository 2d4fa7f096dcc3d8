// The screen element's lists: list views filled with copies of a row
// template, or with one element per row (usually a screen row bound to one
// view model), elements placed inside any widget, and the slide-in of a
// list's rows ("showList").
#include "Base/App/Util.h"
#include "Base/Element/ElementFactory.h"
#include "Base/Element/Kinds/GridElement.h"
#include "Base/Element/UIElement.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/Log.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"

namespace {

// Rows and cells are built from element names registered beforehand under the address of their
// list or grid, so registration has to come before filling. A bound list row is made in a fixed
// order: element, model, refresh, size, and only then does the list receive it. The refill
// functions clear the old content first, so a refill replaces rows and never appends. The slide-in
// works on whatever rows the list holds at that moment and runs as an action of this element.
const float kSlideTime = 0.1f;

// The element's scaled content size becomes the row's size, the element at its centre.
void fitRow(engine::ui::Layout* row, BaseElement* element)
{
    // The content size ignores scale, so it is multiplied here. An element of 200 x 100 at scale
    // 0.5 gives a row of 100 x 50 and sits at (50, 25).
    const engine::Size& size = element->getContentSize();
    row->setSize(engine::Size(size.width * element->getScaleX(), size.height * element->getScaleY()));
    element->setPosition(engine::Vec2(row->getSize().width / 2, row->getSize().height / 2));
}

// The element (when made) becomes a node of the widget at its centre.
BaseElement* placeInWidget(BaseElement* element, engine::ui::Widget* widget)
{
    // Without a widget the element is still returned, with no parent set and its position
    // untouched.
    if (element && widget) {
        widget->addNode(element);
        const engine::Size& size = widget->getContentSize();
        element->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    }
    return element;
}

} // namespace

BaseElement* UIElement::createElement(const std::string& name, engine::ui::Widget* widget)
{
    return placeInWidget(BaseElement::createElement(name, std::string()), widget);
}

BaseElement* UIElement::createElement(const ElementData* data, engine::ui::Widget* widget)
{
    return placeInWidget(BaseElement::createElement(data, std::string(), std::string(), nullptr), widget);
}

// When the layout cannot be loaded, the list keeps the template it had before.
void UIElement::setListItemModel(engine::ui::ListView* listView, const char* file)
{
    if (!listView || !file) return;
    engine::ui::Widget* model = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(file);
    if (!model) {
        engine::logError("element %s: no row layout %s for list %s", m_cName.c_str(), file,
                         listView->getName().c_str());
        return;
    }
    listView->setItemModel(model);
}

void UIElement::addListItem(engine::ui::ListView* listView, const ItemFill& fill)
{
    if (!listView || !listView->getItemModel()) return;
    listView->pushBackDefaultItem();
    // Read after the push, so it names the new row: a list that held 3 rows passes index 3.
    const int index = listView->getItemCount() - 1;
    if (fill) fill(listView->getItem(index), index);
}

void UIElement::updateList(engine::ui::ListView* listView, int count, const ItemFill& fill)
{
    if (!listView) return;
    // Clearing comes before the template check, so a list without a template ends up empty instead
    // of keeping old rows. A count of zero or less also leaves it empty.
    listView->removeAllItems();
    if (!listView->getItemModel()) return;
    for (int i = 0; i < count; ++i) {
        listView->pushBackDefaultItem();
        if (fill) fill(listView->getItem(i), i);
    }
}

void UIElement::setListItemElement(const std::string& listName, const std::string& elementName)
{
    engine::ui::Widget* widget = m_widget ? findWidgetByName(listName) : nullptr;
    // The key must be the address of the ListView itself, because the lookup later converts a
    // ListView pointer. A base-class pointer to the same object could have a different address and
    // miss the entry.
    const void* key = dynamic_cast<engine::ui::ListView*>(widget);
    m_itemElementNames[key] = elementName;
}

void UIElement::setGridItemElement(const std::string& gridName, const std::string& elementName)
{
    // Grids are elements, so they are found by element name, not among the layout's widgets.
    const void* key = dynamic_cast<GridElement*>(findElementByIName(gridName));
    m_itemElementNames[key] = elementName;
}

std::string UIElement::getItemElementName(const void* listOrGrid) const
{
    auto it = m_itemElementNames.find(listOrGrid);
    return it == m_itemElementNames.end() ? std::string() : it->second;
}

BaseElement* UIElement::addListElement(engine::ui::ListView* listView, const std::string& name)
{
    if (!listView) return nullptr;
    auto* row = engine::ui::Layout::create();
    // Taken before the push, so it equals the new row's index. With two rows already in a list
    // named "bag", the element is named "bag_item_2".
    const int before = listView->getItemCount();
    BaseElement* element = createElement(name, row);
    if (element) {
        fitRow(row, element);
        element->setIName(listView->getName() + Util::createString("_item_%d", before));
    }
    // The row is added even when no element could be made, which keeps row indexes in step with
    // the calls.
    listView->pushBackCustomItem(row);
    return element;
}

BaseElement* UIElement::addListElement(engine::ui::ListView* listView, BaseModel* model)
{
    if (!listView) return nullptr;
    const std::string name = getItemElementName(listView);
    auto* row = engine::ui::Layout::create();
    BaseElement* element = name.empty() ? nullptr : createElement(name, row);
    if (auto* screen = dynamic_cast<UIElement*>(element)) {
        // The model goes first because a subclass's setModel may add the refresh functions that
        // updateUi then runs. Fitting comes last, since a refresh can change the element's size.
        screen->setModel(model);
        screen->updateUi();
        fitRow(row, screen);
    }
    listView->pushBackCustomItem(row);
    return element;
}

void UIElement::updateListElement(engine::ui::ListView* listView, const std::vector<BaseModel*>& models)
{
    if (!listView) return;
    listView->removeAllItems();
    // Each model yields one row, so row i belongs to models[i].
    for (BaseModel* model : models) addListElement(listView, model);
}

void UIElement::updateListElement(engine::ui::ListView* listView, int count, const ElementFill& fill)
{
    if (!listView) return;
    listView->removeAllItems();
    const std::string name = getItemElementName(listView);
    for (int i = 0; i < count; ++i) {
        auto* row = engine::ui::Widget::create();
        BaseElement* element = name.empty() ? nullptr : createElement(name, row);
        listView->pushBackCustomItem(row);
        // Runs once the row is in the list, so the callback can also reach the row through the
        // list by its index.
        if (fill) fill(element, i);
    }
}

void UIElement::updateGridElement(GridElement* grid, const std::vector<BaseModel*>& models)
{
    if (!grid) return;
    grid->removeAllItems();
    const std::string name = getItemElementName(grid);
    for (BaseModel* model : models) {
        // A cell that is not a screen element stays unbound; the next cell
        // still takes the next model.
        auto* cell = dynamic_cast<UIElement*>(grid->addItemElement(name));
        if (!cell) continue;
        cell->setModel(model);
        cell->updateUi();
    }
}

// Building the action already shifts the rows out to the right, so a caller must run the result or
// they stay displaced. A missing or empty list gives none and moves nothing.
engine::Action* UIElement::createShowListAction(const std::string& name)
{
    auto* list = dynamic_cast<engine::ui::ListView*>(m_widget ? findWidgetByName(name) : nullptr);
    if (!list || list->getItemCount() == 0) return nullptr;
    // The items' positions are final before they move.
    list->sortAllChildren();
    list->getInnerContainer()->sortAllChildren();
    list->refreshView();
    const float w = list->getSize().width;
    std::vector<engine::FiniteTimeAction*> moves;
    for (engine::ui::Widget* item : list->getItems()) {
        // The shift and the move cancel out: in a list 300 wide, a row at x = 50 jumps to 350 and
        // slides back to 50.
        item->setPosition(item->getPosition() + engine::Vec2(w, 0.0f));
        moves.push_back(
            engine::TargetedAction::create(item, engine::MoveBy::create(kSlideTime, engine::Vec2(-w, 0.0f))));
    }
    // The moves run in sequence, so the total time grows with the row count: 5 rows take 0.5 s.
    return engine::Sequence::create(moves);
}

void UIElement::showListView(const std::string& name)
{
    if (engine::Action* action = createShowListAction(name)) runAction(action);
}
