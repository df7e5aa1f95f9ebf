// Whole-file reads for the small text files of /proc, through descriptors
// the caller may keep.
#pragma once

#include <filesystem>
#include <string>

#include "Platform/Base/FileDescriptor.h"
#include "Platform/Base/Result.h"

namespace kernel {

using base::FileDescriptor;

base::Result<FileDescriptor> openForReading(const std::filesystem::path& path);

// Reads from offset 0 to the end, stopping at the first short read (a /proc
// file gives all its text in one read that has room for it).
base::Result<std::string> readAll(const FileDescriptor& file, std::string_view context);

base::Result<std::string> readTextFile(const std::filesystem::path& path);

}  // namespace kernel
