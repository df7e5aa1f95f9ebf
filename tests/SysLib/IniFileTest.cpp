/*
 * Pins down how IniFile reads text and files, including its odder habits, so that a change in the
 * parser shows up as a changed row. The tables compare the whole result through dump(), which
 * turns sections and entries into one string. openIniData takes complete lines off the text it is
 * given, while openIniFile reads a whole file and reports 1 or 0. The failure tests also look at
 * the captured log, since the return value does not tell the causes apart.
 */
#include "SysLib/util/IniFile.h"

#include "LogCapture.h"
#include "TempDir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Every section as "[name]" followed by its entries "key=value;", in order.
std::string dump(const IniFile& ini)
{
    std::string text;
    for (int i = 0; i < ini.getFieldNum(); ++i) {
        const IniField* field = ini.getField(static_cast<unsigned>(i));
        text += "[" + std::string(field->m_name) + "]";
        for (const IniItem& item : field->m_itemVec)
            text += std::string(item.m_key) + "=" + std::string(item.m_value) + ";";
    }
    return text;
}

// The text goes into a named StringData because openIniData changes its argument, removing the
// lines it has read.
std::string parsed(const std::string& text)
{
    IniFile ini;
    StringData data(text.data(), static_cast<int>(text.size()));
    ini.openIniData(data);
    return dump(ini);
}

TEST(IniFile, LineParser)
{
    struct Row {
        const char* what;
        // A std::string and not a char pointer, because one row holds a NUL byte and needs its
        // explicit length of 13.
        std::string text;
        std::string expected;
    };
    // Several rows follow from the order of the parser's steps. "[a;b]" is cut at the semicolon to
    // "[a", which is no header, and as an entry before the first header it is dropped. In "\t [a]"
    // the tab goes but the space behind it stays, so the line becomes an entry with the key "[a]".
    // A byte-order mark likewise keeps the first line from being a header.
    const Row rows[] = {
        {"plain", "[a]\nk=v\n", "[a]k=v;"},
        {"CR LF endings", "[a]\r\nk=v\r\nj=w\r\n", "[a]k=v;j=w;"},
        {"CR alone makes one line", "[a]\rk=v\r\n", "[a]"},
        {"comment after value", "[a]\nkey=value ; note\n", "[a]key=value;"},
        {"address loses its ;", "[a]\nurl=http://x/a;b\n", "[a]url=http://x/a;"},
        {"spaces trimmed, inner kept", "[s]\n  Key  =  two words  \nkey name = some value\n",
         "[s]Key=two words;key name=some value;"},
        {"tabs removed everywhere", "[a\tb]\nk\tx=\tv\tw\n", "[ab]kx=vw;"},
        {"tab shields a leading space", "[b]\n\t [a]\n\t k=v\n", "[b][a]=;k=v;"},
        {"header trimmed", "[ main ]\n", "[main]"},
        {"text after last ] ignored", "[main] trailing\n[a]b]c\n", "[main][a]b]"},
        {"empty header", "[]\nk=v\n", "[]k=v;"},
        {"[ without ] is an entry", "[a]\n[oops\n", "[a][oops=;"},
        {"; cut before header test", "[a;b]\n", ""},
        {"entries before first header dropped", "k=v\nbare\n[a]\nx=1\n", "[a]x=1;"},
        {"bare word is a key", "[a]\nflag\n", "[a]flag=;"},
        {"value keeps further =", "[a]\nk=a=b\n", "[a]k=a=b;"},
        {"leading = gives empty key", "[a]\n=v\n", "[a]=v;"},
        {"; line ignored", "[a]\n;k=v\n  ; x\n", "[a]"},
        {"// comment not an entry", "[a]\n// k=v;x\n", "[a]"},
        {"# is no comment", "[a]\n# note\n#k=v\n", "[a]# note=;#k=v;"},
        {"quotes stay", "[a]\nk=\"v\"\n", "[a]k=\"v\";"},
        {"duplicates kept", "[a]\nk=1\nk=2\n[a]\nk=3\n", "[a]k=1;k=2;[a]k=3;"},
        {"byte-order mark stays", "\xEF\xBB\xBF[a]\n[b]\n", "[b]"},
        {"bytes after NUL lost", std::string("[a]\nk=v\0tail\n", 13), "[a]k=v;"},
        {"no final line break: last line not read", "[a]\nk=v", "[a]"},
        {"empty text", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(parsed(row.text), row.expected);
    }
}

TEST(IniFile, CommentsGoToTheNextSection)
{
    IniFile ini;
    // Comment lines wait for the next header, which takes all that have gathered. The semicolon in
    // the first one does not cut it, and the last one has no header after it and is lost.
    StringData text("// first ; kept\n[a]\n// second\n// third\n[b]\n// dropped\n");
    ini.openIniData(text);
    ASSERT_EQ(ini.getFieldNum(), 2);
    EXPECT_EQ(ini.getField(0)->m_commentList, (std::list<StringData>{"// first ; kept"}));
    EXPECT_EQ(ini.getField(1)->m_commentList, (std::list<StringData>{"// second", "// third"}));
}

TEST(IniFile, OpenIniDataConsumesText)
{
    IniFile ini;
    StringData text("[a]\nk=v\nrest");
    ini.openIniData(text);
    // Only text up to the last line break is used up; the unfinished line stays with the caller.
    EXPECT_EQ(text, "rest");
    StringData more("[b]\n");
    ini.openIniData(more);  // sections are appended
    EXPECT_EQ(dump(ini), "[a]k=v;[b]");
}

TEST(IniFile, Lookups)
{
    IniFile ini;
    // "[section]" and "[Section]" count as the same name, since lookups ignore case. A lookup by
    // name therefore stops at the first, and the second can be reached only by its index.
    StringData text(
        "[section]\n  Key  =  two words  \nsize=12px\nunit=px\nflag\nempty=\nk=first\nk=second\n"
        "[Section]\nonly=later\n[other]\nk=other\n");
    ini.openIniData(text);

    EXPECT_EQ(ini.getItemStr("SECTION", "KEY"), "two words");
    // The first of two equal keys wins.
    EXPECT_EQ(ini.getItemStr("section", "k"), "first");
    EXPECT_EQ(ini.getItemStr("section", "only"), "");  // only the first section of a name
    EXPECT_EQ(ini.getItemStr(1u, "only"), "later");
    EXPECT_EQ(ini.getItemStr(2u, "K"), "other");
    EXPECT_EQ(ini.getItemStr(3u, "k"), "");  // index equal to getFieldNum()
    EXPECT_EQ(ini.getItemStr("missing", "k"), "");
    EXPECT_EQ(ini.getItemStr("section", "missing"), "");

    // Leading digits are read and the rest ignored, so "12px" gives 12; a value without digits
    // gives 0, just like a missing key.
    EXPECT_EQ(ini.getItemInt("section", "size"), 12);
    EXPECT_EQ(ini.getItemInt("section", "unit"), 0);
    EXPECT_EQ(ini.getItemInt("section", "missing"), 0);

    EXPECT_EQ(ini.hasItem("section", "flag"), 1);
    // getItemStr gives an empty string both for an empty value and for a missing key; hasItem is
    // what tells them apart.
    EXPECT_EQ(ini.hasItem("section", "empty"), 1);
    EXPECT_EQ(ini.hasItem("section", "only"), 0);
    EXPECT_EQ(ini.hasItem("missing", "k"), 0);

    ini.close();
    EXPECT_EQ(ini.getFieldNum(), 0);
    EXPECT_EQ(ini.getItemStr(0u, "k"), "");
}

TEST(IniFile, OpensFiles)
{
    TempDir dir;
    struct Row {
        const char* what;
        std::string content;
        std::string expected;
    };
    // Unlike openIniData, opening a file also reads a last line that has no line break. Empty or
    // meaningless content still counts as a successful open, with no sections as the result.
    const Row rows[] = {
        {"last line without a line break", "[a]\nk=v", "[a]k=v;"},
        {"CR LF file", "[a]\r\nk=v\r\n", "[a]k=v;"},
        {"empty file", "", ""},
        {"binary garbage", std::string("\0\xFF[\n]=\r\x01;\n\n[", 12), ""},
        {"long line", "[a]\nk=" + std::string(100000, 'v') + "\n", "[a]k=" + std::string(100000, 'v') + ";"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        IniFile ini;
        EXPECT_EQ(ini.openIniFile(dir.write("f.ini", row.content), false, false), 1);
        EXPECT_EQ(dump(ini), row.expected);
        EXPECT_EQ(ini.getFileName(), dir.path("f.ini"));
    }
}

TEST(IniFile, SectionsAndEntriesPastTheBoundAreDropped)
{
    std::string text;
    // Each pass adds a section and an entry, two records, so the bound is reached after
    // kMaxIniRecords / 2 sections and roughly half of the text is dropped.
    for (std::size_t i = 0; i < IniFile::kMaxIniRecords + 10; ++i)
        text += "[s" + std::to_string(i) + "]\nk=v\n";
    text += "tail";
    StringData data(text.data(), static_cast<int>(text.size()));
    IniFile ini;
    LogCapture capture;
    ini.openIniData(data);
    EXPECT_EQ(ini.getFieldNum(), static_cast<int>(IniFile::kMaxIniRecords / 2));
    EXPECT_EQ(ini.getItemStr(0, "k"), "v");
    // The lines past the bound are still taken off the text, although nothing is stored for them.
    EXPECT_EQ(data, "tail");
    EXPECT_TRUE(LogCapture::logged("ini text holds over 20000 sections and entries; the rest is ignored"));
}

TEST(IniFile, FailedOpens)
{
    TempDir dir;
    const StringData good = dir.write("good.ini", "[a]\nk=v\n");
    std::filesystem::create_directory(dir.path("folder.ini").getData());
    ASSERT_EQ(::mkfifo(dir.path("fifo.ini").getData(), 0600), 0);
    // The header line's 4 bytes come on top of kMaxIniFileBytes, which puts the file just over the
    // limit.
    dir.write("huge.ini", "[a]\n" + std::string(IniFile::kMaxIniFileBytes, ' '));
    struct Row {
        const char* what;
        StringData path;
        const char* message;
    };
    const Row rows[] = {
        {"missing file", dir.path("missing.ini"), "Open ini file err"},
        // Only regular files are opened: a FIFO would block, a folder never ends.
        {"a directory", dir.path("folder.ini"), "Open ini file err"},
        {"a FIFO", dir.path("fifo.ini"), "Open ini file err"},
        {"over the size limit", dir.path("huge.ini"), "Pase ini file err"},
        {"in a missing folder", dir.path("no/such/dir/x.ini"), "Open ini file err"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts from a file that loaded well, so that the empty result below shows that a failed
        // open discards the earlier sections.
        IniFile ini(good, false, false);
        ASSERT_EQ(ini.getFieldNum(), 1);
        LogCapture capture;
        EXPECT_EQ(ini.openIniFile(row.path, false, false), 0);
        EXPECT_TRUE(LogCapture::logged(row.message));
        EXPECT_EQ(ini.getFieldNum(), 0);
        EXPECT_EQ(ini.getItemStr("a", "k"), "");
    }
    IniFile ini(good, false, false);
    LogCapture capture;
    // Asking for creation where the folder does not exist fails with a different message than a
    // plain open does.
    EXPECT_EQ(ini.openIniFile(dir.path("no/such/dir/x.ini"), true, false), 0);
    EXPECT_TRUE(LogCapture::logged("Create ini file err"));
    EXPECT_EQ(ini.getFileName(), good);  // a failed open keeps the previous name
    // Without this the message from the first attempt would satisfy the check on the second.
    LogCapture::clear();
    EXPECT_EQ(ini.openIniFile(dir.path("no/such/dir/x.ini"), false, true), 0);
    EXPECT_TRUE(LogCapture::logged("Create ini file err"));
}

TEST(IniFile, CreateFlags)
{
    TempDir dir;
    const StringData existing = dir.write("existing.ini", "[a]\nk=v\n");
    IniFile ini;
    // The second argument creates the file anew, emptying one that exists; the third creates it
    // only if it is missing and leaves existing content alone.
    EXPECT_EQ(ini.openIniFile(existing, true, false), 1);  // create empties an existing file
    EXPECT_EQ(ini.getFieldNum(), 0);
    EXPECT_EQ(dir.read("existing.ini"), "");

    EXPECT_EQ(ini.openIniFile(dir.path("new.ini"), false, true), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path("new.ini").getData()));

    dir.write("kept.ini", "[b]\n");
    EXPECT_EQ(ini.openIniFile(dir.path("kept.ini"), false, true), 1);  // exists: only read
    EXPECT_EQ(dump(ini), "[b]");
}

}  // namespace
