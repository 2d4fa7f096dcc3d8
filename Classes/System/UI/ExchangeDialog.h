#pragma once
// The gift-code dialog: the player types a code or pastes it from the
// device clipboard (cut to 15 bytes), the server redeems it, and the dialog
// closes and shows what the reply granted in the reward dialog. A clipboard
// answer or a reply that arrives after the dialog has gone is dropped.

#include <string>

#include "Base/Element/UIElement.h"
#include "engine/base/WeakRef.h"

class TextInputElement;

class ExchangeDialog : public UIElement {
public:
    void initElement(const ElementData* data) override;
    void updateUi() override {}
    void onClicked(const std::string& widgetName) override;

    TextInputElement* getEditCode();

private:
    void redeem();
    void paste();

    engine::WeakRef<BaseElement> m_editCode;
};
