// Checks StringData on arbitrary bytes: the natural order must be a strict
// total order (irreflexive, antisymmetric, total, transitive on triples),
// split pieces must join back to the text, and substr, match and the
// section walk must agree with plain std::string references.

#include "SysLib/util/StringData.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// The length goes along because the input may hold zero bytes, at which a plain C string would
// end.
StringData fromBytes(const std::string& bytes)
{
    return StringData(bytes.data(), static_cast<int>(bytes.size()));
}

std::string bytesOf(const StringData& text)
{
    return std::string(text.getData(), text.length());
}

// Aborts rather than asserts, so the checks also hold in a build with NDEBUG.
void require(bool holds)
{
    if (!holds)
        std::abort();
}

void checkOrder(const StringData& a, const StringData& b, const StringData& c)
{
    require(!(a > a) && !(a < a));
    const bool differ = bytesOf(a) != bytesOf(b);
    // For equal bytes the right side is false, so a < b must be false as well. Strings that differ
    // in any byte may not tie: "01" and "1" must order one way.
    require((a < b) == (!(a > b) && differ));
    // Exactly one of the two directions holds for different strings.
    if (differ)
        require((a > b) != (b > a));
    else
        require(!(a > b) && !(b > a));
    if (a > b && b > c)
        require(a > c);
    if (a < b && b < c)
        require(a < c);
}

void checkSplit(const std::string& bytes, const std::string& separator)
{
    // find reports an empty separator in any text, so the check on the pieces below could not hold
    // for one.
    if (separator.empty())
        return;
    const StringData text = fromBytes(bytes);
    const StringData sep = fromBytes(separator);
    for (const bool skipRepeats : {false, true}) {
        const auto pieces = text.split(sep, skipRepeats);
        std::string joined;
        int expectedKey = 0;
        for (const auto& [key, piece] : pieces) {
            require(key == expectedKey++);
            require(bytesOf(piece).find(separator) == std::string::npos);
            if (key > 0) {
                joined += separator;
                // Folded runs leave no empty piece after the first.
                if (skipRepeats)
                    require(!piece.isEmpty());
            }
            joined += bytesOf(piece);
        }
        // Without folding the text comes back whole, but for the trailing
        // separator, which adds no empty last piece.
        if (!skipRepeats)
            require(joined == bytes || joined + separator == bytes);
    }
}

void checkSubstr(const std::string& bytes, int pos, int len)
{
    const StringData text = fromBytes(bytes);
    std::string expected;
    bool expectThrow = false;
    // Outside this condition the reference is empty text without a throw, even when pos is past
    // the end. Within it, on "abc", pos 3 gives "", pos 4 must throw, and pos 1 with len -1 gives
    // "bc".
    if (pos >= 0 && (len >= 1 || len == -1)) {
        if (static_cast<std::size_t>(pos) > bytes.size())
            expectThrow = true;
        else
            expected = bytes.substr(static_cast<std::size_t>(pos), len == -1 ? std::string::npos : static_cast<std::size_t>(len));
    }
    try {
        const StringData got = text.substr(pos, len);
        require(!expectThrow && bytesOf(got) == expected);
    } catch (const std::out_of_range&) {
        require(expectThrow);
    }
}

void checkMatch(const std::string& bytes, const std::string& pattern, const std::string& replacement)
{
    StringData text = fromBytes(bytes);
    // A marker value, to show that a failed match leaves this output alone.
    StringData before("untouched");
    const int result = text.match(fromBytes(pattern), &before, true, fromBytes(replacement));
    // On "key=val" with pattern "=" and replacement ":", at is 3: the result must be 0, before
    // "key" and the text ":val". An empty pattern is found at 0, so it must give -2 and put the
    // replacement in front.
    const std::size_t at = bytes.find(pattern);
    if (at == std::string::npos) {
        require(result == -1 && bytesOf(text) == bytes && before == "untouched");
        return;
    }
    require(result == (at == 0 ? -2 : 0));
    require(bytesOf(before) == bytes.substr(0, at));
    require(bytesOf(text) == replacement + bytes.substr(at + pattern.size()));
}

void checkSections(const std::string& bytes)
{
    const StringData text = fromBytes(bytes);
    unsigned next = 0;
    std::string rebuilt;
    for (;;) {
        StringData section;
        // Starts as true so that the call at the end of the text must itself set it to false.
        bool isDigits = true;
        const unsigned from = next;
        getDataSection(text, next, section, isDigits);
        // An empty section is accepted only at the end, with next unmoved: "ab12" passes as "ab",
        // then "12", then empty.
        if (section.isEmpty()) {
            require(!isDigits && next == from && from >= bytes.size());
            break;
        }
        for (char c : bytesOf(section))
            require((c >= '0' && c <= '9') == isDigits);
        rebuilt += bytesOf(section);
    }
    require(rebuilt == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string a = input.ConsumeRandomLengthString(64);
    const std::string b = input.ConsumeRandomLengthString(64);
    const std::string c = input.ConsumeRandomLengthString(64);
    // Both ranges reach past the 64 bytes that a can hold and below -1, so positions beyond the
    // end and negative arguments come up too.
    const int pos = input.ConsumeIntegralInRange<int>(-2, 80);
    const int len = input.ConsumeIntegralInRange<int>(-2, 80);

    checkOrder(fromBytes(a), fromBytes(b), fromBytes(c));
    // Rotating the triple also compares c with a and gives the transitivity check other chains to
    // meet.
    checkOrder(fromBytes(c), fromBytes(a), fromBytes(b));
    checkSplit(a, b);
    checkSubstr(a, pos, len);
    checkMatch(a, b, c);
    checkSections(a);
    return 0;
}
