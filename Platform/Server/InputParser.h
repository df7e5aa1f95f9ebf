#pragma once
// Decodes the browser's input messages (JSON objects with a "type") into
// InputEvents. Anything malformed is refused with a reason, which closes
// that browser's connection; nothing of it reaches the toolkit.

#include "Platform/Base/Result.h"
#include "Platform/Server/InputEvent.h"

#include <string_view>

namespace server {

// The event, or an error whose text is the reason the connection closes with.
base::Result<InputEvent> parseInput(std::string_view message);

}  // namespace server
