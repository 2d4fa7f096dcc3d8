/*
 * Ties the widgets of an enemy icon to the fields of an EnemyModel and switches between the still
 * picture and the boss animation. setModel registers the bindings, while setSideViewEnabled and
 * showBossAm work on the widgets directly and read whatever model is bound at that moment.
 * onApplyInitParam maps layout parameters onto the same setters that code can call.
 */
#include "System/UI/EnemyIconElement.h"

#include "System/Model/EnemiesModel.h"
#include "System/Model/EnemyModel.h"
#include "System/UI/IconFrames.h"
#include "System/UI/UIField.h"

namespace {

using engine::ui::ImageView;
using engine::ui::Text;

const int kGroup = -1;

} // namespace

void EnemyIconElement::setEnemy(const std::string& name)
{
    setModel(enemies_model.getEnemy(name));
    updateUi();
}

void EnemyIconElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    auto* enemy = dynamic_cast<EnemyModel*>(model);
    // Null or a model of another kind still reaches the base class but gets no bindings here.
    if (!enemy) return;
    IconFrames::addSheets({IconFrames::kEnemySheet, IconFrames::kBossSheet, IconFrames::kGradeFrameSheet});
    addUIField(new UIField<ImageView, bool, FieldPropVisible>(this, "Image_boss", enemy->isBoss), kGroup);
    // A picture the sheets lack keeps the layout's.
    const std::string picture = m_sideView ? enemy->getIconFile() : enemy->getSideIconFile();
    // The check must use the same view as the binding below it: with m_sideView false both take
    // the side picture.
    if (IconFrames::hasFrame(picture))
        addUIField(new UIField<ImageView, std::string, FieldPropData>(
                       this, "icon", m_sideView ? enemy->icon_file : enemy->side_icon_file),
                   kGroup);
    addUIField(new UIField<ImageView, std::string, FieldPropData>(this, "grade_frame", enemy->icon_grade_file), kGroup);
    if (enemy->getHasIconStonePath())
        addUIField(new UIField<ImageView, std::string, FieldPropData>(this, "Image_stone", enemy->icon_stone_file),
                   kGroup);
    // Bound even when no stone picture was, so that the flag alone decides whether the layout's
    // stone image shows.
    addUIField(new UIField<ImageView, bool, FieldPropVisible>(this, "Image_stone", enemy->has_icon_stone_file), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_lv", enemy->levelStr), kGroup);
    addUIField(new UIFieldModel<bool>(
                   this, enemy->isBoss, [this, enemy] { setScale(enemy->isBoss.get() ? 1.0f : 0.8f); }, true),
               kGroup);
}

void EnemyIconElement::setSideViewEnabled(bool on)
{
    m_sideView = on;
    auto* enemy = dynamic_cast<EnemyModel*>(getModel());
    // Without an enemy only the flag is kept, and the next setModel reads it to choose the
    // picture.
    if (!enemy) return;
    IconFrames::loadFrame(m_icon.get(), on ? enemy->getSideIconFile() : enemy->getIconFile());
}

void EnemyIconElement::showBossAm(bool on)
{
    // Switching off shows these five parts again without asking the model or remembering what the
    // single setters had hidden; the level does the opposite and goes off.
    m_background.setVisible(!on);
    m_gradeFrame.setVisible(!on);
    m_boss.setVisible(!on);
    m_icon.setVisible(!on);
    m_stone.setVisible(!on);
    m_level.setVisible(on);
    engine::ui::Widget* panel = m_bossAm.get();
    if (!on) {
        if (panel) {
            // The panel is emptied only on switching off, so switch off before showing another
            // enemy's animation; otherwise the new element joins the old one.
            panel->removeAllNodes();
            panel->removeAllChildrenWithCleanup(true);
        }
        return;
    }
    if (panel) panel->setVisible(true);
    auto* enemy = dynamic_cast<EnemyModel*>(getModel());
    if (!enemy) return;
    // A level of -1 marks an enemy that has none, so the label switched on above goes off again.
    if (enemy->level.get() == -1) m_level.setVisible(false);
    const std::string am = enemy->am_name.get();
    if (!am.empty() && panel) createElement(am, panel);
}

void EnemyIconElement::onApplyInitParam(const std::string& name, int op, const Param& value)
{
    // Parameters act as switches: 0 is off and any other number, negative ones included, is on.
    const bool flag = value.intValue != 0;
    if (name == "stone")
        setSourceStoneEnabled(flag);
    else if (name == "boss")
        setIsBoss(flag);
    else if (name == "gradeframe")
        setGradeFrameEnabled(flag);
    else if (name == "level")
        setLevelEnabled(flag);
    else if (name == "bg")
        setBackgroundEnabled(flag);
    else if (name == "side_view")
        setSideViewEnabled(flag);
    else
        BaseElement::onApplyInitParam(name, op, value);
}
