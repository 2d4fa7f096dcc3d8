#include "System/Model/PlanesVarData.h"

#include "Base/Network/NetworkManager.h"
#include "System/Model/PlayerVarData.h"
#include "System/Network/protobuf/PlaneMessage.pb.h"
#include "engine/platform/Log.h"

namespace {

void runDone(const VarDataBase::Done& done) {
    if (done) done();
}

template <class Slot>
Slot* slotAt(const std::vector<std::unique_ptr<Slot>>& slots, int index) {
    if (index < 0 || static_cast<size_t>(index) >= slots.size()) return nullptr;
    return slots[static_cast<size_t>(index)].get();
}

// New slots get the initial values; surplus slots are destroyed from the end,
// taking their listeners with them.
template <class Slot>
void resizeSlots(std::vector<std::unique_ptr<Slot>>& slots, int count) {
    const size_t n = count < 0 ? 0 : static_cast<size_t>(count);
    while (slots.size() > n) slots.pop_back();
    while (slots.size() < n) slots.push_back(std::make_unique<Slot>());
}

void logSkippedSlot(const char* what, const std::string& plane, int index) {
    engine::logDebug("PlanesVarData: %s slot %d of plane \"%s\" is outside its list, skipped", what, index,
                     plane.c_str());
}

userdata::PlaneCommonRequest commonRequest(const std::string& plane) {
    userdata::PlaneCommonRequest request;
    request.set_planeid(plane);
    return request;
}

userdata::UpgradePlaneEquipRequest equipRequest(const std::string& plane, int index) {
    userdata::UpgradePlaneEquipRequest request;
    request.set_planeid(plane);
    request.set_index(index);
    return request;
}

NetworkManager* net() { return NetworkManager::getInstance(); }

}  // namespace

PlaneEquipVarData* PlaneVarData::equip(int index) const { return slotAt(equips, index); }
PlaneSkillVarData* PlaneVarData::skill(int index) const { return slotAt(skills, index); }

PlanesVarData* PlanesVarData::getInstance() {
    // Kept for the process: the plane models hold pointers to its records.
    static PlanesVarData* instance = new PlanesVarData();
    return instance;
}

void PlanesVarData::reset() {
    planes.clear();
    ++m_generation;
}

void PlanesVarData::reload(Done done) {
    engine::logDebug("PlanesVarData::reload");
    net()->postRequst<userdata::AllPlaneInfo>(20000, [this, done](const userdata::AllPlaneInfo& reply) {
        engine::logDebug("PlanesVarData::reload done");
        for (const auto& info : reply.planes()) updatePlaneData(&info);
        runDone(done);
    });
}

void PlanesVarData::updatePlaneData(const userdata::PlaneInfo* info) {
    if (!info) return;
    PlaneVarData& record = getPlane(info->name());
    record.level = info->level();
    record.exp = info->exp();
    record.break_ = info->break_();
    record.star = info->star();
    record.refineAttack = info->refineattack();
    record.refineBlood = info->refineblood();
    record.refineDefense = info->refinedefense();
    record.exploreTimes = info->exploretimes();
    record.cdEndTime = info->cdendtime();
    record.skillExp = info->skillexp();

    resizeSlots(record.equips, info->equips_size());
    for (const auto& entry : info->equips()) {
        PlaneEquipVarData* slot = record.equip(entry.index());
        if (!slot) {
            logSkippedSlot("equipment", info->name(), entry.index());
            continue;
        }
        slot->level = entry.level();
        slot->name = entry.name();
    }
    resizeSlots(record.skills, info->skills_size());
    for (const auto& entry : info->skills()) {
        PlaneSkillVarData* slot = record.skill(entry.index());
        if (!slot) {
            logSkippedSlot("skill", info->name(), entry.index());
            continue;
        }
        slot->level = entry.level();
    }
    // Both slots are emptied first, so a wingman that stays is emptied and set again.
    record.wingmans[0] = std::string();
    record.wingmans[1] = std::string();
    for (const auto& wingman : info->wingmans()) {
        if (wingman.index() == 0 || wingman.index() == 1) record.wingmans[wingman.index()] = wingman.name();
    }
}

void PlanesVarData::upExpByItem(const std::string& plane, const std::string& item, Done done) {
    userdata::UpgradePlaneExpRequest request;
    request.set_planeid(plane);
    request.set_propid(item);
    net()->postRequst<userdata::UpgradePlaneExpRequest, userdata::PlaneExpResponse>(
        20001, request, [this, plane, done](const userdata::PlaneExpResponse& reply) {
            PlaneVarData& record = getPlane(plane);
            record.level = reply.level();
            record.exp = reply.exp();
            runDone(done);
        });
}

void PlanesVarData::upStars(const std::string& plane, Done done) {
    net()->postRequst<userdata::PlaneCommonRequest, userdata::PlaneStarResponse>(
        20002, commonRequest(plane), [this, plane, done](const userdata::PlaneStarResponse& reply) {
            getPlane(plane).star = reply.starlevel();
            runDone(done);
        });
}

void PlanesVarData::upBreaks(const std::string& plane, Done done) {
    net()->postRequst<userdata::PlaneCommonRequest, userdata::PlaneBreakResponse>(
        20003, commonRequest(plane), [this, plane, done](const userdata::PlaneBreakResponse& reply) {
            getPlane(plane).break_ = reply.break_();
            runDone(done);
        });
}

void PlanesVarData::refine(const std::string& plane, int times, Done done) {
    userdata::PlaneRefineRequest request;
    request.set_planeid(plane);
    request.set_times(times);
    net()->postRequst<userdata::PlaneRefineRequest, userdata::PlaneRefineResponse>(
        20004, request, [this, plane, done](const userdata::PlaneRefineResponse& reply) {
            PlaneVarData& record = getPlane(plane);
            record.refineAttack = reply.refineattack();
            record.refineBlood = reply.refineblood();
            record.refineDefense = reply.refinedefense();
            runDone(done);
        });
}

void PlanesVarData::reloadExploreStatus(const std::string& plane, Done done) {
    net()->postRequst<userdata::PlaneCommonRequest, userdata::PlaneExploreResponse>(
        20005, commonRequest(plane), [this, plane, done](const userdata::PlaneExploreResponse& reply) {
            PlaneVarData& record = getPlane(plane);
            record.exploreTimes = reply.times();
            record.cdEndTime = reply.cdendtime();
            runDone(done);
        });
}

void PlanesVarData::upEquipGrade(const std::string& plane, int index, Done done) {
    net()->postRequst<userdata::UpgradePlaneEquipRequest, userdata::PlaneEquipResponse>(
        20006, equipRequest(plane, index), [this, plane, index, done](const userdata::PlaneEquipResponse& reply) {
            if (PlaneEquipVarData* slot = getPlane(plane).equip(index)) {
                slot->level = reply.level();
            } else {
                logSkippedSlot("equipment", plane, index);
            }
            runDone(done);
        });
}

void PlanesVarData::breakEquip(const std::string& plane, int index, Done done) {
    net()->postRequst<userdata::UpgradePlaneEquipRequest, userdata::PlaneEquipResponse>(
        20007, equipRequest(plane, index), [this, plane, index, done](const userdata::PlaneEquipResponse& reply) {
            if (PlaneEquipVarData* slot = getPlane(plane).equip(index)) {
                slot->name = reply.equipid();
            } else {
                logSkippedSlot("equipment", plane, index);
            }
            runDone(done);
        });
}

void PlanesVarData::upAllEquipGrade(const std::string& plane, Done done) {
    net()->postRequst<userdata::PlaneCommonRequest, userdata::PlaneAllEquipResponse>(
        20008, commonRequest(plane), [this, plane, done](const userdata::PlaneAllEquipResponse& reply) {
            PlaneVarData& record = getPlane(plane);
            for (const auto& entry : reply.itemequipinfo()) {
                if (PlaneEquipVarData* slot = record.equip(entry.index())) {
                    slot->level = entry.level();
                } else {
                    logSkippedSlot("equipment", plane, entry.index());
                }
            }
            runDone(done);
        });
}

void PlanesVarData::upSkillGrade(const std::string& plane, int index, Done done) {
    userdata::UpgradePlaneSkillRequest request;
    request.set_planeid(plane);
    request.set_index(index);
    net()->postRequst<userdata::UpgradePlaneSkillRequest, userdata::PlaneSkillResponse>(
        20009, request, [this, plane, index, done](const userdata::PlaneSkillResponse& reply) {
            if (PlaneSkillVarData* slot = getPlane(plane).skill(index)) {
                slot->level = reply.level();
            } else {
                logSkippedSlot("skill", plane, index);
            }
            PlayerVarData* player = PlayerVarData::getInstance();
            player->skillPoints = reply.skillpoints();
            player->skillCdTime = reply.cdendtime();
            runDone(done);
        });
}

void PlanesVarData::compound(const std::string& plane, Done done) {
    net()->postRequst<userdata::PlaneCommonRequest, userdata::PlaneInfo>(
        20010, commonRequest(plane), [this, done](const userdata::PlaneInfo& reply) {
            updatePlaneData(&reply);
            runDone(done);
        });
}

void PlanesVarData::upGrade(const std::string& plane, int levelType, Done done) {
    userdata::UpgradePlaneRequest request;
    request.set_planeid(plane);
    request.set_leveltype(levelType);
    net()->postRequst<userdata::UpgradePlaneRequest, userdata::PlaneExpResponse>(
        20011, request, [this, plane, done](const userdata::PlaneExpResponse& reply) {
            PlaneVarData& record = getPlane(plane);
            record.level = reply.level();
            record.exp = reply.exp();
            runDone(done);
        });
}

void PlanesVarData::equipWingman(const std::string& plane, const std::string& wingman, int slot) {
    // At most one slot of one plane gives the wingman up: the first found.
    for (auto& entry : planes) {
        VarData<std::string>* held = nullptr;
        if (entry.second.wingmans[0].value == wingman) {
            held = &entry.second.wingmans[0];
        } else if (entry.second.wingmans[1].value == wingman) {
            held = &entry.second.wingmans[1];
        }
        if (held) {
            *held = std::string();
            break;
        }
    }
    if (slot == 0 || slot == 1) getPlane(plane).wingmans[slot] = wingman;
    else getPlane(plane);
}

void PlanesVarData::unEquipWingman(const std::string& plane, const std::string& wingman, int slot) {
    if (slot != 0 && slot != 1) return;
    VarData<std::string>& held = getPlane(plane).wingmans[slot];
    if (held.value == wingman) held = std::string();
}
