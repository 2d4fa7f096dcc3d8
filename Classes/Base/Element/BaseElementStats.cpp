// Stats with their rates and derived chances, and the small accessors.
//
// A rate setter rescales the stat it governs so that stat / rate is kept;
// when the old rate is 0 the ratio is lost, so only the rate is stored.
#include <cmath>

#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementData.h"
#include "Base/Data/ScriptText.h"

namespace {

// A derived chance: single-precision value^exponent x factor, truncated
// toward zero. Values that are not above 0 (the power would be 0 or not a
// number) give 0.
int derivedPercent(float value, float exponent, float factor)
{
    // The test is negated so that NaN, for which every comparison is false, also gives 0.
    if (!(value > 0.0f)) return 0;
    return script_text::truncToInt(powf(value, exponent) * factor);
}

} // namespace

// Clamps to the range -1 to m_maxHp: with a maximum of 100, 150 stores 100 and -20 stores -1. A
// dead element ignores the call, and reaching 0 or less starts dieAsync when m_autoDie is set.
void BaseElement::setHp(float value)
{
    if (isDead()) return;
    float hp = value;
    if (hp > m_maxHp) hp = m_maxHp;
    // Negated so that NaN becomes -1 as well.
    if (!(hp >= -1.0f)) hp = -1.0f;
    m_hp = hp;
    if (m_hp <= 0.0f && m_autoDie) dieAsync();
}

// Values below -1 are ignored. Current hp is lowered directly, not through setHp, so a cut to 0
// here does not start dieAsync.
void BaseElement::setMaxHp(float value)
{
    if (value < -1.0f) return;
    m_maxHp = value;
    if (m_hp > value) m_hp = value;
}

// Scales hp and maximum together: 50 of 100 at rate 1 becomes 100 of 200 at rate 2, so the
// percentage stays.
void BaseElement::setHpRate(float rate)
{
    if (m_hpRate != 0.0f) {
        m_hp = rate * m_hp / m_hpRate;
        m_maxHp = rate * m_maxHp / m_hpRate;
    }
    m_hpRate = rate;
}

// Applies only the change since the last add, scaled by the rate: going from 0 to 10 at rate 2
// raises both values by 20, and repeating 10 changes nothing.
void BaseElement::setHpAdd(float add)
{
    float d = (add - m_hpAdd) * m_hpRate;
    m_hp += d;
    m_maxHp += d;
    m_hpAdd = add;
}

float BaseElement::getHpPercent() const
{
    // A maximum of 0 or -1 would make the division meaningless.
    if (!(m_maxHp > 0.0f)) return 0.0f;
    return m_hp * 100.0f / m_maxHp;
}

// The stat goes through its setter, so derived chances are recomputed too. The old rate is the
// divisor and must be overwritten last: attack 30 going from rate 1.5 to 2 becomes 40.
void BaseElement::applyRate(float& rate, float newRate, float stat, void (BaseElement::*setStat)(float))
{
    if (rate != 0.0f) (this->*setStat)(newRate * stat / rate);
    rate = newRate;
}

void BaseElement::setAttack(float value)
{
    m_attack = value;
}

void BaseElement::setAttackRate(float rate)
{
    applyRate(m_attackRate, rate, m_attack, &BaseElement::setAttack);
}

// Works by difference, as setHpAdd does: 5 to 8 at rate 2 adds 6.
void BaseElement::setAttackAdd(float add)
{
    m_attack += (add - m_attackAdd) * m_attackRate;
    m_attackAdd = add;
}

void BaseElement::setDefence(float value)
{
    m_defence = value;
}

void BaseElement::setDefenceRate(float rate)
{
    applyRate(m_defenceRate, rate, m_defence, &BaseElement::setDefence);
}

void BaseElement::setDodge(float value)
{
    m_dodge = value;
    // A dodge of 100 gives about 31.6 x 0.05 = 1.58, stored as 1.
    m_dodgePercent = derivedPercent(value, 0.75f, 0.05f);
}

void BaseElement::setDodgeRate(float rate)
{
    applyRate(m_dodgeRate, rate, m_dodge, &BaseElement::setDodge);
}

void BaseElement::setCritical(float value)
{
    m_critical = value;
    m_criticalPercent = derivedPercent(value, 0.77f, 0.03f);
}

void BaseElement::setCriticalRate(float rate)
{
    applyRate(m_criticalRate, rate, m_critical, &BaseElement::setCritical);
}

void BaseElement::setHealing(float value)
{
    m_healing = value;
    // Kept as an untruncated fraction, unlike the chances above: 1000 gives about 0.058.
    m_healingFactor = value > 0.0f ? powf(value, 0.82f) * 0.02f / 100.0f : 0.0f;
}

void BaseElement::setHealingRate(float rate)
{
    applyRate(m_healingRate, rate, m_healing, &BaseElement::setHealing);
}

void BaseElement::setHurtRate(float rate)
{
    m_hurtRate = rate;
}

void BaseElement::setContactEnable(bool enable)
{
    m_contactEnable = enable;
}
void BaseElement::setContactGroup(int group)
{
    m_contactGroup = group;
}
void BaseElement::setContactMask(int mask)
{
    m_contactMask = mask;
}
void BaseElement::setInvincible(bool invincible)
{
    m_invincible = invincible;
}
void BaseElement::setCouldRemove(bool could)
{
    m_couldRemove = could;
}
void BaseElement::setEnableMoveAm(bool enable)
{
    m_enableMoveAm = enable;
}
void BaseElement::setLockColor(bool lock)
{
    m_lockColor = lock;
}
void BaseElement::setPropMask(int mask)
{
    m_propMask = mask;
}

// Matches the whole mask, not single bits, so 3 gives "n".
std::string BaseElement::getPropMaskString() const
{
    switch (m_propMask) {
    case 1: return "a";
    case 2: return "b";
    case 4: return "c";
    default: return "n";
    }
}

int BaseElement::getScore() const
{
    return m_data ? m_data->score : 0;
}

void BaseElement::setStandbyTime(float seconds)
{
    // Whole frames at 60 per second, fraction dropped: 0.99 s is 59.4, stored as 59, and
    // getStandbyTime then returns about 0.983.
    m_standbyFrames = script_text::truncToInt(seconds * 60.0f);
}

float BaseElement::getStandbyTime() const
{
    return static_cast<float>(m_standbyFrames) / 60.0f;
}
