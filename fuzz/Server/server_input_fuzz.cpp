// Feeds arbitrary bytes to the input message decoder: it must refuse or
// decode, never crash, and a decoded event must be of a known type.

#include "Platform/Server/InputParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto result = server::parseInput(std::string_view(reinterpret_cast<const char*>(data), size));
    if (result) {
        if (static_cast<int>(result->type) < 0 || result->type > server::InputType::Orientation)
            std::abort();
    }
    return 0;
}
