/*
 * Counts elapsed seconds and derives the rest from them. update adds the frame time, then
 * updateProgress turns total minus elapsed into hp, digits and the visible panel, and ends the
 * element when nothing is left. initElement has to run first, because it takes the total from max
 * hp. Pausing only sets a flag that update tests, while restart clears both the flag and the
 * elapsed time and refreshes at once.
 */
#include "Base/Element/Kinds/CountDownElement.h"

#include "Base/Element/CommandArgs.h"
#include "Base/Element/Kinds/KindCommands.h"
#include "Base/Data/ScriptTable.h"
#include "engine/base/Director.h"
#include "engine/base/MakeAutoreleased.h"
#include "engine/ui/Widget.h"

namespace {

using CountDownCommandTable = ScriptTable<CountDownElement, engine::Action*>;

template <void (CountDownElement::*M)()>
engine::Action* call(CountDownElement& self, const commands::Params&, const commands::Named&)
{
    return commands::bindCall(self, [](BaseElement& e) { (static_cast<CountDownElement&>(e).*M)(); });
}

// Indexed by Slot, so the order here must match that enum; a swapped entry would send digits or
// visibility to the wrong widget.
const char* const kSlotNames[] = {"minute",     "second",      "percent_of_second",
                                  "minute_red", "second_red",  "percent_of_second_red",
                                  "Panel_red",  "Panel_normal"};

} // namespace

const CountDownCommandTable& countDownElementCommands()
{
    static const CountDownCommandTable table{
        {"pause", 0, &call<&CountDownElement::pause>},
        {"resume", 0, &call<&CountDownElement::resume>},
        {"restart", 0, &call<&CountDownElement::restart>},
    };
    return table;
}

CountDownElement* CountDownElement::create()
{
    return engine::autoreleased(new CountDownElement());
}

void CountDownElement::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    // Read after the base init and kept as a copy: a later change of max hp does not alter the
    // running count.
    m_total = m_maxHp;
    updateProgress();
}

engine::Action* CountDownElement::createAction(const std::string& command, const std::vector<Param>& params,
                                               const std::vector<InitParam>& initParams)
{
    engine::Action* action = nullptr;
    if (countDownElementCommands().build(command, *this, params, initParams, action)) return action;
    return BaseElement::createAction(command, params, initParams);
}

engine::ui::Widget* CountDownElement::slotWidget(Slot slot)
{
    // A separate flag is needed because a null pointer alone cannot tell "not looked up yet" from
    // "not in the layout"; without it a missing widget would be searched for on every refresh.
    if (!m_looked[slot]) {
        m_looked[slot] = true;
        m_widgets[slot] = findWidgetByName(kSlotNames[slot]);
    }
    return m_widgets[slot];
}

void CountDownElement::pause()
{
    m_countPaused = true;
}

void CountDownElement::resume()
{
    m_countPaused = false;
}

void CountDownElement::restart()
{
    m_elapsed = 0.0f;
    m_countPaused = false;
    updateProgress();
}

void CountDownElement::update(float dt)
{
    retain(); // the base update may run scripts that remove the element
    UIElement::update(dt);
    // Tested after the base update, so a death, standby or pause caused there already stops the
    // count in this frame.
    if (!isDead() && !isStandby() && !m_countPaused) {
        // The director's frame time is preferred; dt serves only when there is no director.
        m_elapsed += m_director ? m_director->getDeltaTime() : dt;
        updateProgress();
    }
    release();
}

void CountDownElement::updateProgress()
{
    // Death waits too: a count that runs out while hidden ends the element at the first refresh
    // after it is shown.
    if (!isVisible()) return;
    const float remaining = m_total - m_elapsed;
    setHp(remaining);
    if (remaining <= 0.0f) {
        // Returns before any drawing, so the widgets keep the last digits written to them.
        if (!isDead()) die();
        return;
    }
    const bool red = remaining <= RED_SECONDS;
    // Whole units are peeled off by truncation. With 3725.5 left, hours is 1 and r1 125.5, minutes
    // is 2 and r2 5.5, then seconds is 5 and hundredths 50, shown as 02, 05 and 50.
    const int hours = static_cast<int>(remaining) / 3600;
    const float r1 = remaining - 3600.0f * static_cast<float>(hours);
    const int minutes = static_cast<int>(r1) / 60;
    const float r2 = r1 - 60.0f * static_cast<float>(minutes);
    const int seconds = static_cast<int>(r2);
    const int hundredths = static_cast<int>((r2 - static_cast<float>(seconds)) * 100.0f);
    if (engine::ui::Widget* panel = slotWidget(PANEL_RED)) panel->setVisible(red);
    if (engine::ui::Widget* panel = slotWidget(PANEL_NORMAL)) panel->setVisible(!red);
    // Only the digits of the panel now visible are written; exactly 10 seconds already counts as
    // red.
    setWidgetNumber(slotWidget(red ? MINUTE_RED : MINUTE), minutes, "%02d");
    setWidgetNumber(slotWidget(red ? SECOND_RED : SECOND), seconds, "%02d");
    setWidgetNumber(slotWidget(red ? PERCENT_OF_SECOND_RED : PERCENT_OF_SECOND), hundredths, "%02d");
}
