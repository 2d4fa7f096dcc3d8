#pragma once
// Runs the game thread's queue (one task per frame) up to a marker posted
// behind everything queued so far, so the tasks posted before the call have
// run when it returns. A fixed few milliseconds are not enough on a loaded
// machine: the pump may get only one frame in that time.

#include <gtest/gtest.h>

#include <memory>

#include "Base/App/ThreadMgr.h"
#include "support/NetTestSupport.h"

namespace testsupport {

inline ::testing::AssertionResult runQueuedTasks(int timeoutMs = nettest::kDeadlineMs)
{
    auto reached = std::make_shared<bool>(false);
    ThreadMgr::getInstance()->runOnGameThread([reached] { *reached = true; }, -1);
    if (nettest::pumpUntil([&reached] { return *reached; }, timeoutMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the game-thread queue did not reach its marker within " << timeoutMs
                                         << " ms";
}

} // namespace testsupport
