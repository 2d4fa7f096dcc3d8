#pragma once
// The picture of a plane skill ("icon", a frame of "ui/skill_icon.plist" named
// by the skill row's "display_icon") with its frame ("frame") and a grey look
// for skills not yet available, kept across picture changes. Game thread only.

#include <string>

#include "Base/Element/UIElement.h"
#include "System/UI/UIFieldApply.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ImageView.h"

class SkillIconElement : public UIElement {
public:
    // A name without a skill row changes nothing.
    void setSkillName(const std::string& name);
    // "grey_scale_dim" (grey and dim), "grey_scale" (grey) or the ordinary
    // textured program, on the element and on the picture's renderer.
    void setGreyScale(bool grey, bool dim);
    void setFrameVisible(bool on) { m_frame.setVisible(on); }
    bool isGrey() const { return m_grey; }

private:
    bool m_grey = false;
    bool m_dim = false;
    UIWrapper<engine::ui::ImageView> m_icon{this, "icon"};
    UIWrapper<engine::ui::ImageView> m_frame{this, "frame"};
};

// A text binding on a skill icon shows that skill; a grey binding greys it.
template <>
struct UIFieldApply<SkillIconElement, std::string, FieldPropData> {
    template <class O>
    static void apply(O*, SkillIconElement* icon, const std::string& name)
    {
        icon->setSkillName(name);
    }
};
template <>
struct UIFieldApply<SkillIconElement, bool, FieldPropGray> {
    template <class O>
    static void apply(O*, SkillIconElement* icon, bool grey)
    {
        icon->setGreyScale(grey, false);
    }
};
