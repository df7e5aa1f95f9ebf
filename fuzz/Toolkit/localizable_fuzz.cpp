// Looks odd keys up in a compiled "Localizable" table: every answer must be
// the table's text for exactly that key, or the fallback (the key itself
// when none is given). The table is read a second time, directly from the
// catalogue file, as the reference.

#include "Platform/Toolkit/Localization.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

constexpr const char* kLanguage = "zh_CN";

void require(bool holds)
{
    if (!holds)
        std::abort();
}

std::uint32_t word(const std::string& bytes, std::size_t at)
{
    require(at + 4 <= bytes.size());
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

std::string stringAt(const std::string& bytes, std::uint32_t table, std::uint32_t index)
{
    const std::uint32_t length = word(bytes, table + 8 * index);
    const std::uint32_t offset = word(bytes, table + 8 * index + 4);
    require(std::size_t{offset} + length <= bytes.size());
    return bytes.substr(offset, length);
}

// Key to text, read from a GNU .mo file of this machine's byte order.
std::map<std::string, std::string> readCatalogue(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    require(word(bytes, 0) == 0x950412de);
    const std::uint32_t count = word(bytes, 8);
    std::map<std::string, std::string> texts;
    for (std::uint32_t index = 0; index < count; ++index)
        texts[stringAt(bytes, word(bytes, 12), index)] = stringAt(bytes, word(bytes, 16), index);
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("LANGUAGE", kLanguage, 1);
    setenv("LANG", "C.UTF-8", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const toolkit::Localization strings(VELMARK_FUZZ_LOCALE_DIR);
    static const auto reference =
        readCatalogue(std::string(VELMARK_FUZZ_LOCALE_DIR) + "/" + kLanguage + "/LC_MESSAGES/Localizable.mo");

    FuzzedDataProvider input(data, size);
    const std::string fallback = input.ConsumeBool() ? input.ConsumeRandomLengthString(16) : std::string();
    const std::string key = input.ConsumeRemainingBytesAsString();

    const std::string text = strings.lookUp(key, fallback, "Localizable");
    const auto known = key.empty() ? reference.end() : reference.find(key);
    if (known != reference.end())
        require(text == known->second);
    else
        require(text == (fallback.empty() ? key : fallback));
    return 0;
}
