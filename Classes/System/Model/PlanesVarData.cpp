/*
 * Keeps the server's view of each plane and sends the requests that change it. The full load and
 * the compound request deliver whole plane records, which updatePlaneData() writes; the other
 * requests go through sendForPlane(), which finds the record when the reply arrives, applies the
 * few fields it carries and then runs the completion. Values are taken from the replies, not
 * calculated here in advance. Wingman choices are the exception, as they change the records
 * directly. After reset(), pointers and references to records or slots are invalid.
 */
#include "System/Model/PlanesVarData.h"

#include "Base/App/Network/CommandTable.h"
#include "Base/App/Network/NetworkManager.h"
#include "System/Model/PlayerVarData.h"
#include "System/Network/protobuf/PlaneMessage.pb.h"
#include "engine/platform/Log.h"

namespace {

// A caller may pass an empty completion; calling an empty function object would throw, so it is
// skipped.
void runDone(const VarDataBase::Done& done)
{
    if (done) done();
}

template <class Slot>
Slot* slotAt(const std::vector<std::unique_ptr<Slot>>& slots, int index)
{
    // A list of 4 slots accepts the indexes 0 to 3. The list keeps ownership of the slot whose
    // pointer is returned.
    if (index < 0 || static_cast<size_t>(index) >= slots.size()) return nullptr;
    return slots[static_cast<size_t>(index)].get();
}

// New slots get the initial values; surplus slots are destroyed from the end,
// taking their listeners with them.
template <class Slot>
void resizeSlots(std::vector<std::unique_ptr<Slot>>& slots, int count)
{
    // A negative count is treated as 0; cast directly, it would become a huge size and the second
    // loop would keep adding slots.
    const size_t n = count < 0 ? 0 : static_cast<size_t>(count);
    while (slots.size() > n) slots.pop_back();
    while (slots.size() < n) slots.push_back(std::make_unique<Slot>());
}

void logSkippedSlot(const char* what, const std::string& plane, int index)
{
    engine::logDebug("PlanesVarData: %s slot %d of plane \"%s\" is outside its list, skipped", what, index,
                     plane.c_str());
}

// The slot of an index of the record's list, or null with a log line.
template <class Slot>
Slot* slotOrSkip(Slot* slot, const char* what, const std::string& plane, int index)
{
    // Passes the pointer through unchanged, so a caller can look up, log and test a slot in one
    // expression.
    if (!slot) logSkippedSlot(what, plane, index);
    return slot;
}

userdata::PlaneCommonRequest commonRequest(const std::string& plane)
{
    userdata::PlaneCommonRequest request;
    request.set_planeid(plane);
    return request;
}

userdata::UpgradePlaneEquipRequest equipRequest(const std::string& plane, int index)
{
    userdata::UpgradePlaneEquipRequest request;
    request.set_planeid(plane);
    request.set_index(index);
    return request;
}

NetworkManager* net()
{
    return NetworkManager::getInstance();
}

} // namespace

// The method is const but the slot it returns can be written, since constness does not reach
// through the unique_ptr.
PlaneEquipVarData* PlaneVarData::equip(int index) const
{
    return slotAt(equips, index);
}
PlaneSkillVarData* PlaneVarData::skill(int index) const
{
    return slotAt(skills, index);
}

PlanesVarData* PlanesVarData::getInstance()
{
    // Kept for the process: the plane models hold pointers to its records.
    static PlanesVarData* instance = new PlanesVarData();
    return instance;
}

void PlanesVarData::reset()
{
    // Clearing ends the life of every record, so a holder has to compare its remembered generation
    // with the current one before it uses its pointer again.
    planes.clear();
    ++m_generation;
}

void PlanesVarData::reload(Done done)
{
    engine::logDebug("PlanesVarData::reload");
    net()->postRequst<userdata::AllPlaneInfo>(20000, [this, done](const userdata::AllPlaneInfo& reply) {
        engine::logDebug("PlanesVarData::reload done");
        // Should a name occur twice in the reply, the later entry overwrites the earlier one. The
        // completion runs after all the entries are written.
        for (const auto& info : reply.planes()) updatePlaneData(&info);
        runDone(done);
    });
}

void PlanesVarData::updatePlaneData(const userdata::PlaneInfo* info)
{
    if (!info) return;
    // An unknown name creates its record here. The reference stays valid even if further records
    // are created meanwhile, because an unordered_map does not move its elements when it grows.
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

    // The list is sized by the number of entries, while each entry names its own slot. Four
    // entries give slots 0 to 3, so an entry with index 4 is logged and skipped, and a slot that
    // no entry names keeps its earlier values.
    resizeSlots(record.equips, info->equips_size());
    for (const auto& entry : info->equips()) {
        PlaneEquipVarData* slot = slotOrSkip(record.equip(entry.index()), "equipment", info->name(), entry.index());
        if (!slot) continue;
        slot->level = entry.level();
        slot->name = entry.name();
    }
    resizeSlots(record.skills, info->skills_size());
    for (const auto& entry : info->skills()) {
        if (auto* slot = slotOrSkip(record.skill(entry.index()), "skill", info->name(), entry.index()))
            slot->level = entry.level();
    }
    // Both slots are emptied first, so a wingman that stays is emptied and set again.
    record.wingmans[0] = std::string();
    record.wingmans[1] = std::string();
    for (const auto& wingman : info->wingmans()) {
        // The index is checked because the array has just two elements. A reply with one wingman
        // at index 1 leaves slot 0 empty, and of two entries with the same index the later one
        // stays.
        if (wingman.index() == 0 || wingman.index() == 1) record.wingmans[wingman.index()] = wingman.name();
    }
}

namespace {

// Sends one plane request; its reply is written into the record of `plane`
// (found or created when the reply arrives), then `done` runs.
template <class Req, class Resp, class Apply>
void sendForPlane(PlanesVarData* cache, int command, const Req& request, const std::string& plane,
                  VarDataBase::Done done, Apply apply)
{
    // The plane name, completion and writer are captured by value, as the caller's arguments may
    // be gone when the reply arrives. Looking the record up by name at that time also avoids
    // keeping a reference that a reset would invalidate.
    net()->postRequst<Req, Resp>(command, request, [cache, command, plane, done, apply](const Resp& reply) {
        apply(cache->getPlane(plane), reply);
        // The operation's " done" line, as the other caches print theirs.
        const std::vector<const CommandInfo*> rows = CommandTable::find(command);
        // The command table may have no row for the command; the log line is then left out, but
        // the completion still runs.
        if (!rows.empty()) engine::logDebug("%s done", rows[0]->sender);
        runDone(done);
    });
}

// Shared by the two requests answered with a level and experience. The reply holds the resulting
// values, so they replace the old ones and are not added to them.
void applyLevelAndExp(PlaneVarData& record, const userdata::PlaneExpResponse& reply)
{
    record.level = reply.level();
    record.exp = reply.exp();
}

} // namespace

// Only the plane's level and experience are written from the reply; the count of the item used is
// not changed here.
void PlanesVarData::upExpByItem(const std::string& plane, const std::string& item, Done done)
{
    userdata::UpgradePlaneExpRequest request;
    request.set_planeid(plane);
    request.set_propid(item);
    sendForPlane<userdata::UpgradePlaneExpRequest, userdata::PlaneExpResponse>(this, 20001, request, plane, done,
                                                                               applyLevelAndExp);
}

void PlanesVarData::upStars(const std::string& plane, Done done)
{
    sendForPlane<userdata::PlaneCommonRequest, userdata::PlaneStarResponse>(
        this, 20002, commonRequest(plane), plane, done,
        [](PlaneVarData& record, const userdata::PlaneStarResponse& reply) { record.star = reply.starlevel(); });
}

void PlanesVarData::upBreaks(const std::string& plane, Done done)
{
    sendForPlane<userdata::PlaneCommonRequest, userdata::PlaneBreakResponse>(
        this, 20003, commonRequest(plane), plane, done,
        [](PlaneVarData& record, const userdata::PlaneBreakResponse& reply) { record.break_ = reply.break_(); });
}

void PlanesVarData::refine(const std::string& plane, int times, Done done)
{
    userdata::PlaneRefineRequest request;
    request.set_planeid(plane);
    request.set_times(times);
    // All three refine values are replaced by those of the reply, whatever number of times was
    // requested.
    sendForPlane<userdata::PlaneRefineRequest, userdata::PlaneRefineResponse>(
        this, 20004, request, plane, done, [](PlaneVarData& record, const userdata::PlaneRefineResponse& reply) {
            record.refineAttack = reply.refineattack();
            record.refineBlood = reply.refineblood();
            record.refineDefense = reply.refinedefense();
        });
}

void PlanesVarData::reloadExploreStatus(const std::string& plane, Done done)
{
    sendForPlane<userdata::PlaneCommonRequest, userdata::PlaneExploreResponse>(
        this, 20005, commonRequest(plane), plane, done,
        [](PlaneVarData& record, const userdata::PlaneExploreResponse& reply) {
            record.exploreTimes = reply.times();
            record.cdEndTime = reply.cdendtime();
        });
}

void PlanesVarData::upEquipGrade(const std::string& plane, int index, Done done)
{
    sendForPlane<userdata::UpgradePlaneEquipRequest, userdata::PlaneEquipResponse>(
        this, 20006, equipRequest(plane, index), plane, done,
        [plane, index](PlaneVarData& record, const userdata::PlaneEquipResponse& reply) {
            // The slot is found by the index that was sent, and only when the reply arrives,
            // because an update in between may have resized the list and destroyed the slot.
            if (auto* slot = slotOrSkip(record.equip(index), "equipment", plane, index)) slot->level = reply.level();
        });
}

void PlanesVarData::breakEquip(const std::string& plane, int index, Done done)
{
    sendForPlane<userdata::UpgradePlaneEquipRequest, userdata::PlaneEquipResponse>(
        this, 20007, equipRequest(plane, index), plane, done,
        [plane, index](PlaneVarData& record, const userdata::PlaneEquipResponse& reply) {
            // Uses the same request and reply types as upEquipGrade(), but takes the equipment's
            // id from the reply and leaves the stored level as it is.
            if (auto* slot = slotOrSkip(record.equip(index), "equipment", plane, index)) slot->name = reply.equipid();
        });
}

void PlanesVarData::upAllEquipGrade(const std::string& plane, Done done)
{
    sendForPlane<userdata::PlaneCommonRequest, userdata::PlaneAllEquipResponse>(
        this, 20008, commonRequest(plane), plane, done,
        [plane](PlaneVarData& record, const userdata::PlaneAllEquipResponse& reply) {
            // Each entry carries its own slot index. Slots not listed keep their level, and an
            // entry outside the list is skipped without stopping the rest.
            for (const auto& entry : reply.itemequipinfo()) {
                if (auto* slot = slotOrSkip(record.equip(entry.index()), "equipment", plane, entry.index()))
                    slot->level = entry.level();
            }
        });
}

void PlanesVarData::upSkillGrade(const std::string& plane, int index, Done done)
{
    userdata::UpgradePlaneSkillRequest request;
    request.set_planeid(plane);
    request.set_index(index);
    sendForPlane<userdata::UpgradePlaneSkillRequest, userdata::PlaneSkillResponse>(
        this, 20009, request, plane, done,
        [plane, index](PlaneVarData& record, const userdata::PlaneSkillResponse& reply) {
            if (auto* slot = slotOrSkip(record.skill(index), "skill", plane, index)) slot->level = reply.level();
            // Skill points and their cool-down belong to the player, not to a plane, so they are
            // written even when the skill slot was skipped.
            PlayerVarData* player = PlayerVarData::getInstance();
            player->skillPoints = reply.skillpoints();
            player->skillCdTime = reply.cdendtime();
        });
}

// The reply is a complete plane record, so it takes the path of the full load and not
// sendForPlane(). The record written is the one named in the reply, not the one named by the
// argument.
void PlanesVarData::compound(const std::string& plane, Done done)
{
    net()->postRequst<userdata::PlaneCommonRequest, userdata::PlaneInfo>(
        20010, commonRequest(plane), [this, done](const userdata::PlaneInfo& reply) {
            updatePlaneData(&reply);
            runDone(done);
        });
}

void PlanesVarData::upGrade(const std::string& plane, int levelType, Done done)
{
    userdata::UpgradePlaneRequest request;
    request.set_planeid(plane);
    request.set_leveltype(levelType);
    sendForPlane<userdata::UpgradePlaneRequest, userdata::PlaneExpResponse>(this, 20011, request, plane, done,
                                                                            applyLevelAndExp);
}

void PlanesVarData::equipWingman(const std::string& plane, const std::string& wingman, int slot)
{
    // At most one slot of one plane gives the wingman up: the first found.
    for (auto& entry : planes) {
        // The old holder is emptied before the new slot is filled. Moving a wingman from slot 0 to
        // slot 1 of the same plane therefore leaves it in slot 1 alone; in the reverse order, the
        // search could empty the slot just filled.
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
    // With any other slot number the wingman is stored nowhere, though its old slot is already
    // empty and the plane's record is created if missing.
    if (slot == 0 || slot == 1)
        getPlane(plane).wingmans[slot] = wingman;
    else
        getPlane(plane);
}

void PlanesVarData::unEquipWingman(const std::string& plane, const std::string& wingman, int slot)
{
    if (slot != 0 && slot != 1) return;
    VarData<std::string>& held = getPlane(plane).wingmans[slot];
    // The comparison protects a slot that has since been given to another wingman: removing "a"
    // from a slot that now holds "b" changes nothing.
    if (held.value == wingman) held = std::string();
}
