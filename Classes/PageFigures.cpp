#include "Classes/PageFigures.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include <strings.h>

namespace {

constexpr float NEEDLE_SPAN_DEGREES = 75.0f;

// snprintf into a buffer of the field's size; longer texts are cut.
template <std::size_t N, typename... Args>
StringData formatted(const char* format, Args... args)
{
    char text[N];
    std::snprintf(text, sizeof text, format, args...);
    return StringData(text);
}

} // namespace

float needleAngle(float freeMB, int totalMB)
{
    if (totalMB <= 0)
        return -NEEDLE_SPAN_DEGREES;
    const float half = static_cast<float>(totalMB) / 2.0f;
    return ((half - freeMB) / half) * NEEDLE_SPAN_DEGREES;
}

StringData memLineText(const StringData& freeLabel, float freeMB, const StringData& totalLabel, int totalMB)
{
    return formatted<255>("%s%.2fMB %s%dMB", freeLabel.getData(), static_cast<double>(freeMB), totalLabel.getData(),
                          totalMB);
}

StringData wholeMBText(int megabytes)
{
    return formatted<16>("%dMB", megabytes);
}

StringData memSizeText(float megabytes)
{
    return formatted<10>("%.2fMB", static_cast<double>(megabytes));
}

StringData procDetailText(int pid, const char* userName)
{
    return formatted<255>("ID:%d USER:%s", pid, userName);
}

StringData cpuLoadText(float percent)
{
    return formatted<255>("CPU:%4.2f%%", static_cast<double>(percent));
}

bool isCompanionProcess(const char* procName)
{
    return strcasecmp(procName, "Velmark_1") == 0 || strcasecmp(procName, "BrixServer") == 0;
}

bool containsNoCase(const char* name, const char* text)
{
    const std::size_t nameLength = std::strlen(name);
    const std::size_t textLength = std::strlen(text);
    for (std::size_t start = 0; start + textLength <= nameLength; ++start) {
        if (strncasecmp(name + start, text, textLength) == 0)
            return true;
    }
    return false;
}
