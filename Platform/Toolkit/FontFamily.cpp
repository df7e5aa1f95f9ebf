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
    // Looked up before inserting, since an insertion builds its element
    // first; a name as short as most fits in the key without allocating.
    std::string key(name);
    auto found = names.find(key);
    if (found == names.end())
        found = names.insert(std::move(key)).first;
    return *found;
}

// Every label starts in the system font, which needs no look-up each time.
const std::string& systemName()
{
    static const std::string& system = storedName("System");
    return system;
}

} // namespace

FontFamily::FontFamily() : m_name(&systemName()) {}

FontFamily::FontFamily(std::string_view name) : m_name(&storedName(name)) {}

} // namespace toolkit
