#include "System/Operation/TVXOp_Dialog.h"

#include "System/Battle/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

void TVXOp_Dialog::initElement(const ElementData* data)
{
    m_widgets.clear();
    UIElement::initElement(data);
}

void TVXOp_Dialog::onClicked(const std::string&) {}

engine::ui::Widget* TVXOp_Dialog::C(const std::string& name)
{
    auto it = m_widgets.find(name);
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

BaseElement* TVXOp_Dialog::createDialogElement(const std::string& names)
{
    World* world = World::getFromRunningScene();
    if (!world) return nullptr;
    BaseElement* element = world->createElement(names, "this");
    if (!element) return nullptr;
    const engine::Size& size = world->getContentSize();
    element->setPosition(engine::Vec2(size.width / 2, size.height / 2));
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
