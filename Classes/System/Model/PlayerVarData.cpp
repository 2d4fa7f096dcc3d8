/*
 * Sends the player's login, stamina, skill-point and tutorial requests and writes the replies into
 * the cached fields, which view models such as PlayerModel listen to. Requests are asynchronous: a
 * method returns before its reply arrives, and the reply handlers here run the caller's callback
 * after the fields are written, so it can read the new figures. Login does not finish at its own
 * reply but goes on to load the tutorial list, and only then runs the callback.
 */
#include "System/Model/PlayerVarData.h"

#include <algorithm>

#include "Base/App/Util.h"
#include "Base/App/Network/NetworkManager.h"
#include "System/Network/protobuf/LoginMessage.pb.h"
#include "System/Network/protobuf/RoleMessage.pb.h"
#include "System/Operation/CDevInfo.h"
#include "engine/platform/Log.h"

namespace {

// Callers may pass no callback, as PlayerModel does with nullptr; calling an empty std::function
// would throw.
void runDone(const VarDataBase::Done& done)
{
    if (done) done();
}

} // namespace

PlayerVarData* PlayerVarData::getInstance()
{
    // Kept for the process: view models hold listeners on its values.
    static PlayerVarData* instance = new PlayerVarData();
    return instance;
}

void PlayerVarData::reset()
{
    roleLevel.reset();
    currentExp.reset();
    nickName.reset();
    headerIcon.reset();
    vipLevel.reset();
    titleId.reset();
    powerCdTime.reset();
    powerBoughtTimes.reset();
    powerBuytimes.reset();
    buyPowerDiamond.reset();
    skillPoints.reset();
    skillBoughtTimes.reset();
    skillBuyTimes.reset();
    skillCdTime.reset();
    buySkillDiamond.reset();
    sumDiamond.reset();
    sumAmount.reset();
    // A plain vector rather than a VarData, so it has no listeners and is simply emptied.
    unfinishedGuides.clear();
}

void PlayerVarData::reload(Done done)
{
    engine::logDebug("PlayerVarData::reload");
    userdata::LoginRequest request;
    request.set_channel(CDevInfo::getChannel());
    request.set_deviceid(CDevInfo::getDeviceId());
    request.set_appvername(CDevInfo::getAppVerName());
    request.set_appvercode(CDevInfo::getAppVerCode());
    request.set_os(CDevInfo::getOS());
    // Sends the nickname cached so far; the reply then overwrites it with the server's.
    request.set_nickname(nickName.value);
    NetworkManager::getInstance()->postRequst<userdata::LoginRequest, userdata::LoginResponse>(
        10000, request, [this, done](const userdata::LoginResponse& reply) {
            engine::logDebug("PlayerVarData::reload done");
            nickName = reply.nickname();
            roleLevel = reply.rolelevel();
            currentExp = reply.currentexp();
            skillPoints = reply.skillpoints();
            headerIcon = reply.headericon();
            vipLevel = reply.viplevel();
            titleId = reply.titleid();
            powerCdTime = reply.powercdtime();
            powerBoughtTimes = reply.powerboughttimes();
            powerBuytimes = reply.powerbuytimes();
            buyPowerDiamond = reply.buypowerdiamond();
            skillBoughtTimes = reply.skillboughttimes();
            skillBuyTimes = reply.skillbuytimes();
            skillCdTime = reply.skillcdtime();
            buySkillDiamond = reply.buyskilldiamond();
            // Both totals are optional in the reply. A missing one is set to 0 so that no figure
            // from an earlier login remains.
            sumDiamond = reply.has_sumdiamond() ? reply.sumdiamond() : 0;
            sumAmount = reply.has_sumamount() ? reply.sumamount() : 0;
            // The game clock follows the server's from now on.
            Util::setTimeOffset(0);
            // The offset has to be 0 while the difference is taken, or the old one would be
            // counted in. With the device at 1000 and the server at 1060 the offset is 60; on a
            // second login with 60 still applied, the difference would come out as 0 and the
            // correction would be lost.
            Util::setTimeOffset(reply.servertime() - Util::getCurrTime());
            // The callback is handed on instead of being run here, so whoever waits for the login
            // also finds the tutorial list loaded.
            reloadUnfinishedGuides(done);
        });
}

void PlayerVarData::reloadUnfinishedGuides(Done done)
{
    // The list stays empty from here until the reply fills it.
    unfinishedGuides.clear();
    NetworkManager::getInstance()->postRequst<userdata::NewBieGuideResponse>(
        10019, [this, done](const userdata::NewBieGuideResponse& reply) {
            for (int paragraph : reply.paragraphs()) unfinishedGuides.push_back(paragraph);
            runDone(done);
        });
}

namespace {

// Shared by the refresh and the purchase, whose replies have the same type. It sets the purchase
// counts and the cool-down end; the stamina amount itself is an item count in ItemsVarData.
void applyPower(PlayerVarData& data, const userdata::UpdatePowerResponse& reply)
{
    data.powerBoughtTimes = reply.boughttimes();
    data.powerBuytimes = reply.buytimes();
    data.powerCdTime = reply.cdendtime();
}

// The skill-point counterpart of applyPower(). Here the amount is part of the reply, because skill
// points are a field of this cache.
void applySkillPoints(PlayerVarData& data, const userdata::UpdateSkillPointsResponse& reply)
{
    data.skillPoints = reply.skillpoints();
    data.skillBoughtTimes = reply.boughttimes();
    data.skillBuyTimes = reply.buytimes();
    data.skillCdTime = reply.cdendtime();
}

} // namespace

void PlayerVarData::updateTiliPoints(Done done)
{
    NetworkManager::getInstance()->postRequst<userdata::UpdatePowerResponse>(
        10004, [this, done](const userdata::UpdatePowerResponse& reply) {
            applyPower(*this, reply);
            runDone(done);
        });
}

void PlayerVarData::buyTiliPoints(Done done)
{
    NetworkManager::getInstance()->postRequst<userdata::UpdatePowerResponse>(
        10005, [this, done](const userdata::UpdatePowerResponse& reply) {
            applyPower(*this, reply);
            // The refresh in updateTiliPoints() leaves the price alone; only this reply and the
            // login set it. It is written before the callback runs, so the caller sees the new
            // price.
            buyPowerDiamond = reply.buypowerdiamond();
            runDone(done);
        });
}

void PlayerVarData::updateSkillPoints(Done done)
{
    NetworkManager::getInstance()->postRequst<userdata::UpdateSkillPointsResponse>(
        10006, [this, done](const userdata::UpdateSkillPointsResponse& reply) {
            applySkillPoints(*this, reply);
            runDone(done);
        });
}

void PlayerVarData::buySkillPoints(Done done)
{
    NetworkManager::getInstance()->postRequst<userdata::UpdateSkillPointsResponse>(
        10007, [this, done](const userdata::UpdateSkillPointsResponse& reply) {
            applySkillPoints(*this, reply);
            buySkillDiamond = reply.buyskilldiamond();
            runDone(done);
        });
}

void PlayerVarData::finishGuideParagraph(int paragraph, Done done)
{
    auto it = std::find(unfinishedGuides.begin(), unfinishedGuides.end(), paragraph);
    // The paragraph leaves the local list at once, without waiting for the server. Erasing at
    // end() is undefined, hence the test; a paragraph not in the list is still reported.
    if (it != unfinishedGuides.end()) unfinishedGuides.erase(it);
    userdata::UpdateNewBieGuideRequest request;
    request.set_paragraph(paragraph);
    NetworkManager::getInstance()->postRequst(10020, request, done);
}

void PlayerVarData::finishGuideStep(const std::string& guideid, Done done)
{
    // Only reports the step; no cached field changes.
    userdata::NewBieGuideRewardRequest request;
    request.set_guideid(guideid);
    NetworkManager::getInstance()->postRequst(10025, request, done);
}
