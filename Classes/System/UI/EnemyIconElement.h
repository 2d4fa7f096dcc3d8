#pragma once
// One enemy or boss of a stage ("uic/enemyIcon"), from an EnemyModel: its
// picture ("icon", front or side view), grade frame ("grade_frame"), level
// ("Label_lv"), boss mark ("Image_boss"), source-stone picture ("Image_stone")
// and background ("Image_bg"); or, for a boss, its animation in
// "Panel_boosAm". A boss is drawn at full scale, other enemies at 0.8.
//
// As the icon has always worked, setModel binds the side view while sideView
// is off and the front view while it is on; setSideViewEnabled loads the
// matching picture at once. Game thread only.

#include <string>

#include "Base/Element/UIElement.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

class EnemyIconElement : public UIElement {
public:
    // Binds enemies_model's enemy of that name and refreshes.
    void setEnemy(const std::string& name);
    void setSideViewEnabled(bool on);
    void setBackgroundEnabled(bool on) { m_background.setVisible(on); }
    void setGradeFrameEnabled(bool on) { m_gradeFrame.setVisible(on); }
    void setSourceStoneEnabled(bool on) { m_stone.setVisible(on); }
    void setIsBoss(bool on) { m_boss.setVisible(on); }
    void setLevelEnabled(bool on) { m_level.setVisible(on); }
    // On: the boss animation (and the level when the enemy has one) instead
    // of the picture; off: the picture back and the panel emptied.
    void showBossAm(bool on);
    bool isSideView() const { return m_sideView; }

    void setModel(BaseModel* model) override;
    void onApplyInitParam(const std::string& name, int op, const Param& value) override;

private:
    bool m_sideView = false;
    UIWrapper<engine::ui::ImageView> m_icon{this, "icon"};
    UIWrapper<engine::ui::ImageView> m_gradeFrame{this, "grade_frame"};
    UIWrapper<engine::ui::ImageView> m_background{this, "Image_bg"};
    UIWrapper<engine::ui::ImageView> m_boss{this, "Image_boss"};
    UIWrapper<engine::ui::ImageView> m_stone{this, "Image_stone"};
    UIWrapper<engine::ui::Text> m_level{this, "Label_lv"};
    UIWrapper<> m_bossAm{this, "Panel_boosAm"};
};
