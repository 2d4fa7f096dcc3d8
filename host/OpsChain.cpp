#include "host/OpsChain.h"

#include <cstdio>

#include "Base/Element/BaseElement.h"
#include "System/Battle/World.h"
#include "System/Operation/CDevInfo.h"
#include "System/Operation/TVXOp_OnlineApi.h"
#include "System/Operation/TVXOp_SDK.h"
#include "host/InputScript.h"
#include "platform/jni/JavaSide.h"

namespace host {

bool setOpsServer(const std::string& text)
{
    const std::size_t colon = text.rfind(':');
    long port = 0;
    if (colon == std::string::npos || colon == 0 || !parseInt(text.substr(colon + 1), port) || port <= 0 ||
        port > 65535) {
        return false;
    }
    const std::string host = text.substr(0, colon);
    if (host.find_first_of("/?#@ ") != std::string::npos) return false;
    TVXOp_OnlineApi::setServer("http://" + host, static_cast<int>(port));
    return true;
}

void OpsChain::step(unsigned long frame)
{
    if (m_started || !BaseElement::isTopScene("scenes/startScene") || !World::getFromRunningScene()) return;
    m_started = true;
    // The desktop has no outside account provider: guest login only.
    javaside::setAnswer("com/tvx/operation/OpSDK", "getSupport3RD", javaside::Value::ofString("guest"));
    std::printf("operations: chain started at frame %lu\n", frame);
    std::fflush(stdout);
    TVXOp_SDK::init(CDevInfo::getAppId(), CDevInfo::getChannel(),
                    [](const std::string& ip, int port, const std::string& uid, const std::string& nickname,
                       const std::string&, int) {
                        std::printf("operations: game server %s:%d, uid %s, nickname %s\n", ip.c_str(), port,
                                    uid.c_str(), nickname.c_str());
                        std::fflush(stdout);
                    });
}

} // namespace host
