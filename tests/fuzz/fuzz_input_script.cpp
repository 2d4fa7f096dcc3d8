// The desktop host's input script.

#include "FuzzSupport.h"

#include "host/InputScript.h"

#include <sstream>

// Parses the bytes as a script stream and drops events and error, so rejected input passes too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(fuzz::text(data, size));
    std::vector<host::InputEvent> events;
    std::string error;
    host::parseInputScript(in, "fuzz.txt", events, &error);
    return 0;
}
