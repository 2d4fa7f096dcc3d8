/*
 * Reads and clones the extra fields of three bullet records on top of what ElementData handles.
 * Each Load and each clone runs the base version first and then adds its own fields. A new field
 * therefore needs a line in both, or copies keep its default.
 */
#include "Base/Data/BulletData.h"

void LaserBulletData::Load(const rapidjson::Value& json)
{
    ElementData::Load(json);
    readBool(json, "penetrate", penetrate);
}

ElementData* LaserBulletData::clone() const
{
    ElementData* copy = ElementData::clone();
    // The cast also covers a null copy, which is returned unchanged.
    if (auto* to = dynamic_cast<LaserBulletData*>(copy)) to->penetrate = penetrate;
    return copy;
}

void FlameBulletData::Load(const rapidjson::Value& json)
{
    ElementData::Load(json);
    readString(json, "blastElementIName", blastElementIName);
}

ElementData* FlameBulletData::clone() const
{
    ElementData* copy = ElementData::clone();
    if (auto* to = dynamic_cast<FlameBulletData*>(copy)) to->blastElementIName = blastElementIName;
    return copy;
}

void ShortCircuitData::Load(const rapidjson::Value& json)
{
    ElementData::Load(json);
    readFloat(json, "debuff_duration", debuff_duration);
    readFloat(json, "debuff_hurt_rate", debuff_hurt_rate);
}

ElementData* ShortCircuitData::clone() const
{
    ElementData* copy = ElementData::clone();
    if (auto* to = dynamic_cast<ShortCircuitData*>(copy)) {
        to->debuff_duration = debuff_duration;
        to->debuff_hurt_rate = debuff_hurt_rate;
    }
    return copy;
}
