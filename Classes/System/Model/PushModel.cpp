/*
 * Schedules and cancels local notices by name through a replaceable pair of callbacks. The static
 * methods work on the one instance, whose backend starts as the SDK calls; setPush() adds the
 * title and message from the push table before it hands a notice over.
 */
#include "System/Model/PushModel.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/SideTables.h"
#include "System/Operation/TVXOp_SDK.h"
#include "Base/App/Util.h"

PushModel::PushModel() : m_backend(defaultBackend()) {}

namespace {

// The first row of that name in the push table of the static data.
bool findPushRow(const std::string& name, std::string& title, std::string& message)
{
    // The output strings are written only on a match.
    for (const PushData& row : GameData::getInstance()->getPushTable()) {
        if (row.name != name) continue;
        title = row.title;
        message = row.message;
        return true;
    }
    return false;
}

} // namespace

PushModel::Backend PushModel::defaultBackend()
{
    Backend backend;
    backend.showPush = [](const std::string& name, const std::string& title, const std::string& message, int time) {
        TVXOp_SDK::showPush(name, title, message, time);
    };
    backend.cancelPush = [](const std::string& name) { TVXOp_SDK::cancelPush(name); };
    return backend;
}

void PushModel::startPush_1Day()
{
    // 86400 is 24 x 3600 seconds; the time passed on is absolute, not a delay.
    setPush("hour24_push", Util::getCurrTime() + 86400);
}

void PushModel::startPush_7Day()
{
    setPush("day7_push", Util::getCurrTime() + 604800);
}

PushModel* PushModel::getInstance()
{
    static PushModel instance;
    return &instance;
}

void PushModel::setBackend(Backend backend)
{
    // Replaces both callbacks together; one left empty turns its operation off.
    getInstance()->m_backend = std::move(backend);
}

void PushModel::setPush(const std::string& name, int time)
{
    const Backend& backend = getInstance()->m_backend;
    // Cancelling needs only the name, so the table is not searched.
    if (time == -1) {
        if (backend.cancelPush) {
            backend.cancelPush(name);
        }
        return;
    }
    std::string title;
    std::string message;
    if (findPushRow(name, title, message) && backend.showPush) {
        backend.showPush(name, title, message, time);
    }
}
