#include "Platform/Toolkit/Localization.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <libintl.h>
#include <algorithm>

namespace toolkit {

namespace {
const char* firstSet(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (const char* value = std::getenv(name); value && *value)
            return value;
    return nullptr;
}
} // namespace

Localization::Localization(std::string localeDirectory) : m_localeDirectory(std::move(localeDirectory))
{
    prepareLocale();
}

void Localization::prepareLocale()
{
    static const bool prepared = [] {
        if (std::setlocale(LC_MESSAGES, "") && std::strcmp(std::setlocale(LC_MESSAGES, nullptr), "C") != 0)
            return true;
        // gettext ignores every language in the "C" locale, and a user's
        // locale is often not generated: use C.UTF-8 and take the language
        // from the variables ourselves.
        std::setlocale(LC_MESSAGES, "C.UTF-8");
        if (!std::getenv("LANGUAGE") || !*std::getenv("LANGUAGE"))
            if (const char* language = firstSet({"LC_ALL", "LC_MESSAGES", "LANG"}))
                setenv("LANGUAGE", language, 0);
        return true;
    }();
    (void)prepared;
}

void Localization::bindTable(const std::string& table) const
{
    const char* bound = bindtextdomain(table.c_str(), nullptr);
    if (bound && m_localeDirectory == bound)
        return;
    bindtextdomain(table.c_str(), m_localeDirectory.c_str());
    bind_textdomain_codeset(table.c_str(), "UTF-8");
}

std::string Localization::lookUp(std::string_view key, std::string_view fallback, std::string_view table) const
{
    const std::string_view missing = fallback.empty() ? key : fallback;
    // gettext answers the empty key with the catalogue's header, and reads
    // a key only up to its first NUL: a key holding one would be answered
    // with the text of another key (or the header), so it has none.
    if (key.empty() || key.find('\0') != std::string_view::npos)
        return std::string(missing);
    const std::string domain(table);
    bindTable(domain);
    const std::string msgid(key);
    const char* translated = dgettext(domain.c_str(), msgid.c_str());
    // gettext returns its argument itself when it has no translation.
    if (translated == msgid.c_str())
        return std::string(missing);
    return translated;
}

std::string Localization::language(std::string_view table) const
{
    const std::string domain(table);
    bindTable(domain);
    // gettext answers the empty key with the header of the catalogue it uses.
    const std::string header = dgettext(domain.c_str(), "");
    constexpr std::string_view field = "Language: ";
    const std::size_t start = header.find(field);
    if (start == std::string::npos)
        return {};
    std::string tag = header.substr(start + field.size(), header.find('\n', start) - start - field.size());
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

} // namespace toolkit
