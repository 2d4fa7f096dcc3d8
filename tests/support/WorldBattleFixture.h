#pragma once
// The world fixture with battle pieces: a stage element that says which
// elements its waves created, planes that can run code when they die, and
// data texts for grouped elements.

#include <functional>
#include <set>
#include <string>

#include "System/Battle/WaveStage.h"
#include "support/WorldFixture.h"

// A stage that knows its wave elements by hand; it counts the events it gets.
class TestStage : public BaseElement, public WaveStage {
public:
    bool isElementCreatedInWave(BaseElement* element) override { return created.count(element) > 0; }
    int getWaves() const override { return waves; }
    void listen(const std::string& event)
    {
        setEventListener(
            event, [this](BaseElement*, const std::string& name) { events.push_back(name); },
            reinterpret_cast<intptr_t>(this));
    }

    std::set<BaseElement*> created;
    int waves = -1;
    std::vector<std::string> events;
};

// An element that runs `onDie` after its death.
class Plane : public BaseElement {
public:
    void die() override
    {
        BaseElement::die();
        if (onDie) onDie(this);
    }
    std::function<void(Plane*)> onDie;
};

// Data of an element of that group and mask, with more fields (a JSON tail
// such as `"hp": 5`).
inline std::string grouped(int group, unsigned int mask, const std::string& more = "")
{
    return "{\"contact_group\": " + std::to_string(group) + ", \"contact_mask\": " + std::to_string(mask) +
           (more.empty() ? "" : ", " + more) + "}";
}

// The mask bit of a group.
constexpr unsigned int bit(int group)
{
    return 1u << (group - 1);
}

class WorldBattleTest : public WorldTest {
protected:
    TestStage* addStage(const std::string& name = "stage")
    {
        return make<TestStage>(name, {0, 0}, R"({"class_type": "Stage"})");
    }
};
