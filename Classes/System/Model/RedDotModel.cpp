#include "System/Model/RedDotModel.h"

#include <vector>

#include "Base/App/ThreadMgr.h"
#include "System/Model/ChargeModel.h"

namespace {
const char* const kSlotNames[RedDotModel::kSlotCount] = {
    "plane",    "daily",         "task",           "mail",   "activity", "endless",
    "bossmode", "underground",   "store",          "tanbao", "menu",     "signin",
    "endless_daily", "endless_league", "mine",     "explore", "charge",  "gild",
    "gild_m",   "gild_t",        "gild_d",         "gild_b",
};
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
    if (slot == kMenuSlot) {
        updateShortCut();
    }
    if (callback) {
        addListener(owner, slot, callback);
        callback(m_slots[slot]);
    } else {
        removeListener(owner);
    }
}
