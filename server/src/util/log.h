#pragma once

#include <functional>
#include <string>

namespace obr::util {

// One line per call on stderr, safe from several threads.
void logLine(const std::string& line);
void logError(const std::string& line);
void setQuiet(bool quiet);
// Sends lines to the given function instead of stderr (tests read the log this way).
void setLogSink(std::function<void(const std::string&)> sink);

} // namespace obr::util
