#include "Base/Element/Actions/TextActions.h"

#include <cstdio>

#include "Base/App/Util.h"
#include "Base/Element/Actions/MakeAction.h"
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
    auto* action = new CascadeFadeTo();
    action->initWithDuration(duration, opacity);
    action->autorelease();
    return action;
}

void CascadeFadeTo::update(float t)
{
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

void CCNumInc::update(float t)
{
    const double value = static_cast<double>(m_from) + (static_cast<double>(m_to) - m_from) * t;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    if (auto* label = dynamic_cast<engine::Label*>(m_target))
        label->setString(text);
    else if (auto* atlas = dynamic_cast<engine::LabelAtlas*>(m_target))
        atlas->setString(text);
    else if (auto* uiText = dynamic_cast<engine::ui::Text*>(m_target))
        uiText->setText(text);
}
