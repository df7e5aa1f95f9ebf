/*
 * Exercises path splitting, opening, reading and closing of the file class, with real files kept
 * in a TempDir. setFile drives most of it: it separates directory and name, then opens according
 * to the mode flags and returns 1 or 0. LogCapture shows which message a refused open leaves, and
 * CallRecorder shows the sizes of the single reads. Length and content are available only after a
 * successful open; before that both calls return -1.
 */
#include "SysLib/util/VFile.h"

#include "CallRecorder.h"
#include "LogCapture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(VFile, SetFileSplitsThePath)
{
    struct Row {
        const char* path;
        const char* directory;
        const char* name;
    };
    // The name is whatever follows the last separator of either kind, and backslashes in the
    // directory turn into slashes: "a\b/c\d" gives "a/b/c/" and "d". Without a separator the
    // directory is "./". VF_NOOPEN lets the rows use paths that need not exist.
    const Row rows[] = {
        {"skin\\Main.ini", "skin/", "Main.ini"},
        {"Main.ini", "./", "Main.ini"},
        {"/var/skin/Main.ini", "/var/skin/", "Main.ini"},
        {"a\\b/c\\d", "a/b/c/", "d"},
        {"/x", "/", "x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        VFile file;
        EXPECT_EQ(file.setFile(row.path, VF_NOOPEN), 1);
        EXPECT_EQ(file.getFilePath(), row.directory);
        EXPECT_EQ(file.getFileName(), row.name);
        EXPECT_FALSE(file.isOpen());
    }
}

TEST(VFile, PathWithoutFileNameIsRefused)
{
    for (const char* path : {"/var/skin/", "skin\\", ""}) {
        SCOPED_TRACE(path);
        LogCapture capture;
        VFile file;
        // VF_CREATE rules out a missing file as the cause, so the refusal has to come from the
        // empty name.
        EXPECT_EQ(file.setFile(path, VF_READ | VF_CREATE), 0);
        EXPECT_FALSE(file.isOpen());
        EXPECT_TRUE(LogCapture::logged("file name error"));
    }
}

TEST(VFile, OpenModes)
{
    struct Row {
        const char* what;
        int mode;
        bool existsBefore;
        int result;
        const char* expectedLog;  // null: nothing logged
        bool existsAfter;
        const char* contentAfter;
    };
    // VF_WRITE and VF_APPEND create a missing file by themselves, while VF_READ and VF_READWRITE
    // need VF_CREATE for that. VF_READ takes precedence over VF_WRITE, which is why "old" survives
    // that pair although VF_WRITE alone empties the file. VF_CREATE by itself is not a mode.
    const Row rows[] = {
        {"read|create on a missing file creates it", VF_READ | VF_CREATE, false, 1, nullptr, true, ""},
        {"read on a missing file", VF_READ, false, 0, "open error", false, ""},
        {"read|write opens for reading only", VF_READ | VF_WRITE, true, 1, nullptr, true, "old"},
        {"write empties", VF_WRITE, true, 1, nullptr, true, ""},
        {"write creates", VF_WRITE, false, 1, nullptr, true, ""},
        {"readwrite keeps", VF_READWRITE, true, 1, nullptr, true, "old"},
        {"readwrite on a missing file", VF_READWRITE, false, 0, "open error", false, ""},
        {"readwrite|create creates", VF_READWRITE | VF_CREATE, false, 1, nullptr, true, ""},
        {"append creates", VF_APPEND, false, 1, nullptr, true, ""},
        {"append keeps", VF_APPEND, true, 1, nullptr, true, "old"},
        {"no mode", 0, true, 0, "File open mode error", true, "old"},
        {"create alone", VF_CREATE, false, 0, "File open mode error", false, ""},
        {"no-open wins", VF_NOOPEN | VF_WRITE, true, 1, nullptr, true, "old"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        if (row.existsBefore)
            dir.write("f.dat", "old");
        LogCapture capture;
        {
            // The object's life ends with this block, before the directory and the content are
            // examined.
            VFile file;
            EXPECT_EQ(file.setFile(dir.path("f.dat"), row.mode), row.result);
            // VF_NOOPEN reports success with 1 but leaves the file closed, so the result alone
            // does not tell whether it is open.
            EXPECT_EQ(file.isOpen(), row.result == 1 && !(row.mode & VF_NOOPEN));
        }
        if (row.expectedLog) {
            EXPECT_TRUE(LogCapture::logged(row.expectedLog)) << LogCapture::lines().size();
        } else {
            EXPECT_TRUE(LogCapture::lines().empty());
        }
        EXPECT_EQ(std::filesystem::exists(dir.path("f.dat").getData()), row.existsAfter);
        if (row.existsAfter) {
            EXPECT_EQ(dir.read("f.dat"), row.contentAfter);
        }
    }
}

TEST(VFile, OpenErrorNamesTheFullPath)
{
    TempDir dir;
    LogCapture capture;
    VFile file;
    EXPECT_EQ(file.setFile(dir.path("missing.ini"), VF_READ), 0);
    EXPECT_TRUE(LogCapture::logged(std::string("File ") + dir.path("missing.ini").getData() + " open error"));
}

TEST(VFile, ReadsWholeFile)
{
    TempDir dir;
    std::string content;
    // The pattern repeats after 23 characters, which does not divide 2048, so a piece read twice
    // or stored at the wrong place would change the content.
    for (int i = 0; i < 5000; ++i)
        content += static_cast<char>('a' + i % 23);
    // A zero byte must not end the read early.
    content[100] = '\0';
    VFile file;
    ASSERT_EQ(file.setFile(dir.write("big.dat", content), VF_READ), 1);

    unsigned char head[10];
    EXPECT_EQ(file.read(head, 10), 10);
    EXPECT_EQ(file.getFileLen(), 5000);
    unsigned char next = 0;
    EXPECT_EQ(file.read(&next, 1), 1);  // the length did not move the position
    EXPECT_EQ(next, static_cast<unsigned char>(content[10]));

    std::string buffer(5000, 'X');
    {
        CallRecorder calls;
        // Eleven bytes have been read by now, yet all 5000 come back, so the call starts again
        // from the beginning of the file. It leaves the position at the end, where the next read
        // returns 0.
        EXPECT_EQ(file.getAllFileData(buffer.data()), 5000);
        // Pieces of at most 2048 bytes, never more than what remains.
        EXPECT_EQ(calls.freadSizes(), (std::vector<std::size_t>{2048, 2048, 904}));
    }
    EXPECT_EQ(buffer, content);
    unsigned char beyond[4];
    EXPECT_EQ(file.read(beyond, 4), 0);

    // A buffer too small for the file is never written.
    std::string small(10, 'X');
    // The second argument is the room in the buffer: 4999 is one byte short of the file, so the
    // call refuses before it copies anything.
    EXPECT_EQ(file.getAllFileData(small.data(), 4999), -1);
    EXPECT_EQ(small, std::string(10, 'X'));
}

TEST(VFile, EmptyFileAndUnopenedHandle)
{
    TempDir dir;
    VFile file;
    char buffer[1] = {'X'};
    // -1 stands for no open file and 0 for an empty one, so callers can tell them apart.
    EXPECT_EQ(file.getFileLen(), -1);
    EXPECT_EQ(file.getAllFileData(buffer), -1);
    ASSERT_EQ(file.setFile(dir.write("empty.dat", ""), VF_READ), 1);
    EXPECT_EQ(file.getFileLen(), 0);
    EXPECT_EQ(file.getAllFileData(buffer), 0);
    file.closeFile();
    EXPECT_FALSE(file.isOpen());
    file.closeFile();  // closing twice does nothing
}

TEST(VFile, IsFileExist)
{
    TempDir dir;
    EXPECT_EQ(VFile::isFileExist(dir.path("")), 1);  // a directory counts
    EXPECT_EQ(VFile::isFileExist(dir.write("f", "x")), 1);
    EXPECT_EQ(VFile::isFileExist(dir.path("nothing")), 0);
    EXPECT_EQ(VFile::isFileExist(""), 0);
}

TEST(VFile, ReplaceAll)
{
    VFile file;
    StringData path("\\a\\\\b/c\\");
    // Works in place and swaps character for character, so a doubled separator stays doubled.
    file.replaceAll(path);
    EXPECT_EQ(path, "/a//b/c/");
}

}  // namespace
