/*
 * Fills the home screen from the player's data and answers its clicks, commands and conditions.
 * Initialisation hands the global player model to setModel, which ties named widgets to model
 * values and adds pulses for gold, diamonds and stamina, then refreshes the widgets and starts the
 * music, the stage mark and a delayed notice. Element data reaches the code by name: createAction
 * and createConditionFunc look in this class's own tables first and fall back to UIElement.
 */
#include "System/UI/MainMenuElement.h"

#include "Base/App/SoundMgr.h"
#include "Base/Element/CommandArgs.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/StagesModel.h"
#include "System/Operation/TVXOp_SDK.h"
#include "System/UI/GuideCenter.h"
#include "System/UI/StageSelectElement.h"
#include "System/UI/StatusBarElement.h"
#include "System/UI/UIField.h"
#include "engine/ui/LoadingBar.h"

namespace {

using engine::ui::LoadingBar;
using engine::ui::Text;
using engine::ui::TextBMFont;
using MenuCommandTable = ScriptTable<MainMenuElement, engine::Action*>;
using MenuConditionTable = ScriptTable<MainMenuElement, BaseElement::ConditionFunc>;

// All the bindings that setModel adds go into this one group.
const int kGroup = -1;

engine::Action* showSysLockedTipCommand(MainMenuElement& self, const commands::Params& params, const commands::Named&)
{
    // The number is read now and captured by value, because the returned action runs later, when
    // the parameter list may be gone. The lock message itself is looked up only when the action
    // runs, so it matches the player's state at that moment.
    const int system = commands::argI(params, 0, 0);
    return commands::bindCall(self,
                              [system](BaseElement&) { UIElement::sendTip(player_model.getSystemLockMsg(system)); });
}

engine::Action* scrollToCommand(MainMenuElement& self, const commands::Params& params, const commands::Named&)
{
    const int percent = commands::argI(params, 0, 0);
    return commands::bindCall(self, [percent](BaseElement& e) { static_cast<MainMenuElement&>(e).scrollTo(percent); });
}

BaseElement::ConditionFunc sysLocked(MainMenuElement&, const commands::Params& params, const commands::Named&)
{
    // Only the system number is fixed here. The lock state is asked for at each evaluation, so a
    // system unlocked while the screen is open is noticed the next time the condition is tested.
    const int system = commands::argI(params, 0, 0);
    return [system]() { return player_model.isSystemLocked(system); };
}

} // namespace

const MenuCommandTable& MainMenuElement::commandTable()
{
    // Built on the first call and shared by all instances; this is why the handlers receive the
    // element as an argument.
    static const MenuCommandTable table{
        {"showSysLockedTip", 0, &showSysLockedTipCommand},
        {"scrollTo", 0, &scrollToCommand},
    };
    return table;
}

const MenuConditionTable& MainMenuElement::conditionTable()
{
    static const MenuConditionTable table{
        {"SysLocked", 0, &sysLocked},
    };
    return table;
}

void MainMenuElement::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    setModel(&player_model);
    // Comes after setModel so that the bindings added there already exist when the widgets are
    // refreshed.
    updateUi();
    SoundMgr::playFmodMusic("BMG/BGM_menu");
    // The chapter map opens on the chapter the player has reached.
    StageSelectElement::resetChapter();
    setInfoTipTrigerWidget("Panel_tili", [this]() { return StatusBarElement::createTiliTip(this); });
    // The mark's watcher is started only when some unlocked stage is still unpassed; otherwise it
    // is not started here.
    if (stages_model.isExistStageUnpassAndUnlocked()) startWatch("frame_stage_name_effect");
    // The notice waits 0.1 seconds instead of opening during initialisation, and whether a guide
    // is running is tested when the timer fires, not now.
    scheduleOnce([this](float dt) { showNotice(dt); }, 0.1f, "MainMenuElement::showNotice");
}

void MainMenuElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    // The base class accepts any model, but the bindings below read player fields, so another kind
    // of model, or null, adds none of them.
    if (!dynamic_cast<PlayerModel*>(model)) return;
    auto* player = static_cast<PlayerModel*>(model);
    ItemModel* gold = items_model.getItem("gold");
    ItemModel* diamond = items_model.getItem("diamond");
    addUIField(new UIField<Text, int, FieldPropData>(this, "gold_curr", gold->count), kGroup);
    addUIField(new UIField<Text, int, FieldPropData>(this, "diamond_curr", diamond->count), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_tili_number", player->tili_status), kGroup);
    addUIField(new UIField<LoadingBar, int, FieldPropData>(this, "ProgressBar_tili", player->tili_percent), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_player_name", player->display_name), kGroup);
    addUIField(new UIField<TextBMFont, int, FieldPropData>(this, "BitmapLabel_vip", player->vip_grade), kGroup);
    // The widget bindings above show the values; this one and the next two instead run a callback
    // that pulses an icon. They watch the same values, so gold->count, for example, drives both
    // the "gold_curr" text and the pulse of "Image_gold".
    addUIField(new UIFieldModel<int>(
                   this, gold->count, [this] { StatusBarElement::applyChangeEffect(m_gold.get()); }, false),
               kGroup);
    addUIField(new UIFieldModel<int>(
                   this, diamond->count, [this] { StatusBarElement::applyChangeEffect(m_diamond.get()); }, false),
               kGroup);
    addUIField(new UIFieldModel<std::string>(
                   this, player->tili_status,
                   [this] {
                       StatusBarElement::applyChangeEffect(m_tiliNumber.get());
                       StatusBarElement::applyChangeEffect(m_tili.get());
                   },
                   false),
               kGroup);
}

void MainMenuElement::onEnter()
{
    UIElement::onEnter();
    // Each entry puts the view back at m_scrollPercent, 50 unless changed. scrollTo does not store
    // its argument, so a position set by the "scrollTo" command lasts only until the next entry.
    scrollTo(m_scrollPercent);
}

void MainMenuElement::scrollTo(int percent)
{
    // Jumps without animation; a layout that lacks the scroll view is left as it is.
    if (engine::ui::ScrollView* view = m_scrollView.get()) view->jumpToPercentVertical(static_cast<float>(percent));
}

void MainMenuElement::onClicked(const std::string& widgetName)
{
    UIElement::onClicked(widgetName);
    // The base class has already handled the click by now; buying stamina is added for this one
    // button, and other names need nothing more here.
    if (widgetName == "Button_add_titli") StatusBarElement::buyTili();
}

void MainMenuElement::showNotice(float)
{
    if (GuideCenter::getInstance()->isGuideOn()) return;
    TVXOp_SDK::showNotice();
}

engine::Action* MainMenuElement::createAction(const std::string& command, const std::vector<Param>& params,
                                              const std::vector<InitParam>& initParams)
{
    engine::Action* action = nullptr;
    // A command found in the table ends the search, so an entry there takes precedence over a
    // UIElement command of the same name. Conditions are resolved in the same way below.
    if (commandTable().build(command, *this, params, initParams, action)) return action;
    return UIElement::createAction(command, params, initParams);
}

BaseElement::ConditionFunc MainMenuElement::createConditionFunc(const std::string& name,
                                                                const std::vector<Param>& params)
{
    ConditionFunc test;
    if (conditionTable().build(name, *this, params, std::vector<InitParam>(), test)) return test;
    return UIElement::createConditionFunc(name, params);
}
