#include "Platform/Toolkit/Localization.h"

#include "Platform/Toolkit/ResourceFile.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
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
constexpr std::uint32_t kCatalogueMagic = 0x950412de;
constexpr std::uint32_t kSwappedCatalogueMagic = 0xde120495;

std::uint32_t word(std::string_view bytes, std::size_t at, bool swapped)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return swapped ? __builtin_bswap32(value) : value;
}

// A table of `count` (length, offset) pairs at `at`, each string followed by
// its NUL, all inside the file.
bool stringTableInside(std::string_view bytes, std::uint64_t count, std::uint64_t at, bool swapped)
{
    if (at % 4 != 0 || at + count * 8 > bytes.size())
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t length = word(bytes, at + i * 8, swapped);
        const std::uint64_t offset = word(bytes, at + i * 8 + 4, swapped);
        if (offset + length + 1 > bytes.size() || bytes[offset + length] != '\0')
            return false;
    }
    return true;
}
} // namespace

bool isSoundCatalogue(std::string_view bytes)
{
    constexpr std::size_t kHeaderBytes = 28;
    if (bytes.size() < kHeaderBytes)
        return false;
    const std::uint32_t magic = word(bytes, 0, false);
    if (magic != kCatalogueMagic && magic != kSwappedCatalogueMagic)
        return false;
    const bool swapped = magic == kSwappedCatalogueMagic;
    // Major revisions 0 and 1 share this layout.
    if ((word(bytes, 4, swapped) >> 16) > 1)
        return false;
    const std::uint64_t count = word(bytes, 8, swapped);
    const std::uint64_t hashSize = word(bytes, 20, swapped);
    const std::uint64_t hashAt = word(bytes, 24, swapped);
    return stringTableInside(bytes, count, word(bytes, 12, swapped), swapped) &&
           stringTableInside(bytes, count, word(bytes, 16, swapped), swapped) &&
           (hashSize == 0 || hashAt + hashSize * 4 <= bytes.size());
}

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

bool Localization::tableUsable(const std::string& table) const
{
    if (const auto known = m_usableTables.find(table); known != m_usableTables.end())
        return known->second;
    bool usable = true;
    std::error_code error;
    for (const auto& language : std::filesystem::directory_iterator(m_localeDirectory, error)) {
        const std::string file = (language.path() / "LC_MESSAGES" / (table + ".mo")).string();
        std::error_code missing;
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, missing)))
            continue;
        const auto bytes = readResourceFile(file, kCatalogueFileLimit);
        if (bytes && !isSoundCatalogue(*bytes))
            std::cerr << "resource file " << file << " refused: not a sound message catalogue\n";
        usable = usable && bytes && isSoundCatalogue(*bytes);
    }
    m_usableTables.emplace(table, usable);
    return usable;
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
    if (!tableUsable(domain))
        return std::string(missing);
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
    // Checked before gettext is asked anything: the C library loads a
    // catalogue on the first question, header included, and trusts it.
    if (!tableUsable(domain))
        return {};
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
