#include "Classes/XmlLibrary.h"

#include "Classes/ProcList.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

bool libxml2Mapped()
{
    void* handle = dlopen("libxml2.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// This program links no libxml2 of its own, so what is mapped is what the
// reader loaded.
TEST(XmlLibrary, IsMappedOnlyWhileAReaderHoldsIt)
{
    ASSERT_FALSE(libxml2Mapped());
    {
        const XmlLibrary outer;
        ASSERT_TRUE(outer.loaded()) << outer.error();
        {
            const XmlLibrary inner;
            ASSERT_TRUE(inner.loaded()) << inner.error();
            const char text[] = "<processList/>";
            xmlDoc* doc = inner.xmlReadMemory(text, sizeof text - 1, "inline.xml", nullptr, XML_PARSE_NONET);
            ASSERT_NE(doc, nullptr);
            EXPECT_STREQ(reinterpret_cast<const char*>(inner.xmlDocGetRootElement(doc)->name), "processList");
            inner.xmlFreeDoc(doc);
        }
        EXPECT_TRUE(libxml2Mapped()) << "unloaded while another reader still held it";
    }
    EXPECT_FALSE(libxml2Mapped());

    // Reading the lists file leaves nothing of it mapped either, and a
    // second read works as the first did.
    const auto lists = std::filesystem::path(std::getenv("VELMARK_TEST_DATA")) / "ProcList.xml";
    for (int read = 0; read < 2; ++read) {
        std::vector<StringData> blackList;
        std::vector<StringData> whiteList;
        ASSERT_TRUE(readProcList(lists.c_str(), blackList, whiteList));
        EXPECT_FALSE(blackList.empty());
        EXPECT_FALSE(libxml2Mapped());
    }
}

}  // namespace
