#include "Platform/Toolkit/FontFamily.h"

#include <mutex>
#include <unordered_set>

namespace toolkit {

namespace {

// Names are never forgotten: the families come from the program and its
// skins, a handful in all. The set's elements stay where they are as it grows.
const std::string& storedName(std::string_view name)
{
    static std::mutex mutex;
    static std::unordered_set<std::string> names;
    const std::lock_guard lock(mutex);
    return *names.emplace(name).first;
}

} // namespace

FontFamily::FontFamily() : m_name(&storedName("System")) {}

FontFamily::FontFamily(std::string_view name) : m_name(&storedName(name)) {}

} // namespace toolkit
