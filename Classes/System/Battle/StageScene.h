#pragma once
// The battle screen (class type "StageScene", element data "scenes2/stage").
// The scene builder puts it into a root world; the screen builds a second
// world, the arena, as its own child, with the stage element of the sortie's
// mode, the player's plane and its wingmen. Its UI layout is the HUD.
//
// The implementation is split by concern:
//   StageScene.cpp        construction, set-up of the arena and the stage,
//                         the player's plane of each life, the skill bar
//   StageSceneHud.cpp     the per-frame update (HP bar, score count-up, stage
//                         timer, skill power and bar), script commands and
//                         conditions, clicks and the back key
//   StageSceneSkills.cpp  skills and their cool-down, the bomb, pause and
//                         resume, revive and next life, wave drops, the
//                         endless table
//   StageSceneEnd.cpp     the end of the battle (once) and the settlement
//
// Seam: the result screen is reached through `setResultScreenHook` (set by
// GameSetup::install); without one the end frames only log.
// Game thread only.

#include <functional>
#include <string>
#include <vector>

#include "Base/Data/Script.h"
#include "Base/Data/ScriptTable.h"
#include "Base/Element/UIElement.h"
#include "Base/Element/WidgetCache.h"
#include "engine/base/WeakRef.h"

class PlaneModel;
class PlayerPlane;
class SkillData;
class SkillIconElement;
class Stage;
class World;
namespace engine {
class ColorLayer;
class Layer;
namespace ui {
class Button;
class LoadingBar;
class Text;
class Widget;
} // namespace ui
} // namespace engine

class StageScene : public UIElement {
public:
    // What follows the end frames of the layout (its watchers send the screen
    // "show_result"): the result screen, once it is built. None: a log line.
    using ResultScreenHook = std::function<void(StageScene* screen)>;
    static void setResultScreenHook(const ResultScreenHook& hook);

    // Accessors of the HUD's widgets and child elements, each resolved on
    // first use and then kept (none when missing or of another class).
    class UIWrapper : public WidgetCache {
    public:
        explicit UIWrapper(StageScene* screen) : WidgetCache(screen) {}
        engine::ui::Text* CLabel_score();
        engine::ui::Text* CLabel_time();
        engine::ui::LoadingBar* CProgressBar_hp();
        engine::ui::Button* CButton_pause();
        engine::ui::Widget* CPanel_skill();
        engine::ui::Widget* Cpanel_skill_icon();
        SkillIconElement* Cskill_icon();
        BaseElement* Ccooldown_progress();
    };

    static StageScene* create();
    StageScene();
    ~StageScene() override;

    // ---- element operations the screen overrides, in slot order ----------
    void update(float dt) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void initElement(const ElementData* data) override;
    engine::Action* createAction(const std::string& command, const std::vector<Param>& params,
                                 const std::vector<InitParam>& initParams) override;
    ConditionFunc createConditionFunc(const std::string& name, const std::vector<Param>& params) override;
    bool onKeyBackClicked() override;
    void onClicked(const std::string& widgetName) override;

    // ---- set-up (StageScene.cpp) -------------------------------------------
    void initStage();
    void createPlayer();
    void initSkillUi();
    void initCoolDownProgress();
    // The plane of the next life (endless and ghost modes consume a slot).
    std::string getCurrPlane();
    bool isGuideStage() const;
    void onPlayerRemoved(BaseElement* element, const std::string& event);

    // ---- per frame (StageSceneHud.cpp) --------------------------------------
    void updatePlayerHp();
    void updateSkillUi();
    void updateScoreRate();

    // ---- skills, bomb, pause, revive (StageSceneSkills.cpp) -----------------
    const SkillData* getCurrSkill() const;
    void useSkill(const SkillData* skill);
    void onWorldDoubleClicked() { useSkill(getCurrSkill()); }
    void skillCooldown(float dt);
    bool useBomb();
    void pauseGame(engine::Ref* sender);
    void pauseBattle();
    void resumeBattle();
    void showReviveDialog();
    void updateEndlessData();
    void dropWaveItems(int wave, BaseElement* element);
    void quitBattle();

    // ---- end and settlement (StageSceneEnd.cpp) -----------------------------
    void onStageOver(BaseElement* element, const std::string& event);
    void onStageWin();
    void onStageFail();
    void settleAccounts(bool pass);
    // The layout's end frames are done: on to the result screen.
    void showResult();

    // ---- state the HUD, the scripts and the tests read --------------------
    World* getArena() const { return m_arena; }
    Stage* getStage() const { return m_stage; }
    PlayerPlane* getPlayer() const { return m_player; }
    PlaneModel* getCurrPlaneModel() const { return m_currPlane; }
    float getTimeLeft() const { return m_timeLeft; }
    void setTimeLeft(float seconds) { m_timeLeft = seconds; }
    float getSkillPower() const { return m_skillPower; }
    void setSkillPower(float power) { m_skillPower = power; }
    const std::string& getCurrSkillName() const { return m_currSkill; }
    int getSkillExp() const { return m_skillExp; }
    int getHonor() const { return m_honor; }
    bool isPaused() const { return m_paused; }
    bool isArenaFrozen() const { return m_arenaFrozen; }
    bool isQuitEnabled() const { return m_quitEnable; }
    bool isBattleOver() const { return m_battleOver; }
    int getShownScore() const { return m_shownScore; }
    float getStatFactor() const { return m_statFactor; }
    float getStageHpRate() const { return m_stageHpRate; }
    int getEndlessDataIdx() const { return m_endlessDataIdx; }
    int getDropsThisWave() const { return m_dropsThisWave; }
    BaseElement* getBomb() const { return m_bomb; }
    engine::Layer* getUiLayer() const { return m_uiLayer; }
    engine::ColorLayer* getBackdrop() const { return m_backdrop; }
    const std::vector<float>& getCarryRates() const { return m_carryRates; }
    const std::vector<int>& getSkillCosts() const { return m_skillCosts; }
    void setQuitEnable(bool on) { m_quitEnable = on; }
    void setSkillUseEnable(bool on) { m_skillUseDisable = !on; }
    void setQuitting() { m_quitting = true; }
    // The introductory stage's script hands its demo plane to the screen.
    void setDemoPlayerPlane(const std::string& iname, const std::string& plane);
    // Moves the endless data index on for a new stage (the last three rows
    // repeat once the table runs out).
    void onEndlessStageAdded(BaseElement* stage);

private:
    friend class UIWrapper;
    void setUpWingmen(const std::vector<float>& bonus);
    void setUpListeners();
    void placePlayer(PlayerPlane* plane);
    void onArenaChildRemoved(BaseElement* element);
    void onEnemyKilled(BaseElement* element);
    void takeOverGuildBoss(BaseElement* element);
    void showSkillIcon(const std::string& skill, bool grey);
    // The parts of the battle that pause with it (arena, end frames, skill
    // icon, UI layer).
    void holdBattle(bool hold);
    // The end of the battle runs once, whatever arrives in the same frame.
    bool latchBattleEnd();
    void releaseHeld();
    intptr_t key() const { return reinterpret_cast<intptr_t>(this); }

    // ---- fields, in declaration order -----------------------------------
    UIWrapper m_ui;
    std::vector<engine::ui::Button*> m_indicators;
    std::vector<engine::Node*> m_skillProgress;
    std::vector<engine::WeakRef<BaseElement>> m_skillEffects;
    engine::WeakRef<BaseElement> m_activeSkillEffect;
    int m_shownScore = -1;
    World* m_arena = nullptr; // a child of the screen
    Stage* m_stage = nullptr; // weak: see m_stageHandle
    int m_endlessDataIdx = 0;
    PlayerPlane* m_player = nullptr; // retained
    float m_shownHp = -1.0f;
    BaseElement* m_bomb = nullptr; // retained
    bool m_paused = false;
    float m_cooldownElapsed = 0.0f;
    bool m_showWave = false;
    engine::ui::Widget* m_waveLabel = nullptr;
    int m_dropWave = -1;
    int m_dropsThisWave = 0;
    Exp m_dropScript;
    bool m_skillPanelShown = false;
    engine::ColorLayer* m_backdrop = nullptr; // a child of the arena
    float m_stageHpRate = 1.0f;
    float m_skillPower = 0.0f;
    int m_skillExp = 0;
    std::string m_currSkill;
    std::vector<int> m_skillCosts;
    std::vector<std::string> m_skillNames;
    PlaneModel* m_currPlane = nullptr; // not owned
    int m_planeSlot = 0;
    int m_honor = 0;
    int m_bossKilled = 0;
    float m_timeLeft = 0.0f;
    engine::Layer* m_uiLayer = nullptr; // a child of the screen
    std::vector<float> m_carryRates;
    float m_statFactor = 1.0f;
    bool m_quitEnable = true;
    bool m_arenaFrozen = false;
    BaseElement* m_guildBoss = nullptr; // retained
    bool m_quitting = false;
    bool m_skillUseDisable = false;

    // Not among the screen's fields: the stage as a weak handle (it may die
    // before the screen), and the latch of the battle's end.
    engine::WeakRef<BaseElement> m_stageHandle;
    bool m_battleOver = false;
    bool m_settled = false;
};

// The screen's command and condition tables (StageSceneHud.cpp).
const ScriptTable<StageScene, engine::Action*>& stageSceneCommands();
const ScriptTable<StageScene, BaseElement::ConditionFunc>& stageSceneConditions();
