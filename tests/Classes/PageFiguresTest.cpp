#include "Classes/PageFigures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PageFigures, NeedleAngleFollowsTheDevicesTotal)
{
    struct Row {
        float freeMB;
        int totalMB;
        float degrees;
    };
    const Row rows[] = {
        {23.5f, 128, 47.4609375f},  // the handheld's 128 MB: (64 - 23.5) / 64 x 75
        {64.0f, 128, 0.0f},         // half free: upright
        {128.0f, 128, -75.0f},      // all free: the scale's start
        {0.0f, 128, 75.0f},         // nothing free: the scale's end
        {8192.0f, 16384, 0.0f},     // a 16 GB desktop, half free: upright, not off the scale
        {4096.0f, 16384, 37.5f},
        {16384.0f, 16384, -75.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.freeMB) + " of " + std::to_string(row.totalMB));
        EXPECT_FLOAT_EQ(needleAngle(row.freeMB, row.totalMB), row.degrees);
    }
    // The 128 MB case is exact in single precision, not only close.
    EXPECT_EQ(needleAngle(23.5f, 128), 47.4609375f);
}

TEST(PageFigures, UnknownTotalRestsTheNeedleAtTheStartInsteadOfDividingByZero)
{
    // A failed memory read reports every figure as 0.
    EXPECT_EQ(needleAngle(0.0f, 0), -75.0f);
    EXPECT_EQ(needleAngle(12.0f, -1), -75.0f);
}

TEST(PageFigures, MemoryFieldHoldsNineCharacters)
{
    EXPECT_STREQ(memSizeText(12.5f).getData(), "12.50MB");
    EXPECT_STREQ(memSizeText(123456.78f).getData(), "123456.78");
}

TEST(PageFigures, CompanionProcessesInAnyCase)
{
    for (const char* name : {"Velmark_1", "velmark_1", "VELMARK_1", "BrixServer", "brixserver"})
        EXPECT_TRUE(isCompanionProcess(name)) << name;
    for (const char* name : {"Velmark", "Velmark_10", "BrixServe", "", "systemd"})
        EXPECT_FALSE(isCompanionProcess(name)) << name;
}

} // namespace
