/*
 * Points the operations API at a given server and presets the Java side's login type.
 */
#include "host/OpsChain.h"

#include "System/Operation/TVXOp_OnlineApi.h"
#include "host/InputScript.h"
#include "platform/jni/JavaSide.h"

namespace host {

bool setOpsServer(const std::string& text)
{
    // The last colon splits off the port: "localhost:8080" gives localhost and 8080.
    const std::size_t colon = text.rfind(':');
    long port = 0;
    if (colon == std::string::npos || colon == 0 || !parseInt(text.substr(colon + 1), port) || port <= 0 ||
        port > 65535) {
        return false;
    }
    const std::string host = text.substr(0, colon);
    // These characters would give the address a path, query, fragment or user part.
    if (host.find_first_of("/?#@ ") != std::string::npos) return false;
    TVXOp_OnlineApi::setServer("http://" + host, static_cast<int>(port));
    return true;
}

void prepareOpsChain()
{
    javaside::setAnswer("com/tvx/operation/OpSDK", "getSupport3RD", javaside::Value::ofString("guest"));
}

} // namespace host
