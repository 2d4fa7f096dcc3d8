#pragma once
// The home screen "scenes/mainMenu": the player's name, VIP grade, gold,
// diamonds and stamina (each count pulsing when it changes), the stamina
// purchase ("Button_add_titli") and tip ("Panel_tili"), the menu music, the
// waiting-stage mark (watcher "frame_stage_name_effect") and the operations
// announcements when no guide runs. The buttons leading to the other screens
// live in its element data. Adds the commands "showSysLockedTip" and
// "scrollTo" and the condition "SysLocked". Game thread only.

#include <string>
#include <vector>

#include "Base/Data/ScriptTable.h"
#include "Base/Element/UIElement.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

class MainMenuElement : public UIElement {
public:
    void initElement(const ElementData* data) override;
    // Binds the six widgets and the three pulses for a PlayerModel.
    void setModel(BaseModel* model) override;
    void onEnter() override;
    void onClicked(const std::string& widgetName) override;
    engine::Action* createAction(const std::string& command, const std::vector<Param>& params,
                                 const std::vector<InitParam>& initParams) override;
    ConditionFunc createConditionFunc(const std::string& name, const std::vector<Param>& params) override;

    // The announcements of the operations SDK, unless a guide paragraph is on.
    void showNotice(float dt);
    // "ScrollView_main" jumps to that vertical percent.
    void scrollTo(int percent);
    int getScrollPercent() const { return m_scrollPercent; }

    static const ScriptTable<MainMenuElement, engine::Action*>& commandTable();
    static const ScriptTable<MainMenuElement, ConditionFunc>& conditionTable();

private:
    UIWrapper<engine::ui::ScrollView> m_scrollView{this, "ScrollView_main"};
    UIWrapper<engine::ui::ImageView> m_gold{this, "Image_gold"};
    UIWrapper<engine::ui::ImageView> m_diamond{this, "Image_diamond"};
    UIWrapper<engine::ui::ImageView> m_tili{this, "Image_tili"};
    UIWrapper<engine::ui::Text> m_tiliNumber{this, "Label_tili_number"};
    // Where "ScrollView_main" is placed whenever the screen enters.
    int m_scrollPercent = 50;
};
