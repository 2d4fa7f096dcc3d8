/*
 * Creates the SDK's dialogs, resolves their widgets by name and settles their drawing order
 * against dialogs that wait for the player. The order is kept from both sides through a shared
 * list of weak references: keepAboveOperationDialogs raises a waiting dialog and records it, and
 * createDialogElement places later dialogs below the recorded ones.
 */
#include "System/Operation/TVXOp_Dialog.h"

#include <algorithm>
#include <vector>

#include "System/Battle/World.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

void TVXOp_Dialog::initElement(const ElementData* data)
{
    // Emptied before the element is built, so no pointer to a widget of an earlier build survives.
    m_widgets.clear();
    UIElement::initElement(data);
}

void TVXOp_Dialog::onClicked(const std::string&) {}

engine::ui::Widget* TVXOp_Dialog::C(const std::string& name)
{
    auto it = m_widgets.find(name);
    // Tests for the entry, not the pointer: a null entry is a remembered miss, and a widget added
    // after it stays unseen until initElement runs again.
    if (it != m_widgets.end()) return it->second;
    engine::ui::Widget* widget = findWidgetByName(name);
    m_widgets[name] = widget;
    return widget;
}

void TVXOp_Dialog::setLabel(const std::string& name, const std::string& text)
{
    engine::ui::Widget* widget = C(name);
    if (auto* label = dynamic_cast<engine::ui::Text*>(widget)) {
        label->setText(text);
    } else if (auto* button = dynamic_cast<engine::ui::Button*>(widget)) {
        button->setTitleText(text);
    }
}

namespace {

// The dialogs kept above the SDK's, while they live.
std::vector<engine::WeakRef<BaseElement>>& waitingDialogs()
{
    static std::vector<engine::WeakRef<BaseElement>> dialogs;
    // Drops destroyed dialogs on each access, so the list does not grow with them.
    dialogs.erase(
        std::remove_if(dialogs.begin(), dialogs.end(), [](const engine::WeakRef<BaseElement>& d) { return !d.get(); }),
        dialogs.end());
    return dialogs;
}

} // namespace

void TVXOp_Dialog::keepAboveOperationDialogs(BaseElement* dialog)
{
    if (!dialog || !dialog->getParent()) return;
    int z = dialog->getLocalZOrder();
    // With SDK dialogs at 5 and 8, a dialog at 3 goes to 9, and one at 12 stays.
    for (engine::Node* sibling : dialog->getParent()->getChildren())
        if (dynamic_cast<TVXOp_Dialog*>(sibling)) z = std::max(z, sibling->getLocalZOrder() + 1);
    dialog->setLocalZOrder(z);
    waitingDialogs().push_back(engine::WeakRef<BaseElement>(dialog));
}

BaseElement* TVXOp_Dialog::createDialogElement(const std::string& names)
{
    World* world = World::getFromRunningScene();
    if (!world) return nullptr;
    BaseElement* element = world->createElement(names, "this");
    if (!element) return nullptr;
    const engine::Size& size = world->getContentSize();
    element->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    int z = element->getLocalZOrder();
    for (const engine::WeakRef<BaseElement>& held : waitingDialogs()) {
        BaseElement* waiting = held.get();
        // Z-orders compare only among siblings, hence the parent test. With a waiting dialog at 9,
        // a new one at 10 drops to 8.
        if (waiting && waiting->getParent() == element->getParent()) z = std::min(z, waiting->getLocalZOrder() - 1);
    }
    element->setLocalZOrder(z);
    return element;
}

void TVXOp_Dialog::colourForStatus(int status, unsigned char rgb[3])
{
    if (status == 0) {
        rgb[0] = 0, rgb[1] = 255, rgb[2] = 0;
    } else if (status == 2 || status == 3) {
        rgb[0] = rgb[1] = rgb[2] = 166;
    } else {
        rgb[0] = 255, rgb[1] = 0, rgb[2] = 0;
    }
}
