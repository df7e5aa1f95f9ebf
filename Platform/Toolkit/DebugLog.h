// Messages for whoever is looking into the toolkit's behaviour (refused
// input, mostly): written to standard error only while debug logging is on,
// which it is when VELMARK_TOOLKIT_DEBUG is set to anything but "" or "0".
#pragma once

namespace toolkit {

void setDebugLogging(bool on);

// printf-style; prefixed with "toolkit: " and ended with a new line.
[[gnu::format(printf, 1, 2)]] void debugLog(const char* format, ...);

} // namespace toolkit
