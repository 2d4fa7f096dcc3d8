#pragma once
// Data records of the bullet kinds with keys of their own.

#include "Base/Element/ElementData.h"

#include <string>

class LaserBulletData : public ElementData {
public:
    void Load(const rapidjson::Value& json) override;
    ElementData* clone() const override;

    bool penetrate = false;  // the beam is not cut by what it touches
};

class FlameBulletData : public ElementData {
public:
    void Load(const rapidjson::Value& json) override;
    ElementData* clone() const override;

    std::string blastElementIName;  // instance name of the blast child
};

class ShortCircuitData : public ElementData {
public:
    void Load(const rapidjson::Value& json) override;
    ElementData* clone() const override;

    float debuff_duration = 1.0f;   // seconds
    float debuff_hurt_rate = 1.0f;
};
