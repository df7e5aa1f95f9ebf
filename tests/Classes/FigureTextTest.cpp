#include "Classes/FigureText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FigureText, Texts)
{
    struct Row {
        StringData text;
        const char* expected;
    };
    const Row rows[] = {
        {memLineText("Free: ", 23.5f, "Total: ", 128), "Free: 23.50MB Total: 128MB"},
        {memLineText("freeMem", 7801.0f, "totalMem", 15890), "freeMem7801.00MB totalMem15890MB"},
        // A full-width comma or full stop follows the figure directly; other
        // text that is not ASCII does not.
        {memLineText("可用 ", 5547.0f, "，共 ", 24099), "可用 5547.00MB，共 24099MB"},
        {memLineText("可用 ", 1.0f, "。共 ", 2), "可用 1.00MB。共 2MB"},
        {memLineText("可用 ", 1.0f, "共 ", 2), "可用 1.00MB 共 2MB"},
        {wholeMBText(128), "128MB"},
        {megabytesText(12.5f), "12.50MB"},
        {megabytesText(123456.78f), "123456.78MB"},  // whole: only the page's field cuts it
        {procDetailText(1, "root"), "ID:1 USER:root"},
        {procDetailText(4242, ""), "ID:4242 USER:"},
        {cpuLoadText(3.2f), "CPU:3.20%"},
        {cpuLoadText(45.678f), "CPU:45.68%"},
        {cpuLoadText(100.0f), "CPU:100.00%"},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(row.text.getData(), row.expected);
}

TEST(FigureText, ContainsIgnoringCase)
{
    struct Row {
        const char* name;
        const char* text;
        bool found;
    };
    // The text may sit anywhere in the name, as "SP" does inside "dispatcher", and an empty text
    // matches even an empty name.
    const Row rows[] = {
        {"SpringBoard", "sp", true}, {"dispatcher", "SP", true}, {"sshd", "sp", false},
        {"sshd", "", true},          {"", "", true},             {"ab", "abc", false},
        {"tracker-miner", "MINER", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " / " + row.text);
        EXPECT_EQ(containsNoCase(row.name, row.text), row.found);
    }
}

} // namespace
