#include "Classes/FigureText.h"

#include <cstdio>
#include <cstring>

#include <strings.h>

namespace {

// snprintf into a buffer of N bytes; longer texts are cut.
template <std::size_t N, typename... Args>
StringData formatted(const char* format, Args... args)
{
    char text[N];
    std::snprintf(text, sizeof text, format, args...);
    return StringData(text);
}

// Whether text opens with a full-width punctuation mark (U+3000 to U+303F,
// U+FF00 to U+FF0F, U+FF1A to U+FF20): such a mark carries its own space,
// and one before it reads as a gap ("5547.00MB ，共").
bool opensWithFullWidthPunctuation(const char* text)
{
    const auto byte = [text](int index) { return static_cast<unsigned char>(text[index]); };
    if (byte(0) == 0xE3 && byte(1) == 0x80)
        return true;
    if (byte(0) == 0xEF && byte(1) == 0xBC)
        return (byte(2) >= 0x80 && byte(2) <= 0x8F) || (byte(2) >= 0x9A && byte(2) <= 0xA0);
    return false;
}

} // namespace

StringData memLineText(const StringData& freeLabel, float freeMB, const StringData& totalLabel, int totalMB)
{
    const char* gap = opensWithFullWidthPunctuation(totalLabel.getData()) ? "" : " ";
    return formatted<255>("%s%.2fMB%s%s%dMB", freeLabel.getData(), static_cast<double>(freeMB), gap,
                          totalLabel.getData(), totalMB);
}

StringData wholeMBText(int megabytes)
{
    // The longest int, -2147483648, makes 13 characters with its unit, so 16 bytes also hold the
    // final null.
    return formatted<16>("%dMB", megabytes);
}

StringData megabytesText(float megabytes)
{
    // Room for the largest float in full: 39 digits, the point and two places.
    return formatted<48>("%.2fMB", static_cast<double>(megabytes));
}

StringData procDetailText(int pid, const char* userName)
{
    return formatted<255>("ID:%d USER:%s", pid, userName);
}

StringData cpuLoadText(float percent)
{
    return formatted<255>("CPU:%4.2f%%", static_cast<double>(percent));
}

bool containsNoCase(const char* name, const char* text)
{
    const std::size_t nameLength = std::strlen(name);
    const std::size_t textLength = std::strlen(text);
    // Adding to start, not subtracting the unsigned lengths, avoids a wrap when text is the longer
    // one: with lengths 2 and 5, 0 + 5 <= 2 fails at once.
    for (std::size_t start = 0; start + textLength <= nameLength; ++start) {
        if (strncasecmp(name + start, text, textLength) == 0)
            return true;
    }
    return false;
}
