#pragma once
// The player's head picture with a level badge ("uic/RoleIcon128" large,
// "uic/RoleIcon40" small; the same widget names). Head pictures are the
// frames "TouXiang_%02d.png" of the sheet "ui/roleUI.plist". A new icon shows
// the current player's head and level until told otherwise.

#include <string>

#include "Base/Element/UIElement.h"
#include "engine/base/WeakRef.h"

class RoleIcon : public UIElement {
public:
    // The icon inside the placeholder widget, its size picked from
    // (width + height) / 2 of the widget: 106 and more the large layout. None
    // for no widget or when the icon cannot be made.
    static RoleIcon* create(UIElement* owner, engine::ui::Widget* widget);
    static RoleIcon* create128(UIElement* owner, engine::ui::Widget* widget);
    static RoleIcon* create40(UIElement* owner, engine::ui::Widget* widget);

    // Level 0 hides the badge; the head's frame fills the picture, which is
    // disabled when the sheet has no such frame.
    void setRole(int head, int level);
    // Only the level; the picture stays as it is.
    void setRole(const std::string& head, int level);
    void setGradeEnabled(bool on);
    void setGradeBackGround(bool on);
    void setBackgroundEnabled(bool on);
    void setGradeFrame(bool on);
    void setHightlight(bool on);
    bool isGradeEnabled() const { return m_gradeEnabled; }

    void initElement(const ElementData* data) override;
    void onApplyInitParam(const std::string& name, int op, const Param& param) override;
    void updateUi() override {}

private:
    static RoleIcon* createLayout(const char* dataName, UIElement* owner, engine::ui::Widget* widget);
    // The layout's widget of that name, found on first use and kept.
    engine::ui::Widget* widget(engine::WeakRef<engine::ui::Widget>& slot, const char* name);
    void setLevel(int level);

    bool m_gradeEnabled = true;
    engine::WeakRef<engine::ui::Widget> m_icon;
    engine::WeakRef<engine::ui::Widget> m_levelText;
    engine::WeakRef<engine::ui::Widget> m_levelPanel;
    engine::WeakRef<engine::ui::Widget> m_bg;
    engine::WeakRef<engine::ui::Widget> m_gradeFrame;
    engine::WeakRef<engine::ui::Widget> m_highlight;
};
