// IniFile: a text file of [sections] and key = value entries read into
// memory, answering case-insensitive look-ups by section name or index.
// Files are only read; sections and entries keep file order, and duplicates
// are kept (look-ups see the first).
#ifndef SYSLIB_UTIL_INIFILE_H
#define SYSLIB_UTIL_INIFILE_H

#include "SysLib/util/StringData.h"
#include "SysLib/util/VFile.h"

#include <cstddef>
#include <list>
#include <memory>
#include <vector>

// One entry. A line without "=" gives an empty value; m_note is never set
// by the parser.
class IniItem
{
public:
    IniItem() = default;
    IniItem(const StringData& key, const StringData& value) : m_key(key), m_value(value) {}
    IniItem(const IniItem&) = default;
    IniItem& operator=(const IniItem&) = default;
    virtual ~IniItem() = default;

    StringData m_key;
    StringData m_value;
    StringData m_note;
};

// One section with the comment lines that stood before its header.
class IniField
{
public:
    explicit IniField(const StringData& name) : m_name(name) {}
    IniField(const IniField&) = delete;
    IniField& operator=(const IniField&) = delete;
    virtual ~IniField() = default;

    // The first entry whose key matches ignoring case, or null.
    const IniItem* findItem(const StringData& key) const;

    StringData m_name;
    std::list<StringData> m_commentList;
    std::vector<IniItem> m_itemVec;
};

class IniFile
{
public:
    // Far above any layout or skin file (a few kilobytes, a few hundred
    // entries): a bigger file is refused, and sections and entries past the
    // bound are dropped, so a hostile file cannot take the memory.
    static constexpr int kMaxIniFileBytes = 1 << 20;
    static constexpr std::size_t kMaxIniRecords = 20000;

    IniFile();
    // Constructs, then openIniFile; callers test getFieldNum or hasItem.
    IniFile(const StringData& path, bool create, bool createIfMissing);
    virtual ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Drops the sections held, then opens and parses the file: 1 on
    // success, 0 on failure (logged). create empties or creates the file;
    // createIfMissing creates it only when it is missing.
    int openIniFile(const StringData& path, bool create, bool createIfMissing);
    // Reads the whole opened file and parses it; 1 on success, 0 when the
    // file could not be read whole.
    int parseFile();
    // Parses INI text and appends its sections. Lines are cut off the front
    // of text as they are read, so text is used up (whatever follows the
    // last line break stays).
    void openIniData(StringData& text);

    int getFieldNum() const;
    // The value of the first key in the first section of that name
    // (both ignoring case); empty when either is missing.
    StringData getItemStr(const StringData& section, const StringData& key) const;
    // The same for the section at index in file order.
    StringData getItemStr(unsigned int index, const StringData& key) const;
    // The value read as atoi does; 0 when missing or not a number.
    int getItemInt(const StringData& section, const StringData& key) const;
    int hasItem(const StringData& section, const StringData& key) const;
    // The section at index in file order, or null.
    const IniField* getField(unsigned int index) const;
    const StringData& getFileName() const { return m_fileName; }

    // Forgets the file name and every section.
    void close();

private:
    const IniField* findField(const StringData& section) const;
    // Creates (or empties) the file at path and leaves it open.
    int createFile(const StringData& path);

    StringData m_fileName;
    std::vector<std::unique_ptr<IniField>> m_fieldVec;
    VFile m_file;
};

#endif
