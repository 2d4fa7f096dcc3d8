/*
 * Writes opacity or text into the target as a function of progress. The fades and the counter
 * compute each value from t alone. The typewriter also keeps state: create fixes the duration from
 * the text, startWithTarget classifies the target, and update cuts the text and writes it by that
 * class.
 */
#include "Base/Element/Actions/TextActions.h"

#include <cstdio>

#include "Base/App/Util.h"
#include "Base/Element/Actions/MakeAction.h"
#include "Base/Element/Kinds/RichTextElement.h"
#include "engine/2d/Label.h"
#include "engine/ui/Text.h"

using element_actions::makeInterval;

CascadeFadeIn* CascadeFadeIn::create(float duration)
{
    return makeInterval(new CascadeFadeIn(), duration);
}

void CascadeFadeIn::update(float t)
{
    Util::setOpacityCascade(m_target, static_cast<int>(t * 255.0f), true);
}

CascadeFadeOut* CascadeFadeOut::create(float duration)
{
    return makeInterval(new CascadeFadeOut(), duration);
}

void CascadeFadeOut::update(float t)
{
    Util::setOpacityCascade(m_target, static_cast<int>((1.0f - t) * 255.0f), true);
}

CascadeFadeTo* CascadeFadeTo::create(float duration, unsigned char opacity)
{
    return element_actions::makeInterval(new CascadeFadeTo(), duration, opacity);
}

void CascadeFadeTo::update(float t)
{
    // Worked in float so that fading down gives a negative difference: from 200 to 50, half way is
    // 125.
    const float value = static_cast<float>(m_from) + (static_cast<float>(m_to) - static_cast<float>(m_from)) * t;
    Util::setOpacityCascade(m_target, static_cast<int>(value), true);
}

CCNumInc* CCNumInc::create(float duration, int from, int to)
{
    auto* action = makeInterval(new CCNumInc(), duration);
    action->m_from = from;
    action->m_to = to;
    return action;
}

namespace {

// A label's string setter (true), else none.
bool setLabelString(engine::Node* target, const std::string& text)
{
    if (auto* label = dynamic_cast<engine::Label*>(target)) {
        label->setString(text);
        return true;
    }
    if (auto* atlas = dynamic_cast<engine::LabelAtlas*>(target)) {
        atlas->setString(text);
        return true;
    }
    return false;
}

} // namespace

void CCNumInc::update(float t)
{
    // The difference is taken in double, as two distant int values could overflow an int
    // subtraction.
    const double value = static_cast<double>(m_from) + (static_cast<double>(m_to) - m_from) * t;
    // Enough for any 32-bit int: the longest, -2147483648, takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    if (setLabelString(m_target, text)) return;
    if (auto* uiText = dynamic_cast<engine::ui::Text*>(m_target)) uiText->setText(text);
}

float CCTextType::perCharTime(int speed)
{
    if (speed == 0) return 1.0f / 60.0f;
    if (speed == 2) return 1.0f / 3.0f;
    return 1.0f / 6.0f;
}

CCTextType* CCTextType::create(const std::string& text, int fullLength, float hold, int speed, bool cursor)
{
    auto* action = new CCTextType();
    action->m_text = text;
    action->m_charCount = Util::getCharCount(text.c_str());
    action->m_fullLength = fullLength;
    action->m_hold = hold;
    action->m_cursor = cursor;
    action->m_perChar = perCharTime(speed);
    // The count must be set before this call, which turns it into the duration: 12 characters at
    // speed 0 take 0.2 s.
    return makeInterval(action, action->m_perChar * static_cast<float>(action->m_charCount));
}

void CCTextType::startWithTarget(engine::Node* target)
{
    engine::ActionInterval::startWithTarget(target);
    // The class is settled once here, and update relies on it for its unchecked casts.
    if (dynamic_cast<engine::Label*>(target) || dynamic_cast<engine::LabelAtlas*>(target))
        m_kind = TargetKind::Label;
    else if (dynamic_cast<engine::ui::Text*>(target))
        m_kind = TargetKind::UIText;
    else if (dynamic_cast<RichTextElement*>(target))
        m_kind = TargetKind::RichText;
    else
        m_kind = TargetKind::None;
    m_plain.clear();
    // Makes getCharCount extract the plain text again after a restart.
    m_plainDone = false;
}

int CCTextType::getCharCount()
{
    if (m_kind != TargetKind::RichText) return Util::getCharCount(m_text.c_str());
    if (!m_plainDone) {
        // Extracted once and kept, so repeated calls do not parse the markup again.
        RichTextElement::getTextCount(m_text, m_plain);
        m_plainDone = true;
    }
    return Util::getCharCount(m_plain.c_str());
}

std::string CCTextType::getSubString(float t)
{
    if (static_cast<int>(m_text.size()) == m_fullLength) return m_text;
    // Rounded down, so a character appears only when its full share of time has passed: 10
    // characters at t 0.35 show 3.
    const int n = static_cast<int>(static_cast<float>(m_charCount) * t);
    if (m_kind == TargetKind::RichText) return RichTextElement::getSubText(m_text, n);
    // n counts characters while substr counts bytes; getCharSize converts, so a multi-byte
    // character is not cut in half.
    return m_text.substr(0, static_cast<size_t>(Util::getCharSize(m_text, n)));
}

void CCTextType::update(float t)
{
    // Flips between 0 and 1. Starting from 0, the first update shows the cursor; a restart carries
    // on from the last value.
    m_frame = 1 - m_frame;
    std::string shown = getSubString(t);
    if (m_frame == 1 && m_cursor) shown += "_";
    switch (m_kind) {
    case TargetKind::Label: setLabelString(m_target, shown); break;
    case TargetKind::UIText: static_cast<engine::ui::Text*>(m_target)->setText(shown); break;
    case TargetKind::RichText: static_cast<RichTextElement*>(m_target)->parse(shown); break;
    case TargetKind::None: break;
    }
}

bool CCTextType::isDone() const
{
    // Only the sign of the hold matters here: 0 or more leaves the end to the duration.
    return m_hold >= 0.0f && engine::ActionInterval::isDone();
}
