// Parses arbitrary bytes as INI text: the parser must never crash, must
// leave exactly what follows the last line break, and the sections it
// found, written out again as clean INI text, must parse to the same
// sections, entries and comments.

#include "SysLib/util/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

std::string bytesOf(const StringData& text)
{
    return std::string(text.getData(), text.length());
}

// Clean INI text for the sections held. An entry line starts with a tab
// and a space: the line cleaning drops the tab and the key's own trimming
// the space, so a key that starts with "[" or "//" stays an entry. A
// comment ends with a tab, which shields its trailing spaces as it did in
// the input.
std::string written(const IniFile& ini)
{
    std::string text;
    for (int index = 0; index < ini.getFieldNum(); ++index) {
        const IniField& field = *ini.getField(static_cast<unsigned>(index));
        for (const StringData& comment : field.m_commentList)
            text += bytesOf(comment) + "\t\n";
        text += "[" + bytesOf(field.m_name) + "]\n";
        for (const IniItem& item : field.m_itemVec)
            text += "\t " + bytesOf(item.m_key) + "=" + bytesOf(item.m_value) + "\n";
    }
    return text;
}

bool sameSections(const IniFile& a, const IniFile& b)
{
    if (a.getFieldNum() != b.getFieldNum())
        return false;
    for (int index = 0; index < a.getFieldNum(); ++index) {
        const IniField& x = *a.getField(static_cast<unsigned>(index));
        const IniField& y = *b.getField(static_cast<unsigned>(index));
        if (bytesOf(x.m_name) != bytesOf(y.m_name) || x.m_itemVec.size() != y.m_itemVec.size() ||
            x.m_commentList.size() != y.m_commentList.size())
            return false;
        for (std::size_t item = 0; item < x.m_itemVec.size(); ++item) {
            if (bytesOf(x.m_itemVec[item].m_key) != bytesOf(y.m_itemVec[item].m_key) ||
                bytesOf(x.m_itemVec[item].m_value) != bytesOf(y.m_itemVec[item].m_value))
                return false;
        }
        for (auto cx = x.m_commentList.begin(), cy = y.m_commentList.begin(); cx != x.m_commentList.end(); ++cx, ++cy) {
            if (bytesOf(*cx) != bytesOf(*cy))
                return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    StringData text(bytes.data(), static_cast<int>(bytes.size()));
    IniFile first;
    first.openIniData(text);
    const std::size_t lastBreak = bytes.rfind('\n');
    require(bytesOf(text) == (lastBreak == std::string::npos ? bytes : bytes.substr(lastBreak + 1)));

    // Entries are looked up as the screens do, by name and by index.
    for (int index = 0; index < first.getFieldNum(); ++index) {
        const IniField& field = *first.getField(static_cast<unsigned>(index));
        for (const IniItem& item : field.m_itemVec) {
            require(first.hasItem(field.m_name, item.m_key) || index > 0);
            (void)first.getItemInt(field.m_name, item.m_key);
            (void)first.getItemStr(static_cast<unsigned>(index), item.m_key);
        }
    }

    StringData again(written(first).c_str());
    IniFile second;
    second.openIniData(again);
    require(again.isEmpty());
    require(sameSections(first, second));
    return 0;
}
