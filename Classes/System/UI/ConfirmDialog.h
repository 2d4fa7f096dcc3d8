#pragma once
// The one dialog through which the game asks a question or shows a notice:
// one button ("uic/confirmDialogOne"), two buttons ("uic/confirmDialogTwo")
// or one of the newbie guide's three layouts. Its look, buttons and
// animations are element data, whose scripts call back through the commands
// "trigger" (OK) and "cancel" and close the dialog while the condition
// "AutoClose" holds (the watcher "frame_close" plays the closing frames and
// removes it). Screens open it through UIElement::confirm, confirmAuto and
// confirmOne.

#include <functional>
#include <string>

#include "Base/Data/ScriptTable.h"
#include "Base/Element/UIElement.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/Widget.h"

class ConfirmDialog : public UIElement {
public:
    enum DialogType { ONE = 0, TWO = 1, GUIDE_FOR_UI = 2, GUIDE_GO_HOME = 3, GUIDE_FOR_STAGE = 4 };
    using Func = std::function<void()>;
    using DialogFunc = std::function<void(ConfirmDialog*)>;

    // The element data of a layout type ("" for any other value).
    static const char* dialogDataName(int type);
    // The dialog of that layout in the running scene's world, at the world's
    // centre with z order 10; a non-empty instance name is the dialog's. None
    // without a world or a dialog.
    static ConfirmDialog* createDialog(int type, const std::string& instanceName);
    // The same for any element-data name; the z order is left alone.
    static ConfirmDialog* createDialog(const std::string& dataName, const std::string& instanceName);

    // The message, rich-text markup included, for "richtext_message".
    void setMessage(const std::string& message);
    const std::string& getMessage() const { return m_message; }
    // The plain OK function when set, else the OK function with the dialog.
    void trigger();
    void cancel();
    // Starts the watcher "frame_close" (its data closes the dialog).
    void close();

    void setOkFunc(const Func& f) { m_okFunc = f; }
    void setCancelFunc(const Func& f) { m_cancelFunc = f; }
    void setOkWithDialogFunc(const DialogFunc& f) { m_okWithDialogFunc = f; }
    void setAutoClose(bool on) { m_autoClose = on; }
    bool isAutoClose() const { return m_autoClose; }

    // The layout's accessors, found on first use and kept.
    BaseElement* getRichTextMessage();
    engine::ui::Widget* getFrame();
    engine::ui::Widget* getImage();

    // ---- element operations the dialog overrides ---------------------------
    void initElement(const ElementData* data) override;
    engine::Action* createAction(const std::string& command, const std::vector<Param>& params,
                                 const std::vector<InitParam>& initParams) override;
    ConditionFunc createConditionFunc(const std::string& name, const std::vector<Param>& params) override;

private:
    // Widget accessors (weak: the layout owns them).
    engine::WeakRef<BaseElement> m_richTextMessage;
    bool m_richTextLooked = false;
    engine::WeakRef<engine::ui::Widget> m_frame;
    engine::WeakRef<engine::ui::Widget> m_image;
    Func m_okFunc;
    Func m_cancelFunc;
    DialogFunc m_okWithDialogFunc;
    bool m_autoClose = true;
    std::string m_message;
};

// The dialog's own script commands ("trigger", "cancel"), asked before the
// screen element's.
const ScriptTable<ConfirmDialog, engine::Action*>& confirmDialogCommands();
