#pragma once
// A screen element counting its max hp down as seconds: hp holds the time
// left, the layout shows minutes, seconds and hundredths ("%02d"; hours are
// not shown), in the red panel for the last 10 seconds and the normal one
// before, and the element dies at 0. The time runs in engine frame time
// (not the element's time scale), only while the element is alive, out of
// standby and not paused; while it is hidden the time runs on but hp and the
// display wait.

#include "Base/Element/UIElement.h"

class CountDownElement : public UIElement {
public:
    static constexpr float RED_SECONDS = 10.0f;

    static CountDownElement* create();
    CountDownElement() = default;

    void initElement(const ElementData* data) override;
    void update(float dt) override;
    // "pause", "resume", "restart"; any other name goes to the element's
    // own tables, not to the screen element's commands.
    engine::Action* createAction(const std::string& command, const std::vector<Param>& params,
                                 const std::vector<InitParam>& initParams) override;

    void pause();
    void resume();
    void restart();
    void updateProgress();

    float getElapsed() const { return m_elapsed; }
    bool isCountPaused() const { return m_countPaused; }
    float getTotal() const { return m_total; }

protected:
    enum Slot {
        MINUTE,
        SECOND,
        PERCENT_OF_SECOND,
        MINUTE_RED,
        SECOND_RED,
        PERCENT_OF_SECOND_RED,
        PANEL_RED,
        PANEL_NORMAL,
        SLOT_COUNT
    };
    // The layout's widget of that slot, looked up on first use and kept
    // (none included).
    engine::ui::Widget* slotWidget(Slot slot);

    engine::ui::Widget* m_widgets[SLOT_COUNT] = {};
    bool m_looked[SLOT_COUNT] = {};
    float m_elapsed = 0.0f;
    bool m_countPaused = false;
    float m_total = 0.0f;
};
