#pragma once
// Data records of the bullet kinds with keys of their own.

#include "Base/Data/ElementData.h"

#include <string>

class LaserBulletData : public ElementData {
public:
    void Load(const rapidjson::Value& json) override;
    ElementData* clone() const override;
    ElementData* newRecord() const override { return new LaserBulletData(); }

    bool penetrate = false; // the beam is not cut by what it touches
};

class FlameBulletData : public ElementData {
public:
    void Load(const rapidjson::Value& json) override;
    ElementData* clone() const override;
    ElementData* newRecord() const override { return new FlameBulletData(); }

    std::string blastElementIName; // instance name of the blast child
};

class ShortCircuitData : public ElementData {
public:
    void Load(const rapidjson::Value& json) override;
    ElementData* clone() const override;
    ElementData* newRecord() const override { return new ShortCircuitData(); }

    float debuff_duration = 1.0f; // seconds
    float debuff_hurt_rate = 1.0f;
};
