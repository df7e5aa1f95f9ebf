// The application's bundle: the folder the program lies in, holding its
// resources, and the string tables under its locale/ folder.
#pragma once

#include "Platform/Toolkit/Localization.h"

#include <memory>
#include <string>
#include <string_view>

namespace toolkit {

class Bundle {
public:
    explicit Bundle(std::string path);

    // The bundle of the running program: the folder of its executable,
    // unless setMainPath() named another (tests do).
    static Bundle& main();
    static void setMainPath(std::string path);

    // Without a trailing separator.
    const std::string& path() const { return m_path; }
    // `fallback`, or the key when the fallback is empty, when the table lacks the key.
    std::string localizedString(std::string_view key, std::string_view fallback = {},
                                std::string_view table = "Localizable") const;

    // The language the tables speak: "en" when there is no catalogue.
    std::string language() const;

private:
    std::string m_path;
    Localization m_localization;
};

} // namespace toolkit
