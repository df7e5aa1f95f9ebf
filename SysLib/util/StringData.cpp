/*
 * Wraps a std::string and adds the parsing, searching and ordering the rest of the system relies
 * on. Ordering goes through naturalGreater, which cuts both strings into alternating digit and
 * text runs and compares them pairwise; operator< is derived from operator>, so both always agree.
 * Searches turn std::string's npos into -1, and conversions clamp instead of overflowing. split is
 * built on match, which cuts pieces off the front of a working copy, and getDataSection exposes
 * the same run cutting as the comparison to callers that walk a string themselves.
 */
#include "SysLib/util/StringData.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string_view>

namespace {

bool isDigitByte(char c)
{
    return c >= '0' && c <= '9';
}

// End of the section that starts at pos: the run of bytes of the same kind
// (digit or non-digit) as the byte at pos.
std::size_t sectionEnd(std::string_view text, std::size_t pos, bool isDigits)
{
    while (pos < text.size() && isDigitByte(text[pos]) == isDigits)
        ++pos;
    return pos;
}

// Longer digit runs are greater, so leading zeros count; equal lengths
// compare byte by byte. Returns <0, 0 or >0.
int compareDigitRuns(std::string_view a, std::string_view b)
{
    // Length decides before any digit is looked at: "10" beats "9" because 2 > 1, and "007" beats
    // "10" because 3 > 2. No number is built, so a run of any length compares without overflow.
    if (a.size() != b.size())
        return a.size() > b.size() ? 1 : -1;
    return a.compare(b);
}

// Letters fold to lower case; at the first difference the folded bytes
// decide as signed 8-bit values, and when only the case differs the
// upper-case one is greater. Returns <0, 0 or >0.
int compareTextRuns(std::string_view a, std::string_view b)
{
    const std::size_t shorter = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < shorter; ++i) {
        const bool upperA = a[i] >= 'A' && a[i] <= 'Z';
        const bool upperB = b[i] >= 'A' && b[i] <= 'Z';
        // Read as signed, bytes from 0x80 up are negative and therefore rank below every ASCII
        // character.
        const auto foldedA = static_cast<signed char>(upperA ? a[i] + ('a' - 'A') : a[i]);
        const auto foldedB = static_cast<signed char>(upperB ? b[i] + ('a' - 'A') : b[i]);
        if (foldedA != foldedB)
            return foldedA > foldedB ? 1 : -1;
        // Case decides at the first letter where it differs, before later letters are seen: "Ab"
        // is greater than "aa" although 'b' was never compared with 'a'.
        if (upperA != upperB)
            return upperA ? 1 : -1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() > b.size() ? 1 : -1;
}

// True only when a ranks strictly above b. For "item9" and "item10" the text runs tie, then the
// digit runs "9" and "10" differ in length, so the result is false; with the arguments swapped it
// is true.
bool naturalGreater(std::string_view a, std::string_view b)
{
    if (a.empty())
        return false;
    if (b.empty())
        return true;
    std::size_t posA = 0;
    std::size_t posB = 0;
    for (;;) {
        // Reached with a used up: it is either equal to b or a prefix of it, and neither is
        // greater. This test must come before the one for b, or equal strings would each be
        // greater than the other.
        if (posA >= a.size())
            return false;
        if (posB >= b.size())
            return true;
        const bool digitsA = isDigitByte(a[posA]);
        const bool digitsB = isDigitByte(b[posB]);
        if (digitsA != digitsB)
            return digitsB;  // at the same place a number ranks below text
        // Both positions are inside their strings here, so each run holds at least one byte and
        // the loop always advances.
        const std::size_t endA = sectionEnd(a, posA, digitsA);
        const std::size_t endB = sectionEnd(b, posB, digitsB);
        const std::string_view runA = a.substr(posA, endA - posA);
        const std::string_view runB = b.substr(posB, endB - posB);
        const int order = digitsA ? compareDigitRuns(runA, runB) : compareTextRuns(runA, runB);
        if (order != 0)
            return order > 0;
        posA = endA;
        posB = endB;
    }
}

}  // namespace

StringData::StringData() = default;
StringData::StringData(const StringData& other) = default;
StringData::StringData(StringData&& other) noexcept = default;
StringData::StringData(const char* text) : buf(text) {}
// A zero or negative n gives an empty string rather than a huge size after the cast.
StringData::StringData(const char* data, int n) : buf(data, n > 0 ? static_cast<std::size_t>(n) : 0) {}
StringData::~StringData() = default;

StringData& StringData::operator=(const StringData& other) = default;
StringData& StringData::operator=(StringData&& other) noexcept = default;

StringData& StringData::operator=(const char* text)
{
    buf = text;
    return *this;
}

StringData& StringData::operator+=(const char* text)
{
    buf += text;
    return *this;
}

void StringData::erase()
{
    buf.clear();
}

unsigned StringData::length() const
{
    return static_cast<unsigned>(buf.size());
}

bool StringData::isEmpty() const
{
    return buf.empty();
}

const char* StringData::getData() const
{
    return buf.c_str();
}

const char* StringData::getDataBuf() const
{
    return buf.c_str();
}

StringData::operator const char*() const
{
    return buf.c_str();
}

StringData::operator std::string() const
{
    return buf;
}

StringData::operator int() const
{
    // strtol instead of atoi: atoi's result on overflow is undefined.
    const long value = std::strtol(buf.c_str(), nullptr, 10);
    // Where long is wider than int, values between the two ranges reach this point unclamped;
    // strtol itself already stops at the limits of long. Text without a leading number gives 0.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

StringData::operator float() const
{
    const double value = std::strtod(buf.c_str(), nullptr);
    // Narrowing a double beyond the float range is undefined; saturate to
    // infinity as a float parse would.
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        return value > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(value);
}

signed char StringData::operator[](unsigned pos) const
{
    // Bytes from 0x80 up come back negative. A 0 can also be a zero byte stored inside the string,
    // so only length() tells the end for certain.
    return pos < buf.size() ? static_cast<signed char>(buf[pos]) : 0;
}

signed char StringData::operator[](int pos) const
{
    return pos < 0 ? 0 : (*this)[static_cast<unsigned>(pos)];
}

bool StringData::operator==(const char* text) const
{
    // The length counts too, so a string holding a zero byte never equals C text, which stops at
    // its first zero.
    return buf == text;
}

bool StringData::operator!=(const char* text) const
{
    return !(*this == text);
}

bool StringData::operator>(const StringData& other) const
{
    return naturalGreater(buf, other.buf);
}

bool StringData::operator<(const StringData& other) const
{
    // naturalGreater is false both for a smaller and for an identical string; the byte comparison
    // removes the identical case.
    return !(*this > other) && buf != other.buf;
}

int StringData::find(const StringData& what, int start) const
{
    if (start < 0)
        return -1;
    // A start past the end finds nothing and gives -1. An empty what is found at start itself
    // while start is within the length.
    const std::size_t pos = buf.find(what.buf, static_cast<std::size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int StringData::findlast(const StringData& set, int pos) const
{
    // set is a collection of single bytes, not a substring: findlast("/\\") gives the last
    // separator of either kind.
    const std::size_t from = pos < 0 ? std::string::npos : static_cast<std::size_t>(pos);
    const std::size_t found = buf.find_last_of(set.buf, from);
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

void StringData::replace(int pos, int n, const StringData& text)
{
    // A negative pos becomes a huge position, which std::string rejects.
    buf.replace(static_cast<std::size_t>(pos), n < 0 ? std::string::npos : static_cast<std::size_t>(n),
                text.buf);
}

StringData StringData::substr(int pos, int len) const
{
    StringData result;
    if (pos < 0 || (len < 1 && len != -1))
        return result;
    result.buf = buf.substr(static_cast<std::size_t>(pos),
                            len == -1 ? std::string::npos : static_cast<std::size_t>(len));
    return result;
}

StringData StringData::operator+(const StringData& other) const
{
    StringData result(*this);
    result.buf += other.buf;
    return result;
}

StringData StringData::operator+(const char* text) const
{
    StringData result(*this);
    result.buf += text;
    return result;
}

StringData StringData::operator+(int value) const
{
    StringData result(*this);
    result.buf += std::to_string(value);
    return result;
}

// With pattern "=" and cut set, "key=val" stores "key" in *before, leaves "val" and returns 0,
// while "=val" stores an empty string and returns -2. Both results mean found, so callers must
// compare with -1 rather than test for zero. The pattern and replacement are copies, so cutting
// cannot change them midway.
int StringData::match(StringData pattern, StringData* before, bool cut, StringData replacement)
{
    const std::size_t pos = buf.find(pattern.buf);
    if (pos == std::string::npos)
        return -1;
    if (before)
        before->buf = buf.substr(0, pos);
    if (cut)
        buf.replace(0, pos + pattern.buf.size(), replacement.buf);
    return pos == 0 ? -2 : 0;
}

// "a,,b" split at "," gives "a", "" and "b", or just "a" and "b" with skipRepeats. A leading
// separator still yields an empty piece 0 in both modes, because repeats are skipped only after a
// match.
std::map<int, StringData> StringData::split(const StringData& separator, bool skipRepeats) const
{
    std::map<int, StringData> pieces;
    StringData rest(*this);
    int counter = 0;
    // An empty separator would be found at the front forever; the whole
    // string is then one piece.
    while (!separator.isEmpty()) {
        StringData piece;
        if (rest.match(separator, &piece, true, StringData()) == -1)
            break;
        pieces[counter++] = piece;
        if (skipRepeats) {
            while (rest.buf.starts_with(separator.buf))
                rest.buf.erase(0, separator.buf.size());
        }
    }
    if (!rest.isEmpty())
        pieces[counter] = rest;
    return pieces;
}

void StringData::removeSpaces()
{
    const std::size_t first = buf.find_first_not_of(' ');
    if (first == std::string::npos) {
        buf.clear();
        return;
    }
    // Cutting the tail first keeps the index in first valid for the second erase.
    buf.erase(buf.find_last_not_of(' ') + 1);
    buf.erase(0, first);
}

void StringData::removeCRLF()
{
    std::erase_if(buf, [](char c) { return c == '\r' || c == '\n'; });
}

void StringData::removeTab()
{
    std::erase(buf, '\t');
}

void StringData::makePath(bool flag)
{
    // A name already ending in either kind of separator stays as it is. Otherwise "data" becomes
    // "data/" with flag true and "data\" with flag false.
    if (buf.empty() || buf.back() == '/' || buf.back() == '\\')
        return;
    if (flag)
        buf += buf.find('\\') != std::string::npos ? '\\' : '/';
    else
        buf += buf.find('/') != std::string::npos ? '/' : '\\';
}

// Repeated calls with the same next walk the text: "ab12" gives "ab" with next 2, then "12" with
// next 4. out is never cleared here, so a caller wanting separate sections must empty it between
// calls.
void getDataSection(const StringData& text, unsigned& next, StringData& out, bool& isDigits)
{
    const std::string_view bytes(text.getData(), text.length());
    if (next >= bytes.size()) {
        isDigits = false;
        return;
    }
    isDigits = isDigitByte(bytes[next]);
    const std::size_t end = sectionEnd(bytes, next, isDigits);
    out = out + StringData(bytes.data() + next, static_cast<int>(end - next));
    next = static_cast<unsigned>(end);
}

bool isEqualNoCase(const StringData& a, const StringData& b)
{
    // Equal lengths let one index serve both strings. Unlike the natural order, this treats "Key"
    // and "key" as the same.
    if (a.length() != b.length())
        return false;
    const char* bytesA = a.getData();
    const char* bytesB = b.getData();
    for (unsigned i = 0; i < a.length(); ++i) {
        // Only ASCII letters fold, as toupper does in the "C" locale.
        const auto upperA = static_cast<unsigned char>(bytesA[i] >= 'a' && bytesA[i] <= 'z' ? bytesA[i] - 32 : bytesA[i]);
        const auto upperB = static_cast<unsigned char>(bytesB[i] >= 'a' && bytesB[i] <= 'z' ? bytesB[i] - 32 : bytesB[i]);
        if (upperA != upperB)
            return false;
    }
    return true;
}

std::ostream& operator<<(std::ostream& os, const StringData& text)
{
    // Writing by length keeps zero bytes that printing as C text would cut off.
    return os.write(text.getData(), static_cast<std::streamsize>(text.length()));
}
