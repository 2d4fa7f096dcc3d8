#include "System/Model/RedDotModel.h"

#include <vector>

#include "Base/App/ThreadMgr.h"
#include "System/Model/ChargeModel.h"
#include "System/Model/ChapterStageModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/StagesModel.h"

namespace {
const char* const kSlotNames[RedDotModel::kSlotCount] = {
    "plane",    "daily",         "task",           "mail",   "activity", "endless",
    "bossmode", "underground",   "store",          "tanbao", "menu",     "signin",
    "endless_daily", "endless_league", "mine",     "explore", "charge",  "gild",
    "gild_m",   "gild_t",        "gild_d",         "gild_b",
};

// A free challenge waits in one of the first three chapters of the stage
// type, unless its system is still locked for the player's level. A chapter
// that does not exist counts as locked.
bool chaptersOpen(int system, int stageType) {
    if (player_model.isSystemLocked(system)) return false;
    for (int c = 1; c <= 3; ++c) {
        ChapterStageModel* chapter = stages_model.getChapter(stageType, c);
        if (chapter && !chapter->getIsLocked() && chapter->getRemainTimes() > 0) return true;
    }
    return false;
}
}  // namespace

RedDotModel* RedDotModel::getInstance() {
    static RedDotModel instance;
    return &instance;
}

void RedDotModel::setRedDot(int slot, bool on) { getInstance()->setRedDot_inner(slot, on); }

void RedDotModel::setRedDot(const std::string& name, bool on) {
    RedDotModel* model = getInstance();
    model->setRedDot_inner(model->getType(name), on);
}

void RedDotModel::showRedDot(void* owner, int slot, std::function<void(bool)> callback) {
    getInstance()->showRedDot_inner(owner, slot, std::move(callback));
}

void RedDotModel::showRedDot(void* owner, const std::string& name,
                             std::function<void(bool)> callback) {
    RedDotModel* model = getInstance();
    model->showRedDot_inner(owner, model->getType(name), std::move(callback));
}

int RedDotModel::getType(const std::string& name) const {
    for (int i = 0; i < kSlotCount; ++i) {
        if (name == kSlotNames[i]) {
            return i;
        }
    }
    return -1;
}

bool RedDotModel::getSlot(int slot) const {
    return slot >= 0 && slot < kSlotCount && m_slots[slot];
}

void RedDotModel::addListener(void* owner, int slot, std::function<void(bool)> callback) {
    removeListener(owner);
    m_listeners[owner] = RedDot_Listener{slot, std::move(callback)};
}

void RedDotModel::removeListener(void* owner) { m_listeners.erase(owner); }

void RedDotModel::refresh(int slot, bool on) {
    // Called from copies: a callback may add or remove markers, itself included.
    std::vector<std::function<void(bool)>> callbacks;
    for (const auto& entry : m_listeners) {
        if (entry.second.slot == slot && entry.second.callback) {
            callbacks.push_back(entry.second.callback);
        }
    }
    for (const auto& callback : callbacks) {
        callback(on);
    }
}

void RedDotModel::updateShortCut() {
    bool menu = m_slots[0] || m_slots[1] || m_slots[2];
    if (menu != m_slots[kMenuSlot]) {
        m_slots[kMenuSlot] = menu;
        refresh(kMenuSlot, menu);
    }
}

void RedDotModel::setRedDot_inner(int slot, bool on) {
    if (slot < 0 || slot >= kSlotCount) {
        return;
    }
    if (slot == kPlaneSlot) {
        // The plane slot follows the planes, whatever the caller says.
        on = planes_model.showRedDot();
    }
    if (slot == kChargeSlot && on) {
        // The server asks for a top-up result query; the slot is not stored.
        // The query is queued behind the current reply's completion: sending
        // it at once would empty the item changes that completion still reads.
        ThreadMgr::getInstance()->runOnGameThread(
            [] { ChargeModel::getInstance()->queryChargeResult("", "", nullptr); }, -1);
        return;
    }
    if (m_slots[slot] == on) {
        return;
    }
    m_slots[slot] = on;
    refresh(slot, on);
    updateShortCut();
}

void RedDotModel::showRedDot_inner(void* owner, int slot, std::function<void(bool)> callback) {
    if (slot < 0 || slot >= kSlotCount) {
        if (callback) {
            callback(false);
        }
        return;
    }
    // Slots computed here are stored without calling their markers; the menu
    // slot calls its markers when it changes.
    switch (slot) {
    case kBossSlot: m_slots[slot] = chaptersOpen(4, 6); break;
    case kUndergroundSlot: m_slots[slot] = chaptersOpen(3, 5); break;
    case kPlaneSlot: m_slots[slot] = planes_model.showRedDot(); break;
    case kMenuSlot: updateShortCut(); break;
    default: break;
    }
    if (callback) {
        addListener(owner, slot, callback);
        callback(m_slots[slot]);
    } else {
        removeListener(owner);
    }
}
