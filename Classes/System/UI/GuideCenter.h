#pragma once
// The newbie guide: one long-lived controller that plays tutorial paragraphs
// over whatever screen is shown.
//
// A paragraph is a run of consecutive rows of "data/data_Newbie_guide.json"
// (Newbie_GuideData), one row per step, numbered from 1. The server keeps the
// paragraphs the player has not finished (PlayerVarData::unfinishedGuides).
// A paragraph starts when the player reaches its start scene and its trigger
// holds (checkGuide, asked by every World when its scene has entered), or
// when a script or the battle screen asks for it by number; its steps show
// one after another; rewarded steps (10025) and finished paragraphs (10020)
// are reported to the server; the end callback hands control back.
//
// The guide lives for the process (it is no counted object, so tests that
// count live objects never see it). Everything the guide schedules runs on
// the director's scheduler under the guide as target and is created paused while the guide is not running
// (pause/resume: every scene's exit and entry). Callers' callbacks that the
// guide hands back "later" are queued with ThreadMgr::runOnGameThread (tag
// -1), so they never run inside the caller's own call.
//
// What a step looks like (a darkened layer with a hole, a dialog, a highlight
// box, a pointing hand, all on the running World): GuideDisplay.cpp. The
// touch filter the World asks first for every touch: GuideTouch.cpp. A
// screen (or a test) may also show a step by hand (showStep): it names what
// it highlights and the area in which touches reach the game.
// Game thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/WeakRef.h"
#include "engine/math/Vec2.h"

class BaseElement;
class ConfirmDialog;
class Newbie_GuideData;
namespace engine {
class ClippingNode;
class Node;
namespace ui {
class Widget;
} // namespace ui
} // namespace engine

class GuideCenter {
public:
    using Callback = std::function<void()>;

    // A step shown by hand: what it highlights (an element, else a widget,
    // else nothing) and the area in which touches reach the game (world
    // coordinates; an empty area lets every touch through). While it shows,
    // a touch that begins outside the area is the guide's, with its moves and
    // its end.
    struct Step {
        engine::WeakRef<BaseElement> element;       // the highlighted element, or none
        engine::WeakRef<engine::ui::Widget> widget; // the highlighted widget, or none
        bool hasTarget = false;                     // the step names a target
        engine::Rect allowedArea;                   // empty: every touch passes
    };

    static GuideCenter* getInstance();

    // Forgets the current step and everything shown; not running. The start
    // scene calls it when it is built.
    void init();
    // Back to the state of a fresh process (tests): init, nothing scheduled,
    // the touch filter on.
    void reset();

    // ---- state ---------------------------------------------------------------
    // A current step exists.
    bool isGuideOn() const { return m_curGuide != nullptr || m_manualOn; }
    // A guide is on and its visuals are shown and still in the world.
    bool isGuideShow();
    const Newbie_GuideData* getCurGuide() const { return m_curGuide; }
    bool isRunning() const { return m_running; }
    // The level-up screen switches the filter off while it shows.
    void setTouchFilterOn(bool on) { m_touchFilterOn = on; }
    bool isTouchFilterOn() const { return m_touchFilterOn; }

    void pause();
    void resume();

    // ---- paragraphs ------------------------------------------------------------
    // Looks for a paragraph to start on the top scene; whether one started.
    bool checkGuide();
    // The scheduled form: waits until the running World's content element is
    // attached, then unschedules itself and runs checkGuide().
    void checkGuide(float dt);
    // The first step-1 row of that start scene that is unfinished and whose
    // trigger is on; or none.
    const Newbie_GuideData* getData(const std::string& sceneName);
    bool isGuideUnfinished(const Newbie_GuideData* row) const;
    bool isTrigOn(const Newbie_GuideData* row) const;
    // Makes the row current and schedules its display (unless it waits for
    // showGuide).
    void startParagraph(const Newbie_GuideData* row);
    // Starts a paragraph by number for a caller that waits for it.
    void startParagraph(int paragraph, const Callback& done);
    // Shows the current step now (for steps shown on demand) and keeps `done`
    // as the end callback; without a guide, `done` runs once, later.
    void showGuide(const Callback& done);
    // Completes the current step: its reward is claimed first when it has one.
    void changeToNextGuide();
    void changeToNextGuide(float dt);
    void doChangeToNextGuide();
    // Reports the paragraph of the row as finished (10020).
    void onFinishGuide(const Newbie_GuideData* row);
    // The row's watcher starts on the running World's content element.
    void runWatcher(float dt);

    // ---- step display (GuideDisplay.cpp) -------------------------------------
    // The scheduled display of the current step: tried at the row's delay
    // until its target can be used.
    void showGuide(float dt);
    // Finds the step's target; true when the step can show.
    bool checkForBtn();
    bool isBtnValid(engine::ui::Widget* widget);
    bool isBtnValid(BaseElement* element);
    // Builds the step's display.
    void showGuide();
    void createBlackLayer();
    void createHighlightBox();
    void createAm();
    // Every 0.1 s while the step has a target: hides the display while the
    // target cannot be touched.
    void checkGuideValid(float dt);
    void setVisible(bool visible);
    // Every frame while a hand follows a target.
    void updateAmPos(float dt);
    void updateBlackLayerClipPos(const engine::Vec2& point);
    // Takes the current step's display down before the next row (none: the
    // paragraph ends); the dialog may stay for the next step.
    void leaveStep(const Newbie_GuideData* next);
    // Removes and drops the step elements and the target; stops following.
    void clearElems();
    // The step's touch rectangle in visible-area coordinates.
    engine::Rect getTouchRc();

    ConfirmDialog* getDialog() const { return m_dialog; }
    engine::ClippingNode* getBlackLayer() const { return m_blackLayer; }
    const std::vector<BaseElement*>& getStepElements() const { return m_stepElements; }
    BaseElement* getHand() const { return m_hand; }
    engine::ui::Widget* getTargetWidget() const { return m_targetWidget; }
    BaseElement* getTargetElement() const { return m_targetElement; }
    bool isShown() const { return m_shown; }

    // ---- touch filter (true: the guide takes the touch) -------------------
    bool onTouchBegan(const engine::Vec2& point);
    bool onTouchMoved(const engine::Vec2& point);
    bool onTouchEnded(const engine::Vec2& point);
    // Asked by the World once it knows what a touch hit; false cancels it.
    bool isTouchedElemValid(BaseElement* element);
    bool isTouchedWidgetValid(BaseElement* element);

    // ---- a step shown by hand (screens and tests) ----------------------
    void setGuideOn(bool on) { m_manualOn = on; }
    void showStep(const Step& step);
    // Ends the hand-shown step and runs the end callback once.
    void endStep();
    const engine::Vec2& getLastTouch() const { return m_lastTouch; }

    // The row after `row` in the table when it is the next step of the same
    // paragraph; none otherwise.
    static const Newbie_GuideData* nextRow(const Newbie_GuideData* row);

private:
    // Scheduler keys of what the guide schedules.
    static constexpr const char* kShowKey = "guide_show";       // the step display
    static constexpr const char* kWatcherKey = "guide_watcher"; // the row's watcher
    static constexpr const char* kCheckKey = "guide_check";     // the scene check
    static constexpr const char* kNextKey = "guide_next";       // a drag step's completion
    static constexpr const char* kValidKey = "guide_valid";     // the target check
    static constexpr const char* kAmKey = "guide_am";           // the hand follows its target

    GuideCenter();
    // One-shot callback on the scheduler, created paused while not running.
    void scheduleOnce(const std::function<void(float)>& cb, float delay, const std::string& key);
    void schedule(const std::function<void(float)>& cb, float interval, const std::string& key);
    void unschedule(const std::string& key);
    // The end callback, taken, run at once or queued for the game thread.
    void runEndCallback(bool later);
    static void runLater(const Callback& fn);
    bool manualShowing();
    // Schedules the step display after `delay`, retried at that interval.
    void scheduleDisplay(float delay);
    // A touch at the point (visible-area coordinates) as the World would
    // take it, cancelled at once; the guide's filter stays out of it.
    // Whether it pressed the widget (or, without one, reached the element).
    bool simulateTouch(const engine::Vec2& point, engine::ui::Widget* widget, BaseElement* element);
    void showDialog(const Newbie_GuideData* row);
    static engine::Vec2 widgetCentre(engine::ui::Widget* widget);
    // The dialog's "next_tip" while it is disabled (its text still types).
    engine::ui::Widget* typingTip();
    // Lets the dialog go (held no more).
    void dropDialog();
    void removeBlackLayer();
    void holdStepElement(BaseElement* element);
    // Touch points arrive in World coordinates; steps speak visible-area ones.
    static engine::Vec2 toVisible(const engine::Vec2& worldPoint);

    const Newbie_GuideData* m_curGuide = nullptr;
    bool m_running = false;
    Callback m_endCallback;
    bool m_touchFilterOn = true;
    bool m_shown = true;

    // The step's display (each held while it shows).
    std::vector<BaseElement*> m_stepElements;
    BaseElement* m_hand = nullptr; // one of the step elements
    ConfirmDialog* m_dialog = nullptr;
    engine::ClippingNode* m_blackLayer = nullptr;
    engine::Node* m_holeStencil = nullptr;
    engine::Node* m_outline = nullptr; // the touch area drawn for debugging
    engine::ui::Widget* m_targetWidget = nullptr;
    BaseElement* m_targetElement = nullptr;
    bool m_targetFailed = false;
    bool m_beganInTarget = false;
    engine::Vec2 m_touchStart;
    bool m_simulating = false;

    // The hand-shown step.
    bool m_manualOn = false;
    bool m_manualShowing = false;
    bool m_touchTaken = false;
    Step m_step;
    engine::Vec2 m_lastTouch;
};
