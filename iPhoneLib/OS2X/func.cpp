#include "iPhoneLib/OS2X/func.h"

#include "iPhoneLib/OS2X/Application.h"

CApplication* GlobalGetApp()
{
    return g_app;
}

std::string URLEncode(const std::string& text)
{
    static const char hexDigits[] = "0123456789abcdef";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '%') {
            encoded += "%25";
        } else if (byte == ' ') {
            encoded += "%20";
        } else if (byte >= 0x80) {
            encoded += '%';
            encoded += hexDigits[byte >> 4];
            encoded += hexDigits[byte & 0x0f];
        } else {
            encoded += c;
        }
    }
    return encoded;
}
