#pragma once
// Device and application information from the Java side
// ("com/tvx/vireth2/DevInfo"). First version: the distribution channel.

#include <string>

class CDevInfo {
public:
    // The static Java method "getChannel"; "" when it cannot be found.
    static std::string getChannel();
};
