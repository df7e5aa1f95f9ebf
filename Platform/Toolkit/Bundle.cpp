/*
 * Locates the program's resource folder and looks up strings in the locale folder below it. The
 * main bundle is made on first use from the executable's folder, unless setMainPath() has already
 * set one.
 */
#include "Platform/Toolkit/Bundle.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace toolkit {

namespace {
std::unique_ptr<Bundle>& mainBundle()
{
    static std::unique_ptr<Bundle> bundle;
    return bundle;
}

std::string executableFolder()
{
    std::error_code error;
    // On Linux this link names the running executable. If it cannot be read, the working directory
    // is used instead.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::filesystem::current_path(error).string();
    return executable.parent_path().string();
}

std::string withoutTrailingSeparator(std::string path)
{
    // "/opt/app//" becomes "/opt/app", while a lone "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}
} // namespace

// The locale folder is built from m_path, so m_path must stay declared before m_localization.
Bundle::Bundle(std::string path)
    : m_path(withoutTrailingSeparator(std::move(path))),
      // gettext needs an absolute folder.
      m_localization(std::filesystem::absolute(m_path + "/locale").lexically_normal().string())
{
}

Bundle& Bundle::main()
{
    if (!mainBundle())
        mainBundle() = std::make_unique<Bundle>(executableFolder());
    return *mainBundle();
}

void Bundle::setMainPath(std::string path)
{
    // Destroys the earlier main bundle, so references obtained from main() before this call must
    // not be used afterwards.
    mainBundle() = std::make_unique<Bundle>(std::move(path));
}

std::string Bundle::localizedString(std::string_view key, std::string_view fallback, std::string_view table) const
{
    return m_localization.lookUp(key, fallback, table);
}

std::string Bundle::language() const
{
    std::string tag = m_localization.language("Localizable");
    return tag.empty() ? "en" : tag;
}

} // namespace toolkit
