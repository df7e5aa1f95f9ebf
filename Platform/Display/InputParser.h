#pragma once
// Decodes the browser's input messages (JSON objects with a "type") into
// InputEvents. Anything malformed is refused with a reason, which closes
// that browser's connection; nothing of it reaches the toolkit.

#include "Platform/Display/InputEvent.h"

#include <string>
#include <string_view>
#include <variant>

namespace display {

struct InputError {
    std::string reason;
};

using InputParse = std::variant<InputEvent, InputError>;

InputParse parseInput(std::string_view message);

}  // namespace display
