/*
 * Stateless helpers that turn memory figures and process names into display values.
 */
#include "Classes/PageFigures.h"

#include "Classes/FigureText.h"

#include <strings.h>

namespace {

constexpr float NEEDLE_SPAN_DEGREES = 75.0f;
constexpr int MEM_FIELD_CHARACTERS = 9;

} // namespace

float needleAngle(float freeMB, int totalMB)
{
    if (totalMB <= 0)
        return -NEEDLE_SPAN_DEGREES;
    const float half = static_cast<float>(totalMB) / 2.0f;
    // With 128 MB in all and 32 free, half is 64 and the angle is 0.5 x 75 = 37.5 degrees.
    return ((half - freeMB) / half) * NEEDLE_SPAN_DEGREES;
}

StringData memSizeText(float megabytes)
{
    return megabytesText(megabytes).substr(0, MEM_FIELD_CHARACTERS);
}

bool isCompanionProcess(const char* procName)
{
    return strcasecmp(procName, "Velmark_1") == 0 || strcasecmp(procName, "BrixServer") == 0;
}
