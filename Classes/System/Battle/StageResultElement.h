#pragma once
// The screen that follows a battle: it shows the battle result kept in
// `stages_model` (StageResultModel), sends the sortie's report to the server
// once its entering transition has finished (once per settlement: the
// result's report-pending flag), counts the gold, score, medals and honour up
// when its layout's scripts ask ("incGold", "incScore", "incHonor",
// "incMedal"), and leads onward ("continue", "up_plane").
//
// The implementation is split by concern:
//   StageResultElement.cpp          set-up, bindings by sortie mode, the
//                                   report, leaving
//   StageResultElementCommands.cpp  script commands and conditions, and the
//                                   way onward
//
// Screens this one leads to that live elsewhere (the stage selection's
// chapter reset, the hangar's plane) are reached through `Onward`, filled by
// those screens; an empty entry is skipped. Game thread only.

#include <functional>
#include <string>
#include <vector>

#include "Base/Data/ScriptTable.h"
#include "Base/Element/UIElement.h"
#include "Base/Element/WidgetCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

class StageResultElement : public UIElement {
public:
    // One accessor per named widget, found on first use and kept; a widget
    // the layout lacks reads as none.
    class UIWrapper : public WidgetCache {
    public:
        explicit UIWrapper(StageResultElement* screen) : WidgetCache(screen) {}
        engine::ui::Widget* CPanel_normal();
        engine::ui::Widget* CPanel_endless();
        engine::ui::Text* Cgold_number();
        engine::ui::Text* Cscore_number();
        engine::ui::Text* Cmedal_number();
        engine::ui::Text* Cgold_number_endless();
        engine::ui::Text* Cscore_number_endless();
        engine::ui::Text* Chonor_number_endless();
        engine::ui::Button* Cstar_1();
        engine::ui::Button* Cstar_2();
        engine::ui::Button* Cstar_3();
    };

    // What the way onward asks of screens built elsewhere.
    struct Onward {
        // StageSelectElement::resetChapter.
        std::function<void()> resetChapter;
        // The pushed hangar screen opens on the plane (PlaneSelectElement::setPlane);
        // the entry leaves a pushed element of any other class alone.
        std::function<void(BaseElement* pushed, const std::string& plane)> setPlane;
    };
    static Onward& onward();

    static StageResultElement* create();
    StageResultElement();
    ~StageResultElement() override;

    // ---- element operations the screen overrides, in slot order ----------
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void initElement(const ElementData* data) override;
    engine::Action* createAction(const std::string& command, const std::vector<Param>& params,
                                 const std::vector<InitParam>& initParams) override;
    ConditionFunc createConditionFunc(const std::string& name, const std::vector<Param>& params) override;
    void onDo(const std::string& name) override;
    void setModel(BaseModel* model) override;

    // Whether "continue" returns to the stage information pop-up.
    static bool backToInfo;
    static void resetBackTo() { backToInfo = false; }
    static void backToStageInfo() { backToInfo = true; }

    int getGold() const { return m_gold; }
    int getScore() const { return m_score; }
    int getHonor() const { return m_honor; }
    int getMedal() const { return m_medal; }
    int getStars() const { return m_stars; }
    int getStarsBefore() const { return m_starsBefore; }
    bool getWin() const { return m_win; }
    bool getFirstChallenge() const { return m_firstChallenge; }
    bool getSettleDone() const { return m_settleDone; }
    UIWrapper& ui() { return m_ui; }

    // The plane the result shows: in the ghost mode the first non-empty of
    // the result's three planes, otherwise the result's plane.
    static std::string shownPlane();
    // backToInfo as the scene stack gives it: true when "uic/stageInfo" is
    // on it, unless the entry just below is a stage selection.
    static bool stageInfoOnStack();

private:
    friend struct StageResultScript;
    void sendReport();
    void onSettled();
    void showFiguresAtOnce();
    void bindGuild();
    void bindNormal(int mode);
    void bindPlane(const std::string& plane, const char* level, const char* icon, const char* exp, bool withSkill);
    void continueOnward();
    void upPlane();

    // ---- fields, in declaration order -----------------------------------
    UIWrapper m_ui;
    int m_gold = 0;
    int m_score = 0;
    int m_honor = 0;
    int m_medal = 0;
    int m_stars = 0;
    int m_starsBefore = 0;
    bool m_win = false;
    bool m_firstChallenge = false;
    bool m_settleDone = false;
};

// The screen's own script commands and conditions, asked before the screen element's.
const ScriptTable<StageResultElement, engine::Action*>& stageResultCommands();
const ScriptTable<StageResultElement, BaseElement::ConditionFunc>& stageResultConditions();
