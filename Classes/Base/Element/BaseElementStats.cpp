// Stats with their rates and derived chances, and the small accessors.
//
// A rate setter rescales the stat it governs so that stat / rate is kept;
// when the old rate is 0 the ratio is lost, so only the rate is stored.
#include <cmath>

#include "Base/Element/BaseElement.h"
#include "Base/Element/ElementData.h"
#include "Base/Element/ScriptText.h"

namespace {

// A derived chance: single-precision value^exponent x factor, truncated
// toward zero. Values that are not above 0 (the power would be 0 or not a
// number) give 0.
int derivedPercent(float value, float exponent, float factor)
{
    if (!(value > 0.0f)) return 0;
    return script_text::truncToInt(powf(value, exponent) * factor);
}

} // namespace

void BaseElement::setHp(float value)
{
    if (isDead()) return;
    float hp = value;
    if (hp > m_maxHp) hp = m_maxHp;
    if (!(hp >= -1.0f)) hp = -1.0f;
    m_hp = hp;
    if (m_hp <= 0.0f && m_autoDie) dieAsync();
}

void BaseElement::setMaxHp(float value)
{
    if (value < -1.0f) return;
    m_maxHp = value;
    if (m_hp > value) m_hp = value;
}

void BaseElement::setHpRate(float rate)
{
    if (m_hpRate != 0.0f) {
        m_hp = rate * m_hp / m_hpRate;
        m_maxHp = rate * m_maxHp / m_hpRate;
    }
    m_hpRate = rate;
}

void BaseElement::setHpAdd(float add)
{
    float d = (add - m_hpAdd) * m_hpRate;
    m_hp += d;
    m_maxHp += d;
    m_hpAdd = add;
}

float BaseElement::getHpPercent() const
{
    if (!(m_maxHp > 0.0f)) return 0.0f;
    return m_hp * 100.0f / m_maxHp;
}

void BaseElement::setAttack(float value) { m_attack = value; }

void BaseElement::setAttackRate(float rate)
{
    if (m_attackRate != 0.0f) m_attack = rate * m_attack / m_attackRate;
    m_attackRate = rate;
}

void BaseElement::setAttackAdd(float add)
{
    m_attack += (add - m_attackAdd) * m_attackRate;
    m_attackAdd = add;
}

void BaseElement::setDefence(float value) { m_defence = value; }

void BaseElement::setDefenceRate(float rate)
{
    if (m_defenceRate != 0.0f) setDefence(rate * m_defence / m_defenceRate);
    m_defenceRate = rate;
}

void BaseElement::setDodge(float value)
{
    m_dodge = value;
    m_dodgePercent = derivedPercent(value, 0.75f, 0.05f);
}

void BaseElement::setDodgeRate(float rate)
{
    if (m_dodgeRate != 0.0f) setDodge(rate * m_dodge / m_dodgeRate);
    m_dodgeRate = rate;
}

void BaseElement::setCritical(float value)
{
    m_critical = value;
    m_criticalPercent = derivedPercent(value, 0.77f, 0.03f);
}

void BaseElement::setCriticalRate(float rate)
{
    if (m_criticalRate != 0.0f) setCritical(rate * m_critical / m_criticalRate);
    m_criticalRate = rate;
}

void BaseElement::setHealing(float value)
{
    m_healing = value;
    m_healingFactor = value > 0.0f ? powf(value, 0.82f) * 0.02f / 100.0f : 0.0f;
}

void BaseElement::setHealingRate(float rate)
{
    if (m_healingRate != 0.0f) setHealing(rate * m_healing / m_healingRate);
    m_healingRate = rate;
}

void BaseElement::setHurtRate(float rate) { m_hurtRate = rate; }

void BaseElement::setContactEnable(bool enable) { m_contactEnable = enable; }
void BaseElement::setContactGroup(int group) { m_contactGroup = group; }
void BaseElement::setContactMask(int mask) { m_contactMask = mask; }
void BaseElement::setInvincible(bool invincible) { m_invincible = invincible; }
void BaseElement::setCouldRemove(bool could) { m_couldRemove = could; }
void BaseElement::setEnableMoveAm(bool enable) { m_enableMoveAm = enable; }
void BaseElement::setLockColor(bool lock) { m_lockColor = lock; }
void BaseElement::setPropMask(int mask) { m_propMask = mask; }

std::string BaseElement::getPropMaskString() const
{
    switch (m_propMask) {
    case 1: return "a";
    case 2: return "b";
    case 4: return "c";
    default: return "n";
    }
}

int BaseElement::getScore() const { return m_data ? m_data->score : 0; }

void BaseElement::setStandbyTime(float seconds) { m_standbyFrames = script_text::truncToInt(seconds * 60.0f); }

float BaseElement::getStandbyTime() const { return static_cast<float>(m_standbyFrames) / 60.0f; }
