// StringData: the one string type of the system. A value type over an 8-bit
// byte string with numeric conversion, prefix cutting, splitting, trimming,
// path completion and a natural order in which runs of digits compare as
// numbers (the order of every keyed container of StringData).
#ifndef SYSLIB_UTIL_STRINGDATA_H
#define SYSLIB_UTIL_STRINGDATA_H

#include <iosfwd>
#include <map>
#include <string>

class StringData
{
public:
    StringData();
    StringData(const StringData& other);
    StringData(StringData&& other) noexcept;
    // Copies the zero-terminated text; text must not be null.
    StringData(const char* text);
    // Copies exactly n bytes from data, zero bytes included.
    StringData(const char* data, int n);
    ~StringData();

    StringData& operator=(const StringData& other);
    StringData& operator=(StringData&& other) noexcept;
    StringData& operator=(const char* text);
    StringData& operator+=(const char* text);

    void erase();
    unsigned length() const;
    bool isEmpty() const;

    // Zero-terminated bytes, valid until the string next changes or dies.
    const char* getData() const;
    const char* getDataBuf() const;
    operator const char*() const;
    operator std::string() const;

    // The number conversions are explicit on purpose; keep them so. Beside
    // the conversion to const char*, an implicit int made "text" + s compile
    // silently as pointer arithmetic (the literal advanced by s's number,
    // not a joined string), and implicit int and float together made such
    // mixed expressions ambiguous. Write int(s) or float(s) where a number
    // is meant.
    //
    // The text read by the C atoi rules, clamped to the int range.
    explicit operator int() const;
    // The text read by the C atof rules, narrowed to single precision.
    explicit operator float() const;

    // The byte at pos, or 0 at or beyond the end.
    signed char operator[](unsigned pos) const;
    // Same as above for plain int positions (a negative one gives 0), so
    // that s[i] does not compete with the built-in pointer subscript.
    signed char operator[](int pos) const;

    bool operator==(const char* text) const;
    bool operator!=(const char* text) const;
    // Natural order: digit runs compare as numbers, a letter's lower-case
    // form ranks just below its upper-case form, a number below text.
    bool operator>(const StringData& other) const;
    // True when operator> is false and the bytes differ: a strict total order.
    bool operator<(const StringData& other) const;

    // Position of the first occurrence of what at or after start, or -1.
    int find(const StringData& what, int start = 0) const;
    // Position of the last byte at or before pos that is one of the bytes
    // of set, or -1; pos -1 searches from the end.
    int findlast(const StringData& set, int pos = -1) const;
    // Replaces n bytes at pos (fewer if the string ends first) with text;
    // a pos past the end throws std::out_of_range.
    void replace(int pos, int n, const StringData& text);
    // Empty for a negative pos or a len below 1 other than -1 (to the end);
    // a pos past the end throws std::out_of_range.
    StringData substr(int pos, int len = -1) const;

    StringData operator+(const StringData& other) const;
    StringData operator+(const char* text) const;
    // Appends the decimal form of value ("%d").
    StringData operator+(int value) const;

    // Finds the first pattern; when found, stores the bytes in front of it
    // in *before (if given) and, when cut is set, replaces everything up to
    // and including it with replacement. Returns -1 when not found, -2 when
    // found at position 0, 0 otherwise.
    int match(StringData pattern, StringData* before, bool cut, StringData replacement);
    // Pieces numbered from 0 between separators; skipRepeats folds runs of
    // separators into one. A trailing separator adds no empty last piece.
    std::map<int, StringData> split(const StringData& separator, bool skipRepeats) const;

    // Removes leading and trailing spaces (0x20 only).
    void removeSpaces();
    // Removes every CR and LF byte.
    void removeCRLF();
    // Removes every tab byte.
    void removeTab();
    // Ends a non-empty directory name with a separator: with flag false a
    // slash if it already holds one, else a backslash; with flag true a
    // backslash if it already holds one, else a slash.
    void makePath(bool flag);

private:
    std::string buf;
};

// Reads one section (a maximal run of digits or of non-digits) of text from
// position next, appending it to out; isDigits tells which kind it was.
// At the end of the text the section is empty and isDigits is false.
void getDataSection(const StringData& text, unsigned& next, StringData& out, bool& isDigits);

// Same length and equal bytes after ASCII upper-casing.
bool isEqualNoCase(const StringData& a, const StringData& b);

// Writes the bytes, so tests and diagnostics can print a StringData.
std::ostream& operator<<(std::ostream& os, const StringData& text);

#endif
