#pragma once
// The settings dialog: background music, sound effects and local push
// notices switched at once by three check boxes, the application's version
// and the account's login type. The sound switches persist through SoundMgr,
// the push switch in the game's settings file ("setting_push", on when absent).

#include "Base/Element/UIElement.h"
#include "engine/base/WeakRef.h"

namespace engine {
namespace ui {
class CheckBox;
enum class CheckBoxEventType;
} // namespace ui
} // namespace engine

class SettingsElement : public UIElement {
public:
    enum { TAG_MUSIC = 1, TAG_EFFECT = 2, TAG_PUSH = 3 };

    static bool getPush();
    static void setPush(bool on);

    void initElement(const ElementData* data) override;
    void onExit() override;

    // By the sender's tag, whatever the event.
    void checkBoxSelected(engine::Ref* sender, engine::ui::CheckBoxEventType type);
    void toggleMusic();
    void toggleEffect();
    void togglePush();

    engine::ui::CheckBox* getMusicBox();
    engine::ui::CheckBox* getEffectBox();
    engine::ui::CheckBox* getPushBox();

private:
    engine::ui::CheckBox* box(engine::WeakRef<engine::ui::Widget>& slot, const char* name);
    void setUpBox(engine::ui::CheckBox* box, bool selected, int tag);

    engine::WeakRef<engine::ui::Widget> m_music;
    engine::WeakRef<engine::ui::Widget> m_effect;
    engine::WeakRef<engine::ui::Widget> m_push;
};
