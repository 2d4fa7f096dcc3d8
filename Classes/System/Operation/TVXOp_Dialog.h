#pragma once
// The base of the operations SDK's dialogs: a screen element built from the
// group "OperationUI" (its widget clicks reach onClicked(name)), with widget
// accessors resolved by name once and cached (a missing widget is cached as
// absent). Dialogs are created on the running scene's world, centred on it.

#include <map>
#include <string>

#include "Base/Element/UIElement.h"

namespace engine {
namespace ui {
class Widget;
} // namespace ui
} // namespace engine

class TVXOp_Dialog : public UIElement {
public:
    void initElement(const ElementData* data) override;
    // Clicks of the dialog's widgets; the name is the clicked widget's. The
    // dialogs handle their own names (no script hook).
    void onClicked(const std::string& name) override;

    // The widget of that name below the dialog (looked up once), or none.
    engine::ui::Widget* C(const std::string& name);
    template <class T>
    T* C(const std::string& name)
    {
        return dynamic_cast<T*>(C(name));
    }
    // Puts the text into the label (Text) or button title of that name;
    // nothing when the widget is missing.
    void setLabel(const std::string& name, const std::string& text);

    // The element of `names` ("OperationUI/...") made on the running scene's
    // world and centred on it; none without a world, when the element cannot
    // be made, or when it is not of class T (it is then removed again).
    template <class T>
    static T* createOnRunningWorld(const std::string& names)
    {
        BaseElement* element = createDialogElement(names);
        T* dialog = dynamic_cast<T*>(element);
        if (element && !dialog) element->RemoveSelf();
        return dialog;
    }

    // A dialog that waits for the player while the SDK's dialogs can be up
    // (the retry question, the start scene's network notices and exit
    // question) is drawn, and takes touches, above them whatever z-orders
    // their data gives: it is raised above every SDK dialog beside it now,
    // and an SDK dialog opened while it stays is placed below it.
    static void keepAboveOperationDialogs(BaseElement* dialog);

    // Status colours of a server: 0 green, 2 and 3 grey, any other red.
    static void colourForStatus(int status, unsigned char rgb[3]);

private:
    static BaseElement* createDialogElement(const std::string& names);
    std::map<std::string, engine::ui::Widget*> m_widgets;
};
