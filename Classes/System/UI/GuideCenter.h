#pragma once
// The newbie guide's controller, as the world and the actions see it: its
// touch filter while a guide step shows, the validity of what a touch hit,
// pause and resume.
//
// A step names what it highlights (an element, else a widget, else nothing)
// and the area in which touches reach the game (world coordinates; an empty
// area lets every touch through). While a step shows, a touch that begins
// outside that area is taken by the guide, and so are its moves and its end.
// The guide's paragraphs and their tips come with the guide screens; until a
// step is shown (showStep) the guide lets every touch through.
// Game thread only.

#include <functional>

#include "engine/base/WeakRef.h"
#include "engine/math/Vec2.h"

class BaseElement;
namespace engine {
namespace ui {
class Widget;
} // namespace ui
} // namespace engine

class GuideCenter {
public:
    struct Step {
        engine::WeakRef<BaseElement> element;       // the highlighted element, or none
        engine::WeakRef<engine::ui::Widget> widget; // the highlighted widget, or none
        bool hasTarget = false;                     // the step names a target
        engine::Rect allowedArea;                   // empty: every touch passes
    };

    static GuideCenter* getInstance();

    bool onTouchBegan(const engine::Vec2& point);
    bool onTouchMoved(const engine::Vec2& point);
    bool onTouchEnded(const engine::Vec2& point);

    bool isGuideShow();
    bool isGuideOn() const { return m_guideOn; }
    // The level-up screen switches the filter off while it shows.
    void setTouchFilterOn(bool on) { m_touchFilterOn = on; }
    bool isTouchFilterOn() const { return m_touchFilterOn; }
    bool isTouchedElemValid(BaseElement* element);
    bool isTouchedWidgetValid(BaseElement* element);

    void pause();
    void resume();
    bool isPaused() const { return m_paused; }

    void showGuide(const std::function<void()>& callback);
    void startParagraph(int n, const std::function<void()>& callback);
    void checkGuide();

    // Guide steps, shown and ended by the guide screens (and tests).
    void setGuideOn(bool on) { m_guideOn = on; }
    void showStep(const Step& step);
    // Ends the showing step and runs its callback.
    void endStep();
    int getParagraph() const { return m_paragraph; }
    int getCheckCount() const { return m_checks; }
    const engine::Vec2& getLastTouch() const { return m_lastTouch; }
    // Back to the state of a fresh process (tests).
    void reset();

private:
    GuideCenter() = default;
    bool stepShowing();

    bool m_guideOn = false;
    bool m_paused = false;
    bool m_showing = false;
    bool m_touchTaken = false;
    bool m_touchFilterOn = true;
    int m_paragraph = -1;
    int m_checks = 0;
    Step m_step;
    engine::Vec2 m_lastTouch;
    std::function<void()> m_callback;
};
