#pragma once
// The engine's debug log. Lines go to stderr unless a sink is installed;
// tests install one to read what was logged.

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, const std::string&)>;

// Replaces the sink; an empty sink restores stderr. Returns the previous one.
LogSink setLogSink(LogSink sink);

void logMessage(LogLevel level, const std::string& text);
void logDebug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine
