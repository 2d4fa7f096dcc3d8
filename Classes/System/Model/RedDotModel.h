#pragma once
// The red-dot slots: one flag per feature, and the markers listening to them.
// Most slots follow the server's red-dot lists; the plane slot follows the
// planes model, the boss and underground slots are computed from the stage
// models when a marker is shown, and the menu slot combines slots 0 to 2.
// Game thread only.

#include <functional>
#include <string>
#include <unordered_map>

struct RedDot_Listener {
    int slot = -1;
    std::function<void(bool)> callback;
};

class RedDotModel {
public:
    static constexpr int kSlotCount = 22;
    static constexpr int kPlaneSlot = 0;        // follows the planes model
    static constexpr int kBossSlot = 6;         // computed when a marker is shown
    static constexpr int kUndergroundSlot = 7;  // computed when a marker is shown
    static constexpr int kMenuSlot = 10;        // slot 0, 1 or 2
    static constexpr int kChargeSlot = 16;

    static RedDotModel* getInstance();

    static void setRedDot(int slot, bool on);
    static void setRedDot(const std::string& name, bool on);
    // Registers the owner's callback for a slot and calls it with the slot's
    // value; an empty callback removes the owner's registration instead.
    static void showRedDot(void* owner, int slot, std::function<void(bool)> callback);
    static void showRedDot(void* owner, const std::string& name, std::function<void(bool)> callback);

    // The slot of a name, -1 when no slot has it.
    int getType(const std::string& name) const;
    bool getSlot(int slot) const;
    void addListener(void* owner, int slot, std::function<void(bool)> callback);
    void removeListener(void* owner);
    void refresh(int slot, bool on);
    void updateShortCut();

private:
    RedDotModel() = default;
    void setRedDot_inner(int slot, bool on);
    void showRedDot_inner(void* owner, int slot, std::function<void(bool)> callback);

    bool m_slots[kSlotCount] = {};
    std::unordered_map<void*, RedDot_Listener> m_listeners;
};
