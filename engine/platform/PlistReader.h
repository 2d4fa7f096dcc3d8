#pragma once
// Reader for XML property lists (the subset our content uses).
//
// Accepted: an optional <?xml ...?> line, <!DOCTYPE ...> and comments, one
// <plist> root holding one value. Values: <dict> of <key>/value pairs,
// <array>, <string>, <integer>, <real>, <true/>, <false/>, and <date> and
// <data> kept as their text. Entities &lt; &gt; &amp; &quot; &apos; are decoded.
// Anything else is a parse error: the reader answers false with a message
// and leaves the output untouched.

#include "engine/platform/DataValue.h"

#include <string>

namespace engine {

class PlistReader {
public:
    // Parses a whole document; on failure `error` says what and where (byte offset).
    static bool parse(const std::string& text, DataValue& out, std::string* error = nullptr);
    // Reads a file through FileUtils; errors are logged with the file's name.
    static bool readFile(const std::string& filename, DataValue& out);
};

} // namespace engine
