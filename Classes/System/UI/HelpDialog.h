#pragma once
// The help text of the screen on top of the scene stack: the first row of
// the help table whose "scene" is that screen's element-data name, else a
// notice naming the screen. Filled once, when the dialog is built.

#include <string>

#include "Base/Element/UIElement.h"
#include "engine/ui/Widget.h"
#include "engine/base/WeakRef.h"

class HelpDialog : public UIElement {
public:
    void initElement(const ElementData* data) override;
    void onApplyInitParam(const std::string& name, int op, const Param& param) override;
    void setMessage(const std::string& text);
    const std::string& getMessage() const { return m_message; }

private:
    engine::WeakRef<BaseElement> m_text;
    std::string m_message;
};
