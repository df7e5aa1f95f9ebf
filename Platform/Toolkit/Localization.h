// The translated texts of a bundle: GNU gettext catalogues in
// <bundle>/locale/<language>/LC_MESSAGES/<table>.mo, one domain per table.
// The language comes from the standard locale variables (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG).
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace toolkit {

// Whether `bytes` is a catalogue whose header, tables and strings all lie
// inside it. The C library trusts a catalogue's offsets and counts, so one
// that claims more than it holds makes it read far past the file.
bool isSoundCatalogue(std::string_view bytes);

class Localization {
public:
    explicit Localization(std::string localeDirectory);

    // The text for `key` in `table`; `fallback` (or the key itself when the
    // fallback is empty) when the table has none.
    std::string lookUp(std::string_view key, std::string_view fallback, std::string_view table) const;

    // The language of the catalogue that answers for `table` (its header's
    // "Language", as a BCP 47 tag such as "zh-CN"); empty without one, and
    // for a table with a refused catalogue, which gettext never sees.
    std::string language(std::string_view table) const;

    const std::string& localeDirectory() const { return m_localeDirectory; }

    // Sets up the process's message locale once, so gettext reads the
    // language variables even where the user's locale is not generated.
    static void prepareLocale();

private:
    // Points the table's domain at our folder; gettext's bindings are
    // process-wide, so another bundle may have pointed it elsewhere.
    void bindTable(const std::string& table) const;
    // Whether every language's catalogue of the table is sound (checked
    // once); with one that is not, the table has no texts at all.
    bool tableUsable(const std::string& table) const;

    std::string m_localeDirectory;
    mutable std::map<std::string, bool, std::less<>> m_usableTables;
};

} // namespace toolkit
