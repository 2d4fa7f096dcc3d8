/*
 * Shows the player's own data straight from player_model, with no model or fields bound. Each
 * updateUi call rewrites the texts through showPlayerINfo, while the labels are found by name once
 * and then kept in weak references.
 */
#include "System/UI/PlayerInfoDialog.h"

#include "System/Model/PlayerModel.h"
#include "System/UI/RoleIcon.h"

void PlayerInfoDialog::initElement(const ElementData* data)
{
    UIElement::initElement(data);
}

void PlayerInfoDialog::updateUi()
{
    showPlayerINfo();
}

engine::ui::Widget* PlayerInfoDialog::widget(engine::WeakRef<engine::ui::Widget>& slot, const char* name)
{
    // The weak slot empties when its widget is destroyed, and the name is then searched for again.
    // Without m_widget an empty slot stays null.
    if (!slot.get() && m_widget) slot = findWidgetByName(name);
    return slot.get();
}

void PlayerInfoDialog::showPlayerINfo()
{
    // The head is made once: a second refresh keeps the icon it made.
    engine::ui::Widget* panel = widget(m_headIcon, "panel_head_icon");
    bool hasIcon = false;
    if (panel)
        for (engine::Node* child : panel->getChildren()) hasIcon = hasIcon || dynamic_cast<RoleIcon*>(child);
    // Level 0 keeps the icon's badge hidden, since the level has its own label here.
    if (!hasIcon)
        if (RoleIcon* icon = RoleIcon::create(this, panel)) icon->setRole(player_model.getRoleIcon(), 0);
    setWidgetText(widget(m_name, "text_player_name"),
                  player_model.getDisplayName() + "(" + player_model.uid.get() + ")");
    setWidgetText(widget(m_level, "text_player_level"), player_model.getDisplayGrade());
    setWidgetText(widget(m_experience, "text_player_experience"), player_model.getDisplayExperiece());
    setWidgetText(widget(m_maxPlaneLevel, "text_max_plane_level"), player_model.getDisplayGrade());
}
