#pragma once
// The player's own state (class name "PlayerInfo"): head, nickname with the
// account id, level, experience and the highest plane level, filled when it
// is built and again on every updateUi.

#include "Base/Element/UIElement.h"
#include "engine/ui/Widget.h"
#include "engine/base/WeakRef.h"

class PlayerInfoDialog : public UIElement {
public:
    void initElement(const ElementData* data) override;
    void updateUi() override;
    void showPlayerINfo();

private:
    engine::ui::Widget* widget(engine::WeakRef<engine::ui::Widget>& slot, const char* name);

    engine::WeakRef<engine::ui::Widget> m_headIcon;
    engine::WeakRef<engine::ui::Widget> m_name;
    engine::WeakRef<engine::ui::Widget> m_level;
    engine::WeakRef<engine::ui::Widget> m_experience;
    engine::WeakRef<engine::ui::Widget> m_maxPlaneLevel;
};
