#pragma once
// Reads a resource file of the application bundle whole, safely: anyone who
// can write the bundle could put a FIFO, a device or a huge file where a
// picture or a catalogue should be. Only a regular file no larger than the
// limit is read; it is opened without blocking, so a FIFO cannot hold the
// program. A file refused is said on standard error; a missing one is not
// (each loader has its own fallback for a missing file).

#include <cstddef>
#include <optional>
#include <string>

namespace toolkit {

// Limits by kind, far above any real file of the bundle.
inline constexpr std::size_t kImageFileLimit = 16u << 20;
inline constexpr std::size_t kCatalogueFileLimit = 4u << 20;

std::optional<std::string> readResourceFile(const std::string& path, std::size_t limit);

} // namespace toolkit
