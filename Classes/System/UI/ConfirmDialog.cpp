/*
 * Creates confirmation dialogs from data, centres them in the running scene's World and lets their
 * data drive them. The commands "trigger" and "cancel" arrive through createAction and run the
 * stored handlers, and the condition "AutoClose" reads the dialog's flag. Names the two tables do
 * not know go on to UIElement. Running a handler does not itself close the dialog; that is left to
 * close, which starts the "frame_close" watch.
 */
#include "System/UI/ConfirmDialog.h"

#include "Base/Element/CommandArgs.h"
#include "Base/Element/Kinds/RichTextElement.h"
#include "Base/Data/ScriptTable.h"
#include "System/Battle/World.h"
#include "engine/platform/Log.h"

namespace {

using DialogCommandTable = ScriptTable<ConfirmDialog, engine::Action*>;
using DialogConditionTable = ScriptTable<ConfirmDialog, BaseElement::ConditionFunc>;

// A one-shot call of `f(dialog)` while the dialog lives.
template <void (ConfirmDialog::*M)()>
engine::Action* dialogCall(ConfirmDialog& self, const std::vector<Param>&, const std::vector<InitParam>&)
{
    return commands::bindCall(self, [](BaseElement& e) { (static_cast<ConfirmDialog&>(e).*M)(); });
}

BaseElement::ConditionFunc autoClose(ConfirmDialog& self, const std::vector<Param>&, const std::vector<InitParam>&)
{
    // The condition may be tested after the dialog is gone, so it holds a weak handle and answers
    // false then.
    engine::WeakRef<BaseElement> handle(&self);
    return [handle]() {
        auto* dialog = static_cast<ConfirmDialog*>(handle.get());
        return dialog && dialog->isAutoClose();
    };
}

const DialogConditionTable& dialogConditions()
{
    static const DialogConditionTable table{
        {"AutoClose", 0, &autoClose},
    };
    return table;
}

} // namespace

const DialogCommandTable& confirmDialogCommands()
{
    static const DialogCommandTable table{
        {"trigger", 0, &dialogCall<&ConfirmDialog::trigger>},
        {"cancel", 0, &dialogCall<&ConfirmDialog::cancel>},
    };
    return table;
}

const char* ConfirmDialog::dialogDataName(int type)
{
    switch (type) {
    case ONE: return "uic/confirmDialogOne";
    case TWO: return "uic/confirmDialogTwo";
    case GUIDE_FOR_UI: return "uic/guideDialogForUI";
    case GUIDE_GO_HOME: return "uic/guideDialogGoHome";
    case GUIDE_FOR_STAGE: return "uic/guideDialogForStage";
    // The empty name is refused by the createDialog overload that takes a data name, so an unknown
    // type ends in null.
    default: return "";
    }
}

ConfirmDialog* ConfirmDialog::createDialog(int type, const std::string& instanceName)
{
    ConfirmDialog* dialog = createDialog(std::string(dialogDataName(type)), instanceName);
    // Only dialogs made by type are raised to order 10; those made by data name keep the order
    // they were created with.
    if (dialog) dialog->setLocalZOrder(10);
    return dialog;
}

ConfirmDialog* ConfirmDialog::createDialog(const std::string& dataName, const std::string& instanceName)
{
    if (dataName.empty()) return nullptr;
    World* world = World::getFromRunningScene();
    if (!world) return nullptr;
    // "uic/confirmDialogOne" with the instance name "buy" becomes "uic/confirmDialogOne:buy".
    const std::string name = instanceName.empty() ? dataName : dataName + ":" + instanceName;
    BaseElement* element = world->createElement(name, "this");
    auto* dialog = dynamic_cast<ConfirmDialog*>(element);
    if (!dialog) {
        // Data of another class: a dialog that cannot be driven is not left on screen.
        if (element) {
            engine::logError("ConfirmDialog: %s is not a ConfirmDialog", dataName.c_str());
            element->RemoveSelf();
        }
        return nullptr;
    }
    const engine::Size& size = world->getContentSize();
    // A world of 960 by 640 puts the dialog at 480, 320.
    dialog->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    return dialog;
}

void ConfirmDialog::initElement(const ElementData* data)
{
    UIElement::initElement(data);
}

void ConfirmDialog::setMessage(const std::string& message)
{
    // Kept even when the dialog has no rich text to show it in.
    m_message = message;
    if (auto* richText = dynamic_cast<RichTextElement*>(getRichTextMessage())) richText->parse(message);
}

BaseElement* ConfirmDialog::getRichTextMessage()
{
    if (!m_richTextLooked) {
        // Set before the search, so a failed one is remembered too: a call made before the element
        // exists makes later calls return null.
        m_richTextLooked = true;
        m_richTextMessage = findElementByIName("richtext_message");
    }
    return m_richTextMessage.get();
}

engine::ui::Widget* ConfirmDialog::getFrame()
{
    // Unlike the rich text, this is searched again on each call until it is found, and not before
    // the widget tree is there.
    if (!m_frame.get() && m_widget) m_frame = findWidgetByName("frame");
    return m_frame.get();
}

engine::ui::Widget* ConfirmDialog::getImage()
{
    if (!m_image.get() && m_widget) m_image = findWidgetByName("Image");
    return m_image.get();
}

void ConfirmDialog::trigger()
{
    if (m_okFunc) {
        // The handler is copied first because it may replace m_okFunc or destroy the dialog while
        // it runs. m_okFunc wins when both kinds are set.
        const Func f = m_okFunc;
        f();
    } else if (m_okWithDialogFunc) {
        const DialogFunc f = m_okWithDialogFunc;
        // The handler works on the dialog itself, so the extra reference keeps it alive until the
        // call returns, even if the handler removes it.
        retain();
        f(this);
        release();
    }
}

void ConfirmDialog::cancel()
{
    if (!m_cancelFunc) return;
    const Func f = m_cancelFunc;
    f();
}

void ConfirmDialog::close()
{
    startWatch("frame_close");
}

engine::Action* ConfirmDialog::createAction(const std::string& command, const std::vector<Param>& params,
                                            const std::vector<InitParam>& initParams)
{
    engine::Action* action = nullptr;
    if (confirmDialogCommands().build(command, *this, params, initParams, action)) return action;
    return UIElement::createAction(command, params, initParams);
}

BaseElement::ConditionFunc ConfirmDialog::createConditionFunc(const std::string& name, const std::vector<Param>& params)
{
    ConditionFunc test;
    // Conditions carry no init parameters, but the table's builders share one signature, hence the
    // empty list.
    if (dialogConditions().build(name, *this, params, std::vector<InitParam>(), test)) return test;
    return UIElement::createConditionFunc(name, params);
}
