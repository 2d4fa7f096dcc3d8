// The plain bullet and the short circuit; the laser and the flame have files
// of their own.
#include "Base/Data/BulletData.h"
#include "System/Battle/Bullets.h"

Bullet::Bullet()
{
    // The world drops it once it has left the world rectangle.
    setCouldRemove(true);
}

void ShortCircuit::initElement(const ElementData* data)
{
    BaseElement::initElement(data);
    if (const auto* own = dynamic_cast<const ShortCircuitData*>(data)) {
        m_debuffDuration = own->debuff_duration;
        m_debuffHurtRate = own->debuff_hurt_rate;
    }
}
