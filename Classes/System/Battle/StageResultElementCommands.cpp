// The battle result screen's script commands (the count-ups), its conditions,
// and the way onward ("continue", "up_plane").
#include "Base/Element/Actions/CallActions.h"
#include "Base/Element/Actions/SequenceActions.h"
#include "Base/Element/Actions/TextActions.h"
#include "Base/Element/CommandArgs.h"
#include "Base/Element/LuaCallerElement.h"
#include "System/Battle/StageResultElement.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/StagesModel.h"
#include "System/UI/PlaneSelectElement.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/WeakRef.h"

namespace {

using Params = std::vector<Param>;
using Named = std::vector<InitParam>;
using Text = engine::ui::Text;
using Label = Text* (StageResultElement::UIWrapper::*)();

// Answers true as soon as one of the listed modes is the current one; an empty list gives false.
// The builders below use it to choose a label, so a mode missing from their lists gets no
// count-up.
bool inMode(std::initializer_list<int> modes)
{
    for (int m : modes)
        if (stages_model.getIsCurrStageMode(m)) return true;
    return false;
}

// A count-up over d seconds from 0 to `to` on the label.
engine::FiniteTimeAction* countUp(float d, int to)
{
    return CCNumInc::create(d, 0, to);
}

// A call that starts the count-up on the label, then a delay of d. The figure
// is read when the call runs: a layout's script list is built before it
// waits for the server's reply ("settle_done"), which sets gold and medals.
engine::Action* callThenDelay(Text* label, float d, StageResultElement& screen,
                              int (StageResultElement::*figure)() const)
{
    // The call runs later, when the label or the screen may be gone. Weak handles let it check
    // both and do nothing then, while the delay still runs its time, so the rest of the script
    // keeps its pace.
    engine::WeakRef<engine::ui::Widget> handle(label);
    engine::WeakRef<BaseElement> owner(&screen);
    // runAction returns at once, so the call alone would take no time. The delay of the same d
    // holds the sequence until the number has finished: with d = 1.5 the next scripted step comes
    // 1.5 seconds later.
    return CCSequenceEx::create(CCCallElementFunc::create([handle, owner, d, figure]() {
                                    engine::ui::Widget* w = handle.get();
                                    auto* s = static_cast<StageResultElement*>(owner.get());
                                    if (w && s) w->runAction(countUp(d, (s->*figure)()));
                                }),
                                CCDelayTimeEx::create(d), nullptr);
}

engine::Action* targeted(Text* label, float d, int to)
{
    // Unlike callThenDelay, `to` is fixed when the action is built, so this suits figures already
    // known by then. The wrapper runs the count on the label whichever node runs the script, and
    // lasts d seconds itself, so no extra delay is needed.
    return engine::TargetedAction::create(label, countUp(d, to));
}

} // namespace

// The builders reach the screen's figures and accessors.
struct StageResultScript {
    // The first argument is the duration in seconds, 0 if left out. The label depends on the mode;
    // in a mode outside both lists the label stays null and so does the action.
    static engine::Action* incGold(StageResultElement& self, const Params& p, const Named&)
    {
        const float d = commands::argF(p, 0, 0.0f);
        Text* label = nullptr;
        if (inMode({StagesModel::STAGE_MODE_NORMAL, StagesModel::STAGE_MODE_GILD, StagesModel::STAGE_MODE_GHOST}))
            label = self.m_ui.Cgold_number();
        else if (inMode({StagesModel::STAGE_MODE_ENDLESS}))
            label = self.m_ui.Cgold_number_endless();
        // getGold is passed as a member pointer, not called here, because the gold may change
        // between building the script and running it.
        return label ? callThenDelay(label, d, self, &StageResultElement::getGold) : nullptr;
    }
    // Takes m_score as it stands when the script is built. Gild mode is in neither list, so there
    // the command gives no action.
    static engine::Action* incScore(StageResultElement& self, const Params& p, const Named&)
    {
        const float d = commands::argF(p, 0, 0.0f);
        Text* label = nullptr;
        if (inMode({StagesModel::STAGE_MODE_NORMAL, StagesModel::STAGE_MODE_GHOST}))
            label = self.m_ui.Cscore_number();
        else if (inMode({StagesModel::STAGE_MODE_ENDLESS}))
            label = self.m_ui.Cscore_number_endless();
        return label ? targeted(label, d, self.m_score) : nullptr;
    }
    static engine::Action* incHonor(StageResultElement& self, const Params& p, const Named&)
    {
        // Honour is counted up in endless mode alone; elsewhere the null label makes the builder
        // return null.
        Text* label = inMode({StagesModel::STAGE_MODE_ENDLESS}) ? self.m_ui.Chonor_number_endless() : nullptr;
        return label ? targeted(label, commands::argF(p, 0, 0.0f), self.m_honor) : nullptr;
    }
    static engine::Action* incMedal(StageResultElement& self, const Params& p, const Named&)
    {
        // Medals belong to gild mode alone. Like the gold, the figure is read late through its
        // getter, since the settle reply can still change it.
        Text* label = inMode({StagesModel::STAGE_MODE_GILD}) ? self.m_ui.Cmedal_number() : nullptr;
        return label ? callThenDelay(label, commands::argF(p, 0, 0.0f), self, &StageResultElement::getMedal) : nullptr;
    }

    // Builds a test, not an answer: the lambda compares the stars at the moment it is asked. With
    // 2 stars, an argument of 2 holds and 3 does not. Without an argument n is 0, so zero stars
    // are enough. A screen that is gone counts as false.
    static BaseElement::ConditionFunc starReach(StageResultElement& self, const Params& p, const Named&)
    {
        const int n = commands::argI(p, 0, 0);
        engine::WeakRef<BaseElement> handle(&self);
        return [handle, n]() {
            auto* screen = static_cast<StageResultElement*>(handle.get());
            return screen && screen->m_stars >= n;
        };
    }
    // Turns a bool getter into a condition. The getter is a template argument rather than a
    // parameter, so that each instance has the plain signature the condition table expects. It is
    // called anew at each test, which lets "SettleDone" turn true while a script waits for it.
    template <bool (StageResultElement::*Flag)() const>
    static BaseElement::ConditionFunc flag(StageResultElement& self, const Params&, const Named&)
    {
        engine::WeakRef<BaseElement> handle(&self);
        return [handle]() {
            auto* screen = static_cast<StageResultElement*>(handle.get());
            return screen && (screen->*Flag)();
        };
    }
    // Needs no handle on the screen, since it asks the global stages model at each test.
    static BaseElement::ConditionFunc endlessMode(StageResultElement&, const Params&, const Named&)
    {
        return []() { return stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_ENDLESS); };
    }
};

const ScriptTable<StageResultElement, engine::Action*>& stageResultCommands()
{
    // Built on the first call and shared by all result screens. That works because an entry holds
    // no screen: the builders are static functions that get theirs as an argument.
    static const ScriptTable<StageResultElement, engine::Action*> table{
        {"incGold", 0, &StageResultScript::incGold},
        {"incScore", 0, &StageResultScript::incScore},
        {"incHonor", 0, &StageResultScript::incHonor},
        {"incMedal", 0, &StageResultScript::incMedal},
    };
    return table;
}

const ScriptTable<StageResultElement, BaseElement::ConditionFunc>& stageResultConditions()
{
    static const ScriptTable<StageResultElement, BaseElement::ConditionFunc> table{
        {"StarReach", 0, &StageResultScript::starReach},
        {"Win", 0, &StageResultScript::flag<&StageResultElement::getWin>},
        {"EndlessMode", 0, &StageResultScript::endlessMode},
        {"SettleDone", 0, &StageResultScript::flag<&StageResultElement::getSettleDone>},
    };
    return table;
}

engine::Action* StageResultElement::createAction(const std::string& command, const std::vector<Param>& params,
                                                 const std::vector<InitParam>& initParams)
{
    // The screen element's commands come first; the count-ups are names no
    // base class knows, so they skip the base, which would log them as
    // unknown. In a mode they do not serve they give no action, silently.
    engine::Action* action = nullptr;
    // The result of build and the action are separate answers. A known command may leave the
    // action null, and that null is returned here instead of falling through to the base class.
    if (stageResultCommands().build(command, *this, params, initParams, action)) return action;
    return UIElement::createAction(command, params, initParams);
}

BaseElement::ConditionFunc StageResultElement::createConditionFunc(const std::string& name,
                                                                   const std::vector<Param>& params)
{
    ConditionFunc test;
    // This hook receives no named parameters, so an empty list fills the place the shared builder
    // signature has for them.
    if (stageResultConditions().build(name, *this, params, std::vector<InitParam>(), test)) return test;
    return UIElement::createConditionFunc(name, params);
}

// ---- onward -------------------------------------------------------------------------

void StageResultElement::onDo(const std::string& name)
{
    // Names other than these two go on to the base class, so its own commands keep working on this
    // screen.
    if (name == "continue")
        continueOnward();
    else if (name == "up_plane")
        upPlane();
    else
        UIElement::onDo(name);
}

// Looks from the top of the stack for the nearest "uic/stageInfo" and decides by the entry right
// beneath it. Over "scenes/stageSelect" or "scenes/gildStageSelect" the answer is false, so
// continueOnward chooses by stage type; over another scene, or at the bottom of the stack, it is
// true.
bool StageResultElement::stageInfoOnStack()
{
    const std::vector<SceneInfo>& stack = getSceneStack();
    for (size_t i = stack.size(); i-- > 0;) {
        if (stack[i].name != "uic/stageInfo") continue;
        if (i == 0) return true;
        const std::string& below = stack[i - 1].name;
        return below != "scenes/stageSelect" && below != "scenes/gildStageSelect";
    }
    return false;
}

void StageResultElement::continueOnward()
{
    // The order of the checks matters: endless mode first, then a return to the stage info, and
    // the stage type only if neither applied.
    if (stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_ENDLESS)) {
        popToScene("endlessUI/endlessMain");
        return;
    }
    backToInfo = stageInfoOnStack();
    if (backToInfo) {
        popToScene("uic/stageInfo");
        return;
    }
    StageModel* stage = stages_model.getCurrStageModel();
    // Without a stage model the type is 0, which no case lists, so the default leads to the stage
    // selection.
    const int type = stage ? stage->getType() : 0;
    // Does something only on a first challenge and with the hook set. It reads members of this
    // screen, so the cases call it before they change the scene.
    auto resetChapter = [this]() {
        if (m_firstChallenge && onward().resetChapter) onward().resetChapter();
    };
    switch (type) {
    case 3: replaceScene("scenes/mainMenu"); break;
    case 5:
    case 6: popToScene("uic/stageInfo"); break;
    case 1:
    case 2: {
        resetChapter();
        // The story follows the first stars earned on a stage: from 0 to 2 stars opens it, while
        // from 1 to 3, or a result without stars, goes back to the selection.
        if (m_starsBefore == 0 && m_stars >= 1) {
            // Names are passed by value: the push may free this screen.
            const std::string stageName = stages_model.stageResult.getName();
            if (BaseElement* story = pushScene("lua_ui/chapterStory"))
                LuaCaller::callLuaTableFunc(story, "startStory", stageName);
        } else {
            popToScene("scenes/stageSelect");
        }
        break;
    }
    case 8:
    case 9:
    case 10:
        resetChapter();
        popToScene("scenes/gildStageSelect");
        break;
    case 11: popToScene("lua_ui/ghostInvasion"); break;
    case 7: popToScene("scenes2/ExploreScene"); break;
    default: popToScene("scenes/stageSelect"); break;
    }
}

void StageResultElement::upPlane()
{
    // A local copy of the name, so that it stays valid after the push.
    const std::string plane = shownPlane();
    if (!planes_model.getPlane(plane)) return;
    // Set before the push, so the new scene finds this value while it is being built; the plane
    // itself is handed over afterwards, once there is an element to give it to.
    PlaneSelectElement::m_planeIndex = -1;
    BaseElement* pushed = pushScene("scenes/planeSelect");
    if (pushed && onward().setPlane) onward().setPlane(pushed, plane);
}
