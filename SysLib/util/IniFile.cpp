#include "SysLib/util/IniFile.h"

#include "SysLib/util/cpLog.h"

#include <cstddef>

namespace {

// Trims spaces at both ends, then removes every tab: the cleaning applied
// to names, keys and values.
StringData cleaned(StringData text)
{
    text.removeSpaces();
    text.removeTab();
    return text;
}

}  // namespace

const IniItem* IniField::findItem(const StringData& key) const
{
    for (const IniItem& item : m_itemVec) {
        if (isEqualNoCase(item.m_key, key))
            return &item;
    }
    return nullptr;
}

IniFile::IniFile() = default;

IniFile::IniFile(const StringData& path, bool create, bool createIfMissing)
{
    openIniFile(path, create, createIfMissing);
}

IniFile::~IniFile()
{
    close();
}

int IniFile::createFile(const StringData& path)
{
    if (!m_file.setFile(path, VF_WRITE)) {
        cpLog(3, "Create ini file err");
        return 0;
    }
    return 1;
}

int IniFile::openIniFile(const StringData& path, bool create, bool createIfMissing)
{
    m_fieldVec.clear();
    m_file.closeFile();
    if (create) {
        if (!createFile(path))
            return 0;
    } else if (VFile::isFileExist(path)) {
        if (!m_file.setFile(path, VF_READ)) {
            cpLog(3, "Open ini file err");
            return 0;
        }
    } else if (!createIfMissing) {
        cpLog(3, "Open ini file err");
        return 0;
    } else if (!createFile(path)) {
        return 0;
    }
    m_fileName = path;
    const int parsed = parseFile();
    if (!parsed)
        cpLog(3, "Pase ini file err");
    m_file.closeFile();
    return parsed;
}

int IniFile::parseFile()
{
    const int length = m_file.getFileLen();
    if (length < 0)
        return 0;
    if (length > kMaxIniFileBytes) {
        cpLog(3, "ini file of %d bytes is over the limit of %d", length, kMaxIniFileBytes);
        return 0;
    }
    // One byte more than the file, zero-filled, as the text's terminator.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    // The bounded read keeps a file that grew since its length was taken
    // from writing past the buffer.
    if (m_file.getAllFileData(buffer.data(), length) != length)
        return 0;
    StringData text(buffer.data(), length);
    // A last line without its own line break is parsed like the others.
    text += "\n";
    openIniData(text);
    return 1;
}

void IniFile::openIniData(StringData& text)
{
    IniField* current = nullptr;
    std::list<StringData> pendingComments;
    int lineStart = 0;
    // Lines past the bound are read and dropped, so the text is used up all
    // the same and memory stays bounded whatever the file holds.
    std::size_t records = 0;
    const auto roomForOneMore = [&records] {
        if (records == kMaxIniRecords)
            cpLog(3, "ini text holds over %d sections and entries; the rest is ignored", static_cast<int>(kMaxIniRecords));
        return records++ < kMaxIniRecords;
    };
    for (int lineEnd = text.find("\n", 0); lineEnd != -1; lineEnd = text.find("\n", lineStart)) {
        // The line is taken as C text, so bytes after a NUL in it are lost.
        StringData line(text.substr(lineStart, lineEnd - lineStart).getData());
        lineStart = lineEnd + 1;

        line.removeCRLF();
        line.removeSpaces();
        line.removeTab();
        if (line.isEmpty())
            continue;
        if (line.substr(0, 2) == "//") {
            pendingComments.push_back(line);
            continue;
        }
        const int semicolon = line.find(";", 0);
        if (semicolon != -1)
            line = line.substr(0, semicolon);
        if (line.isEmpty())
            continue;

        const int lastBracket = line.findlast("]", -1);
        if (line[0u] == '[' && lastBracket != -1) {
            if (!roomForOneMore()) {
                current = nullptr;
                continue;
            }
            auto field = std::make_unique<IniField>(cleaned(line.substr(1, lastBracket - 1)));
            field->m_commentList.swap(pendingComments);
            current = field.get();
            m_fieldVec.push_back(std::move(field));
            continue;
        }

        IniItem item;
        const int equals = line.find("=", 0);
        if (equals != -1) {
            item.m_key = cleaned(line.substr(0, equals));
            item.m_value = cleaned(line.substr(equals + 1, -1));
        } else {
            item.m_key = cleaned(line);
            if (item.m_key.isEmpty())
                continue;
        }
        if (current && roomForOneMore())
            current->m_itemVec.push_back(item);
    }
    // What follows the last line break was not a whole line; it stays.
    text = text.substr(lineStart, -1);
}

int IniFile::getFieldNum() const
{
    return static_cast<int>(m_fieldVec.size());
}

const IniField* IniFile::findField(const StringData& section) const
{
    for (const auto& field : m_fieldVec) {
        if (isEqualNoCase(field->m_name, section))
            return field.get();
    }
    return nullptr;
}

const IniField* IniFile::getField(unsigned int index) const
{
    return index < m_fieldVec.size() ? m_fieldVec[index].get() : nullptr;
}

StringData IniFile::getItemStr(const StringData& section, const StringData& key) const
{
    const IniField* field = findField(section);
    const IniItem* item = field ? field->findItem(key) : nullptr;
    return item ? item->m_value : StringData();
}

StringData IniFile::getItemStr(unsigned int index, const StringData& key) const
{
    const IniField* field = getField(index);
    const IniItem* item = field ? field->findItem(key) : nullptr;
    return item ? item->m_value : StringData();
}

int IniFile::getItemInt(const StringData& section, const StringData& key) const
{
    return static_cast<int>(getItemStr(section, key));
}

int IniFile::hasItem(const StringData& section, const StringData& key) const
{
    const IniField* field = findField(section);
    return field && field->findItem(key) ? 1 : 0;
}

void IniFile::close()
{
    m_fileName.erase();
    m_fieldVec.clear();
}
