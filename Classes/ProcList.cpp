#include "Classes/ProcList.h"

#include "Classes/XmlLibrary.h"

#include "SysLib/util/VFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A lists file names a few dozen processes; one over a megabyte is refused.
constexpr int kMaxProcListBytes = 1 << 20;

struct DocumentDeleter
{
    const XmlLibrary& xml;
    void operator()(xmlDoc* doc) const { xml.xmlFreeDoc(doc); }
};

bool isNamed(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The element's whole text, unchanged: its text and CDATA below it, in
// order. Entity references are left out rather than expanded.
void appendText(const xmlNode* node, std::string& text)
{
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            if (child->content)
                text += reinterpret_cast<const char*>(child->content);
        } else if (child->type == XML_ELEMENT_NODE) {
            appendText(child, text);
        }
    }
}

void appendNames(const xmlNode* list, std::vector<StringData>& names)
{
    for (const xmlNode* child = list->children; child; child = child->next) {
        if (!isNamed(child, "processName"))
            continue;
        std::string text;
        appendText(child, text);
        names.emplace_back(text.data(), static_cast<int>(text.size()));
    }
}

}  // namespace

bool readProcList(const char* path, std::vector<StringData>& blackList, std::vector<StringData>& whiteList)
{
    // Read by our own bounded read, which opens only a regular file (a FIFO
    // there would hang the program), then parsed from memory. No
    // XML_PARSE_NOENT (entities stay references) and no XML_PARSE_HUGE
    // (libxml2 keeps its limits against expansion attacks).
    std::vector<char> text;
    VFile file;
    if (file.setFile(path, VF_READ)) {
        const int length = file.getFileLen();
        if (length >= 0 && length <= kMaxProcListBytes) {
            text.resize(static_cast<std::size_t>(length));
            if (file.getAllFileData(text.data(), length) != length)
                text.clear();
        }
    }
    const XmlLibrary xml;
    if (!xml.loaded()) {
        std::fprintf(stderr, "the lists file cannot be read: %s\n", xml.error().c_str());
        return false;
    }
    const std::unique_ptr<xmlDoc, DocumentDeleter> doc(
        text.empty() ? nullptr
                     : xml.xmlReadMemory(text.data(), static_cast<int>(text.size()), path, nullptr,
                                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        DocumentDeleter{xml});
    if (!doc) {
        std::fputs("document Info.plist not parsed successfully. \n", stderr);
        return false;
    }
    const xmlNode* root = xml.xmlDocGetRootElement(doc.get());
    if (!root) {
        std::fputs("empty document\n", stderr);
        return false;
    }
    if (!isNamed(root, "processList")) {
        std::fputs("wrong processList xml\n", stderr);
        return false;
    }
    for (const xmlNode* child = root->children; child; child = child->next) {
        if (isNamed(child, "blackList"))
            appendNames(child, blackList);
        else if (isNamed(child, "whiteList"))
            appendNames(child, whiteList);
    }
    return true;
}
