// VFile: a file handle over a C stream that splits a path into directory
// and file name, opens it in one of a few modes, reports its length and
// reads it whole. isFileExist is the existence test of skin and image files.
#ifndef SYSLIB_UTIL_VFILE_H
#define SYSLIB_UTIL_VFILE_H

#include "SysLib/util/StringData.h"

#include <cstdio>

// Open modes: bits tested in the order NOOPEN, READ, WRITE, READWRITE,
// APPEND; the first that is set decides. VF_CREATE only modifies VF_READ
// and VF_READWRITE.
enum {
    VF_NOOPEN = 0x01,     // open nothing, report success
    VF_READ = 0x02,       // read ("rb")
    VF_WRITE = 0x04,      // create or empty, read and write ("wb+")
    VF_APPEND = 0x08,     // append and read, creating if needed ("ab+")
    VF_CREATE = 0x10,     // with READ or READWRITE: create a missing file empty first
    VF_READWRITE = 0x20,  // read and write an existing file ("r+b")
};

class VFile
{
public:
    VFile();
    virtual ~VFile();
    VFile(const VFile&) = delete;
    VFile& operator=(const VFile&) = delete;

    // Closes any open stream, splits path (backslashes count as slashes) and
    // opens it in mode; 1 on success, 0 on failure. A path that ends in a
    // slash, or is empty, names no file and is refused.
    int setFile(StringData path, int mode);
    // Opens m_filePath + m_fileName in mode; 1 on success, 0 on failure.
    int open(int mode);
    void closeFile();
    // 1 when something (a file or a directory) exists at path.
    static int isFileExist(const StringData& path);
    // Length in bytes of the open file, or -1 when it cannot be told (or
    // exceeds an int); the read position is kept.
    int getFileLen();
    // Reads up to length bytes at the current position; returns the count.
    int read(unsigned char* buffer, int length);
    // Reads the whole file into buffer, which must hold getFileLen() bytes;
    // returns the length, or -1 when fewer bytes could be read.
    int getAllFileData(char* buffer);
    // Same, but never writes more than capacity bytes: a file longer than
    // capacity (for instance one that grew since its length was taken)
    // gives -1 and nothing is read.
    int getAllFileData(char* buffer, int capacity);
    // Turns every backslash of path into a slash.
    void replaceAll(StringData& path);

    const StringData& getFileName() const { return m_fileName; }
    const StringData& getFilePath() const { return m_filePath; }
    bool isOpen() const { return m_bOpen; }

private:
    FILE* openStream(const char* streamMode) const;
    // Creates the file empty if it is missing, then opens it in streamMode.
    FILE* openCreating(const char* streamMode) const;

    StringData m_fileName;
    StringData m_filePath;
    bool m_bOpen = false;
    FILE* m_pFile = nullptr;
};

#endif
