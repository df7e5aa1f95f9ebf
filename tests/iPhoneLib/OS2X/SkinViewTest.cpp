/*
 * Creates a fresh skin view for each row, gives it a skin file name and checks the outcome through
 * the log, the stored name and the native view. The log is emptied before every row, so a line
 * from one skin cannot satisfy the next.
 */
#include "iPhoneLib/OS2X/SkinView.h"

#include "LogCapture.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

using CSkinViewTest = ViewTest;

TEST_F(CSkinViewTest, BackImageFromTheSkinFile)
{
    useFixtureSkins();
    LogCapture log;
    struct Row {
        const char* skin;
        std::string backImg; // what setBackImg was given, "" for nothing
    };
    const Row rows[] = {
        {"Default.ini", "shared.png"}, // found in the default directory, image too
        {"Plain.ini", ""},             // no "backimg"
        {"Missing.ini", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.skin);
        LogCapture::clear();
        CSkinView view;
        view.create({0, 0, 10, 10}, nullptr);
        // A missing skin file still returns 1 and is remembered.
        EXPECT_EQ(view.setSkin(row.skin), 1);
        EXPECT_EQ(view.getSkin(), row.skin);
        EXPECT_EQ(LogCapture::logged("SET BACK IMG " + row.backImg), !row.backImg.empty());
        EXPECT_EQ(static_cast<PView*>(view.getView())->hasBackImg(), !row.backImg.empty());
    }
}

} // namespace
