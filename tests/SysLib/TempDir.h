// A fresh directory for one test, removed with everything in it afterwards.
#ifndef TESTS_SYSLIB_TEMPDIR_H
#define TESTS_SYSLIB_TEMPDIR_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "SysLib/util/StringData.h"

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmark-syslib-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The full path of name inside the directory.
    StringData path(const std::string& name) const { return (m_path + "/" + name).c_str(); }
    // Writes bytes to name and returns its full path.
    StringData write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path(name).getData(), std::ios::binary) << bytes;
        return path(name);
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(path(name).getData(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
};

#endif
