#pragma once
// JSON text to a DataValue tree (RapidJSON underneath). Integers that fit 32
// bits stay integers; other numbers become reals.

#include "engine/platform/DataValue.h"

#include <string>

namespace engine {

class JsonData {
public:
    static bool parse(const std::string& text, DataValue& out, std::string* error = nullptr);
    // Reads a file through FileUtils; a missing or malformed file logs an error naming it.
    static bool readFile(const std::string& filename, DataValue& out, const char* what = "json");
};

} // namespace engine
