// Reads arbitrary bytes as the lists file: the reader must never crash, a
// refused file must leave both lists as they were, and no name may carry
// text from outside the document (a file beside it that an external
// entity could name, or an entity's replacement text).

#include "Classes/ProcList.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Markers that only the files beside the document hold.
constexpr const char* kOutsideText = "OUTSIDE-TEXT";

void require(bool holds)
{
    if (!holds)
        std::abort();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A folder of its own per fuzzing process, holding the document and the
// files an external entity or XInclude might reach.
const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        auto dir = std::filesystem::temp_directory_path() / ("proclist_fuzz." + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        writeFile(dir / "outside.txt", kOutsideText);
        writeFile(dir / "outside.xml", std::string("<processName>") + kOutsideText + "</processName>");
        // The reader reports refusals on standard output; keep it quiet.
        if (!std::freopen("/dev/null", "w", stdout))
            std::abort();
        return dir;
    }();
    return path;
}

bool carriesOutsideText(const std::vector<StringData>& names)
{
    for (const StringData& name : names) {
        if (std::string(name.getData(), name.length()).find(kOutsideText) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string document(reinterpret_cast<const char*>(data), size);
    // A document that spells the marker itself may of course list it.
    if (document.find(kOutsideText) != std::string::npos)
        return 0;
    const auto path = folder() / "ProcList.xml";
    // Registered after the folder exists, so it runs before the folder's
    // path goes; libFuzzer ends a timed run through exit().
    static const bool removedAtExit = std::atexit([] { std::filesystem::remove_all(folder()); }) == 0;
    (void)removedAtExit;
    writeFile(path, document);

    std::vector<StringData> blackList(2);
    std::vector<StringData> whiteList(2);
    const bool read = readProcList(path.c_str(), blackList, whiteList).ok();
    if (!read)
        require(blackList.size() == 2 && whiteList.size() == 2);
    require(blackList[0].isEmpty() && whiteList[1].isEmpty());
    // Character references can spell any text, the marker included.
    if (document.find("&#") == std::string::npos)
        require(!carriesOutsideText(blackList) && !carriesOutsideText(whiteList));
    return 0;
}
