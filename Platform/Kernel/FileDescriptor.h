// An owned file descriptor, and whole-file reads for the small text files
// of /proc.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "Platform/Base/Result.h"

namespace kernel {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    bool valid() const { return m_fd >= 0; }
    int get() const { return m_fd; }

private:
    int m_fd = -1;
};

base::Result<FileDescriptor> openForReading(const std::filesystem::path& path);

// Reads from offset 0 to the end, stopping at the first short read (a /proc
// file gives all its text in one read that has room for it).
base::Result<std::string> readAll(const FileDescriptor& file, std::string_view context);

base::Result<std::string> readTextFile(const std::filesystem::path& path);

}  // namespace kernel
