/*
 * Presents a level-up as pairs of old and new values taken from player_model. create opens the
 * screen, initElement binds the labels and starts the timed reveal, and onExit decides whether a
 * go-home question follows. The guide's touch filter is global state: initElement switches it off
 * and onExit must switch it on again.
 */
#include "System/UI/PlayerLevelUp.h"

#include "System/Model/PlayerModel.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/GuideCenter.h"
#include "System/UI/OpenInWorld.h"
#include "System/UI/UIField.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"

namespace {
const char* const kShowKey = "playerLevelUp_show";
using IntLabel = UIField<engine::ui::Text, int, FieldPropData>;
using TextLabel = UIField<engine::ui::Text, std::string, FieldPropData>;
} // namespace

PlayerLevelUp* PlayerLevelUp::create()
{
    engine::logDebug("PlayerLevelUp::create");
    auto* screen = openInRunningWorld<PlayerLevelUp>("scenes/playerLevelUp", "world", "PlayerLevelUp");
    if (!screen) return nullptr;
    screen->setLocalZOrder(70);
    return screen;
}

void PlayerLevelUp::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    // The panel stays disabled until the scheduled showDialog enables it; the fields behind it are
    // already bound and refreshed by then.
    if (engine::ui::Widget* panel = findWidgetByName("panel_info")) panel->setEnabled(false);
    setModel(&player_model);
    updateUi();
    GuideCenter::getInstance()->setTouchFilterOn(false);
    scheduleOnce([this](float dt) { showDialog(dt); }, 0.5f, kShowKey);
}

void PlayerLevelUp::showDialog(float)
{
    if (engine::ui::Widget* panel = findWidgetByName("panel_info")) panel->setEnabled(true);
}

void PlayerLevelUp::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    auto* player = dynamic_cast<PlayerModel*>(model);
    // A model of another type still reaches the base class but adds no fields.
    if (!player) return;
    // Level and plane cap read the same member, and the "_last" labels hold the state before the
    // change: going from grade 11 to 12 shows 11 and 12 in both pairs.
    addUIField(new TextLabel(this, "player_level", player->display_grade), -1);
    addUIField(new IntLabel(this, "tili", player->tili), -1);
    addUIField(new IntLabel(this, "tili_max", player->tili_max), -1);
    addUIField(new TextLabel(this, "plane_max_level", player->display_grade), -1);
    addUIField(new TextLabel(this, "player_level_last", player->display_grade_last), -1);
    addUIField(new IntLabel(this, "tili_last", player->tili_last), -1);
    addUIField(new IntLabel(this, "tili_max_last", player->tili_max_last), -1);
    addUIField(new TextLabel(this, "plane_max_level_last", player->display_grade_last), -1);
    addUIField(new TextLabel(this, "text_player_name", player->display_name), -1);
}

void PlayerLevelUp::onExit()
{
    // Restored on every exit, whether or not a guide runs or a message follows.
    GuideCenter::getInstance()->setTouchFilterOn(true);
    if (!GuideCenter::getInstance()->isGuideOn()) {
        // An empty message means there is nothing to announce, so no dialog is made.
        const std::string message = player_model.getDeblockingMsg();
        if (!message.empty()) {
            if (ConfirmDialog* dialog = ConfirmDialog::createDialog(ConfirmDialog::GUIDE_GO_HOME, "")) {
                dialog->setMessage(message);
                dialog->setOkFunc([] { BaseElement::popToScene("scenes/mainMenu"); });
                dialog->setCancelFunc(nullptr);
            }
        }
    }
    UIElement::onExit();
}
