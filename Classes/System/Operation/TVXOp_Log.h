#pragma once
// The operations SDK's log. Every call writes nothing: the SDK keeps its
// call sites, and the game's own log stays free of them.

#include <string>

class TVXOp_Log {
public:
    static void d(const std::string& /*tag*/, const std::string& /*text*/) {}
    static void e(const std::string& /*tag*/, const std::string& /*text*/) {}
    static void i(const std::string& /*tag*/, const std::string& /*text*/) {}
};
