#pragma once
// A button drawn by the element's armature: a pressed and a disabled
// animation (by index), the normal animation of "am_actions", and a text or
// image on the bone "text" of the movements "normal" and "press".
//
// Releasing a touch on the button sends "clicked" (or "disable_clicked" while
// disabled), wherever the finger is when it lifts.

#include <string>

#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementKindsData.h"

class ButtonElement : public BaseElement {
public:
    static ButtonElement* create();
    ButtonElement() = default;

    void initElement(const ElementData* data) override;
    // "setHighlighted" and "setDisabled" (parameter 0, an integer: true above 0).
    engine::Action* createAction(const std::string& command, const std::vector<Param>& params,
                                 const std::vector<InitParam>& initParams) override;
    bool onTouchBegan(const engine::Vec2& point) override;
    void onTouchMoved(const engine::Vec2& point) override;
    void onTouchEnded(const engine::Vec2& point) override;
    void onTouchCanceled(const engine::Vec2& point) override;

    // True plays the pressed animation, false the normal one.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    // True plays the disabled animation; false restores the highlighted look.
    void setDisabled(bool disabled);
    bool isDisabled() const { return m_disabled; }
    // Puts `text` (an image when it names a ".png", else an arial label) on
    // the bone as the display its frame 0 in that movement shows; an empty
    // text shows the display's own name.
    void changeDisplay(const std::string& movementName, const std::string& boneName, const std::string& text);

protected:
    const ButtonElementData* m_buttonData = nullptr; // not owned
    bool m_disabled = false;
    bool m_highlighted = false;
};
