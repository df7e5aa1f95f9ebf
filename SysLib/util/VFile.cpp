/*
 * Splits a path into a directory part and a file name, joins the two again to open the file, and
 * reads from the resulting stream. setFile stores the parts and hands over to open, which picks a
 * stream mode from the bits and gets its stream from openStream, directly or by way of
 * openCreating. A successful open sets m_pFile and m_bOpen together and closeFile resets both, so
 * m_bOpen alone tells the reading methods whether there is a stream. getAllFileData builds on
 * getFileLen and read.
 */
#include "SysLib/util/VFile.h"

#include "SysLib/util/cpLog.h"

#include <cerrno>
#include <climits>
#include <string_view>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whole files are read in pieces of this many bytes.
constexpr int kReadPiece = 2048;

}  // namespace

VFile::VFile() = default;

VFile::~VFile()
{
    closeFile();
}

int VFile::setFile(StringData path, int mode)
{
    // The old file is closed even if the new path is then refused; the stored directory and name
    // change only for an accepted path.
    closeFile();
    replaceAll(path);
    const int lastSlash = path.findlast("/", -1);
    // "a.xml" becomes "./" and "a.xml"; "skin\a.xml" has its last slash at 4 and becomes "skin/"
    // and "a.xml".
    if (lastSlash == -1 && !path.isEmpty()) {
        m_filePath = "./";
        m_fileName = path;
    } else if (path.isEmpty() || lastSlash == static_cast<int>(path.length()) - 1) {
        cpLog(3, "file name error");
        return 0;
    } else {
        m_filePath = path.substr(0, lastSlash + 1);
        m_fileName = path.substr(lastSlash + 1, -1);
    }
    return open(mode);
}

// Only regular files are opened: a FIFO or a device in place of a layout
// file would block the program or never end. The open itself does not
// block (O_NONBLOCK), and blocking reads are restored once the file is
// known to be regular.
FILE* VFile::openStream(const char* streamMode) const
{
    const std::string_view mode(streamMode);
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (mode == "rb")
        flags |= O_RDONLY;
    else if (mode == "r+b")
        flags |= O_RDWR;
    else if (mode == "wb+")
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    else
        flags |= O_RDWR | O_CREAT | O_APPEND;
    const StringData path = m_filePath + m_fileName;
    const int fd = ::open(path.getData(), flags, 0666);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        cpLog(3, "File %s is not a regular file", path.getData());
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // fdopen neither creates nor empties a file, so the flags above must already match streamMode.
    FILE* stream = ::fdopen(fd, streamMode);
    if (!stream)
        ::close(fd);
    return stream;
}

FILE* VFile::openCreating(const char* streamMode) const
{
    // This stream only brings the empty file into being; it is closed so that the caller gets one
    // in the mode it asked for.
    if (FILE* created = openStream("wb+"))
        std::fclose(created);
    return openStream(streamMode);
}

int VFile::open(int mode)
{
    // Returning before closeFile leaves a stream that is already open untouched.
    if (mode & VF_NOOPEN)
        return 1;
    closeFile();
    FILE* stream = nullptr;
    if (mode & VF_READ) {
        stream = openStream("rb");
        if (!stream && (mode & VF_CREATE))
            stream = openCreating("rb");
    } else if (mode & VF_WRITE) {
        stream = openStream("wb+");
    } else if (mode & VF_READWRITE) {
        stream = openStream("r+b");
        if (!stream && (mode & VF_CREATE))
            stream = openCreating("r+b");
    } else if (mode & VF_APPEND) {
        stream = openStream("ab+");
    } else {
        cpLog(3, "File open mode error");
        return 0;
    }
    if (!stream) {
        cpLog(3, "File %s open error", (m_filePath + m_fileName).getData());
        return 0;
    }
    m_pFile = stream;
    m_bOpen = true;
    return 1;
}

void VFile::closeFile()
{
    if (!m_bOpen)
        return;
    std::fclose(m_pFile);
    m_pFile = nullptr;
    m_bOpen = false;
}

int VFile::isFileExist(const StringData& path)
{
    struct stat info;
    return ::stat(path.getData(), &info) == 0 ? 1 : 0;
}

int VFile::getFileLen()
{
    if (!m_bOpen)
        return -1;
    const long position = std::ftell(m_pFile);
    if (position < 0 || std::fseek(m_pFile, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(m_pFile);
    // Going back to the saved position is what lets callers ask for the length in the middle of
    // reading.
    std::fseek(m_pFile, position, SEEK_SET);
    return end < 0 || end > INT_MAX ? -1 : static_cast<int>(end);
}

int VFile::read(unsigned char* buffer, int length)
{
    if (!m_bOpen)
        return 0;
    int done = 0;
    // The end-of-file flag stays set until a seek, so further calls at the end return 0. A short
    // count can mean the end or an error.
    while (done < length && !std::feof(m_pFile) && !std::ferror(m_pFile)) {
        const std::size_t got = std::fread(buffer + done, 1, static_cast<std::size_t>(length - done), m_pFile);
        if (got == 0)
            break;
        done += static_cast<int>(got);
    }
    return done;
}

int VFile::getAllFileData(char* buffer)
{
    return getAllFileData(buffer, INT_MAX);
}

int VFile::getAllFileData(char* buffer, int capacity)
{
    const int length = getFileLen();
    // A closed file is caught here as length -1. The rewind makes the result independent of
    // earlier reads.
    if (length < 0 || length > capacity || std::fseek(m_pFile, 0, SEEK_SET) != 0)
        return -1;
    int done = 0;
    while (done < length) {
        // A length of 5000 is read as 2048, 2048 and 904 bytes; an empty file skips the loop and
        // returns 0.
        const int piece = std::min(kReadPiece, length - done);
        const int got = read(reinterpret_cast<unsigned char*>(buffer) + done, piece);
        if (got == 0)
            break;
        done += got;
    }
    cpLog(3, "fileLen = %d", length);
    return done == length ? length : -1;
}

void VFile::replaceAll(StringData& path)
{
    // One character replaces one character, so positions do not shift and the search can go on at
    // pos + 1.
    for (int pos = path.find("\\", 0); pos != -1; pos = path.find("\\", pos + 1))
        path.replace(pos, 1, "/");
}
