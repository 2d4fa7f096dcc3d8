// The battle result screen: set-up, the bindings by sortie mode, the report
// sent once its entering transition has finished, and leaving.
#include "System/Battle/StageResultElement.h"

#include "Base/App/SoundMgr.h"
#include "Base/App/Util.h"
#include "Base/Element/ElementFactory.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlaneSkillModels.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/StagesModel.h"
#include "System/UI/GuideCenter.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/UIField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/LoadingBar.h"

namespace {

using Text = engine::ui::Text;
using Widget = engine::ui::Widget;

// The result lives in the global stages model, so this screen reads and binds the shared object
// rather than a copy.
StageResultModel& result()
{
    return stages_model.stageResult;
}

int mode()
{
    return stages_model.getCurrStageMode();
}

// The binding group of every field this screen adds.
constexpr int kFieldGroup = 0;

// Enabling goes along with visibility, so a hidden panel is also disabled. A null panel is
// accepted because a layout may lack it.
void showPanel(Widget* panel, bool on)
{
    if (!panel) return;
    panel->setEnabled(on);
    panel->setVisible(on);
}

} // namespace

// Static, so the choice outlives a single screen and stands until it is written again.
bool StageResultElement::backToInfo = false;

// ---- widget accessors ---------------------------------------------------------

Widget* StageResultElement::UIWrapper::CPanel_normal()
{
    return widget("Panel_normal");
}
Widget* StageResultElement::UIWrapper::CPanel_endless()
{
    return widget("Panel_endless");
}
Text* StageResultElement::UIWrapper::Cgold_number()
{
    return widgetAs<Text>("gold_number");
}
Text* StageResultElement::UIWrapper::Cscore_number()
{
    return widgetAs<Text>("score_number");
}
Text* StageResultElement::UIWrapper::Cmedal_number()
{
    return widgetAs<Text>("medal_number");
}
Text* StageResultElement::UIWrapper::Cgold_number_endless()
{
    return widgetAs<Text>("gold_number_endless");
}
Text* StageResultElement::UIWrapper::Cscore_number_endless()
{
    return widgetAs<Text>("score_number_endless");
}
Text* StageResultElement::UIWrapper::Chonor_number_endless()
{
    return widgetAs<Text>("honor_number_endless");
}
engine::ui::Button* StageResultElement::UIWrapper::Cstar_1()
{
    return widgetAs<engine::ui::Button>("star_1");
}
engine::ui::Button* StageResultElement::UIWrapper::Cstar_2()
{
    return widgetAs<engine::ui::Button>("star_2");
}
engine::ui::Button* StageResultElement::UIWrapper::Cstar_3()
{
    return widgetAs<engine::ui::Button>("star_3");
}

// ---- life cycle -------------------------------------------------------------------

StageResultElement::Onward& StageResultElement::onward()
{
    // Created on the first call, so another screen can fill in its entries before any result
    // screen exists.
    static Onward hooks;
    return hooks;
}

StageResultElement* StageResultElement::create()
{
    auto* screen = new StageResultElement();
    // The reference from new goes to the autorelease pool; a caller that wants to keep the screen
    // must have it retained.
    screen->autorelease();
    return screen;
}

StageResultElement::StageResultElement() : m_ui(this) {}

StageResultElement::~StageResultElement() = default;

void StageResultElement::initElement(const ElementData* data)
{
    // The layout is swapped before the base set-up uses it. If the factory has no data of that
    // name, the data passed in is kept.
    if (stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_GILD))
        if (const ElementData* gild = ElementFactory::getElementDataByCName("scenes/gildStageResult")) data = gild;
    UIElement::initElement(data);
    // Has to follow the base call, since setModel binds nothing while m_widget is null.
    setModel(&result());
    updateUi();
    const int m = mode();
    StageModel* stage = stages_model.getCurrStageModel();
    // In other modes, or without a current stage, the first-challenge flag stays false and the
    // earlier star count stays 0.
    if (stage && (m == StagesModel::STAGE_MODE_NORMAL || m == StagesModel::STAGE_MODE_GILD)) {
        // The start reply marks the stage played: what counts is the flag before it.
        m_firstChallenge = !stage->getIsChallengedBeforeStart();
        // Read ahead of the report that onEnterTransitionDidFinish sends, so its reply cannot have
        // altered the count yet.
        m_starsBefore = stage->getStars();
    }
}

void StageResultElement::onEnterTransitionDidFinish()
{
    UIElement::onEnterTransitionDidFinish();
    // A pending result is reported and its two frame watchers are started. One already reported is
    // not sent again, and its final figures are written without counting up.
    if (result().unreported) {
        sendReport();
        startWatch("frame_default");
        startWatch("frame_enter");
    } else {
        showFiguresAtOnce();
    }
}

void StageResultElement::onExit()
{
    UIElement::onExit();
    // Tied to the exit itself, so the menu music is requested however the screen is left.
    SoundMgr::playFmodMusic("BMG/BGM_menu");
}

// ---- bindings ---------------------------------------------------------------------

namespace {

// W is the widget type, T the model value's type, P the widget property that is written and V the
// conversion applied on the way. The defaults write the value as data, unconverted.
template <class W, class T, class P = FieldPropData, class V = ValueConvNone>
void bindField(UIElement* screen, const char* name, ModelValue<T>& value)
{
    auto* field = new UIField<W, T, P, V>(screen, name, value);
    screen->addUIField(field, kFieldGroup);
    // Writes the present value at once; otherwise the widget would keep the layout's content until
    // a later update.
    field->update();
}

// Enabled and visible while the flag holds (or, with ValueConvNot, while it does not).
template <class V = ValueConvNone>
void bindShown(UIElement* screen, const char* name, ModelValue<bool>& flag)
{
    // Two fields follow the same flag, so a widget hidden by it is disabled as well.
    bindField<Widget, bool, FieldPropVisible, V>(screen, name, flag);
    bindField<Widget, bool, FieldPropEnable, V>(screen, name, flag);
}

void bindItems(UIElement* screen, const char* list)
{
    // The item element must be set before the binding, because bindField updates the list
    // immediately and needs to know what to build rows from.
    screen->setListItemElement(list, "uic/materialIconWithNum");
    bindField<engine::ui::ListView, ModelList::Models*>(screen, list, result().items_get);
}

void showText(UIElement* screen, const char* name, const std::string& text)
{
    // A single write with no binding behind it, so later code can replace the text without a field
    // writing it back.
    UIElement::setWidgetText(screen->findWidgetByName(name), text);
}

} // namespace

void StageResultElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    // Without a widget the figures below also keep their earlier values, not just the bindings.
    if (!m_widget) return;
    const int m = mode();
    if (m == StagesModel::STAGE_MODE_GILD) {
        bindGuild();
    } else {
        bindNormal(m);
    }
    StageResultModel& r = result();
    m_win = r.getIsPass();
    // Gold and medals come from the item changes, the other figures from the result. These are
    // copies: onSettled reads gold and medals again after the report, while the rest stay as taken
    // here.
    m_gold = items_model.getItemChangeCount("gold");
    m_score = r.getScore();
    m_medal = items_model.getItemChangeCount("medal");
    m_stars = r.getStars();
    m_honor = r.getHonor();
}

void StageResultElement::bindGuild()
{
    // Both titles follow one flag, the second through ValueConvNot, so one shows exactly when the
    // other is hidden.
    bindShown(this, "pic_title_win", result().starsThan1);
    bindShown<ValueConvNot>(this, "pic_title_end", result().starsThan1);
    bindItems(this, "ListView_items");
    showText(this, "gold_number", "0");
    showText(this, "medal_number", "0");
    showText(this, "boss_damage", Util::createString("%d", static_cast<int>(result().bossDamage)));
    StageModel* stage = stages_model.getCurrStageModel();
    auto* progress = dynamic_cast<engine::ui::LoadingBar*>(m_ui.widget("boss_progress"));
    if (stage && progress) {
        // A boss without total hit points shows an empty bar.
        const float total = stage->getBossTotalHp();
        // The remaining share is cut to a whole percent: 250 of 1000 gives 25, and 1 of 3 gives
        // 33.
        progress->setPercent(total > 0 ? static_cast<int>(stage->getBossHp() * 100.0f / total) : 0);
    }
}

// Serves every mode except the guild one. A mode that is neither normal, ghost nor endless gets
// both panels hidden, yet still has its win or lose panel and the player's fields bound.
void StageResultElement::bindNormal(int m)
{
    StageResultModel& r = result();
    const bool normalOrGhost = m == StagesModel::STAGE_MODE_NORMAL || m == StagesModel::STAGE_MODE_GHOST;
    showPanel(m_ui.CPanel_normal(), normalOrGhost);
    showPanel(m_ui.CPanel_endless(), m == StagesModel::STAGE_MODE_ENDLESS);
    bindShown(this, "Panel_win", r.isPass);
    bindShown<ValueConvNot>(this, "Panel_lose", r.isPass);
    if (normalOrGhost) {
        // The pass flag is read once here, not bound: a lost battle leaves the list without a
        // binding.
        if (r.getIsPass()) bindItems(this, "ListView_items");
        bindField<Text, std::string>(this, "plane_exp_get", r.plane_exp_get);
        bindField<Text, std::string>(this, "plane_skill_exp_get", r.plane_skill_exp_get);
        bindPlane(shownPlane(), "level_plane", "plane_icon", "ProgressBar_plane_exp", true);
        // Gold and score start from zero text; showFiguresAtOnce overwrites it when no report is
        // pending.
        showText(this, "gold_number", "0");
        showText(this, "score_number", "0");
    } else if (m == StagesModel::STAGE_MODE_ENDLESS) {
        bindItems(this, "ListView_items_endless");
        for (int i = 0; i < 3; ++i) {
            const std::string plane = r.getPlane(i);
            // Slots count from 0 but widget names from 1: slot 0 fills "Panel_plane1",
            // "plane_icon_1" and "level_plane1".
            const std::string n = std::to_string(i + 1);
            showPanel(m_ui.widget("Panel_plane" + n), !plane.empty());
            const std::string icon = "plane_icon_" + n;
            // The plane's icon is a child element over its panel: shown with it.
            if (BaseElement* shown = findElementByIName(icon)) shown->setVisible(!plane.empty());
            // Skipped only after the panel and icon were hidden, so an empty slot leaves nothing
            // of its row showing.
            if (plane.empty()) continue;
            const std::string level = "level_plane" + n;
            // These rows have no experience bar, hence the null name, and the skill bar is left
            // out too.
            bindPlane(plane, level.c_str(), icon.c_str(), nullptr, false);
        }
        bindField<Text, std::string>(this, "Label_score_rate", r.score_add_rate);
        bindField<Text, std::string>(this, "Label_gold_rate", r.gold_add_rate);
        for (const char* label : {"gold_number_endless", "score_number_endless", "honor_number_endless"})
            showText(this, label, "0");
    }
    // From here on the fields concern the player and are bound whichever branch ran above.
    bindField<Text, std::string>(this, "player_level", player_model.display_grade);
    bindField<engine::ui::LoadingBar, int>(this, "ProgressBar_player_exp", player_model.exp_percent);
    bindField<Text, std::string>(this, "player_exp_get", r.player_exp_get);
}

void StageResultElement::bindPlane(const std::string& name, const char* level, const char* icon, const char* exp,
                                   bool withSkill)
{
    PlaneModel* plane = planes_model.getPlane(name);
    // With no such plane nothing is bound, and the widgets stay as the layout made them.
    if (!plane) return;
    bindField<Text, std::string>(this, level, plane->display_grade);
    // The icon is a child element (a material icon) of that instance name.
    bindField<MaterialIcon, std::string>(this, icon, plane->name);
    if (exp) bindField<engine::ui::LoadingBar, int>(this, exp, plane->exp_percent);
    if (!withSkill) return;
    PlaneActiveSkillModel* skill = plane->getActiveSkill(0);
    // A finished skill gets no bar: 99 percent is still bound, 100 is not.
    if (skill && skill->getShowProficiencyPercent() <= 99)
        bindField<engine::ui::LoadingBar, int>(this, "ProgressBar_skill exp", skill->proficiency_percent);
}

std::string StageResultElement::shownPlane()
{
    StageResultModel& r = result();
    if (stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_GHOST)) {
        for (int i = 0; i < 3; ++i)
            if (!r.getPlane(i).empty()) return r.getPlane(i);
        // All three slots are empty. The caller hands this empty name to bindPlane, which binds
        // nothing if no plane is found for it.
        return std::string();
    }
    return r.getPlane();
}

// ---- the report ---------------------------------------------------------------------

void StageResultElement::sendReport()
{
    // The reply may come after the screen is gone, so the callback holds a weak handle and does
    // nothing once that is null. The cast is valid because the handle was made from this screen.
    engine::WeakRef<BaseElement> handle(this);
    result().report([handle]() {
        if (auto* screen = static_cast<StageResultElement*>(handle.get())) screen->onSettled();
    });
}

void StageResultElement::onSettled()
{
    // Scripts answering the event may remove the screen, and members are still written after it.
    retain();
    // With the bound fields cleared, later changes in the models no longer overwrite what the
    // layout's scripts write to the widgets.
    clearUIFields();
    // Replaces the amounts setModel took before the report. It has to come before the event, whose
    // listeners may read them.
    m_gold = items_model.getItemChangeCount("gold");
    m_medal = items_model.getItemChangeCount("medal");
    sendEvent("settle_done");
    GuideCenter::getInstance()->checkGuide();
    // Set last, so getSettleDone() still returns false while "settle_done" and the guide check
    // run.
    m_settleDone = true;
    release();
}

void StageResultElement::showFiguresAtOnce()
{
    StageResultModel& r = result();
    const bool pass = r.getIsPass();
    // A lost battle shows 0 whatever the result holds: 350 gold is written as 350 after a pass and
    // as 0 otherwise.
    UIElement::setWidgetNumber(m_ui.Cgold_number(), pass ? r.getGold() : 0);
    UIElement::setWidgetNumber(m_ui.Cscore_number(), pass ? r.getScore() : 0);
    if (!pass) return;
    if (stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_NORMAL)) {
        engine::ui::Button* stars[] = {m_ui.Cstar_1(), m_ui.Cstar_2(), m_ui.Cstar_3()};
        // Index 0 asks getStarThan(1) for star_1, and index 2 asks getStarThan(3) for star_3. A
        // button the layout lacks is passed over.
        for (int i = 0; i < 3; ++i)
            if (stars[i])
                stars[i]->setBrightStyle(r.getStarThan(i + 1) ? engine::ui::BrightStyle::Highlight
                                                              : engine::ui::BrightStyle::Normal);
    }
    // Reached only after a pass, so a lost endless battle keeps the "0" that bindNormal wrote for
    // honour.
    if (stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_ENDLESS))
        UIElement::setWidgetNumber(m_ui.Chonor_number_endless(), r.getHonor());
}
