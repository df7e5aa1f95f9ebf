#include "Classes/ProcList.h"

#include "Classes/XmlLibrary.h"

#include "Platform/Files/CheckedFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A lists file names a few dozen processes; one over a megabyte is refused.
constexpr std::size_t kMaxProcListBytes = 1 << 20;
// The message a lists file that cannot be read or parsed has always given,
// kept for whoever looks for it; the error returned says which file and why.
constexpr const char* kNotParsed = "document Info.plist not parsed successfully. \n";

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

// What libxml2 found wrong with the document it refused, with its line.
std::string parseError(const XmlLibrary& xml)
{
    const xmlError* error = xml.xmlGetLastError();
    if (!error || !error->message)
        return "is not a well-formed XML document";
    std::string message = error->message;
    message.erase(message.find_last_not_of(" \n") + 1);
    return "line " + std::to_string(error->line) + ": " + message;
}

}  // namespace

base::Status readProcList(const char* path, std::vector<StringData>& blackList, std::vector<StringData>& whiteList)
{
    // Read through the trust rule, which opens only a regular file (a FIFO
    // there would hang the program), then parsed from memory. No
    // XML_PARSE_NOENT (entities stay references) and no XML_PARSE_HUGE
    // (libxml2 keeps its limits against expansion attacks).
    const auto text = files::readCheckedFile(path, files::FileTrust::Settings, kMaxProcListBytes);
    if (!text || text->empty()) {
        std::fputs(kNotParsed, stderr);
        return text ? base::Error{0, std::string(path) + ": is empty"} : text.error();
    }
    const XmlLibrary xml;
    if (!xml.loaded()) {
        std::fputs(kNotParsed, stderr);
        return base::Error{0, std::string(path) + ": cannot be read without libxml2: " + xml.error()};
    }
    xml.xmlResetLastError();
    const std::unique_ptr<xmlDoc, DocumentDeleter> doc(
        xml.xmlReadMemory(text->data(), static_cast<int>(text->size()), path, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        DocumentDeleter{xml});
    if (!doc) {
        std::fputs(kNotParsed, stderr);
        return base::Error{0, std::string(path) + ": " + parseError(xml)};
    }
    const xmlNode* root = xml.xmlDocGetRootElement(doc.get());
    if (!root) {
        std::fputs("empty document\n", stderr);
        return base::Error{0, std::string(path) + ": holds no element"};
    }
    if (!isNamed(root, "processList")) {
        std::fputs("wrong processList xml\n", stderr);
        return base::Error{0, std::string(path) + ": its root element is not processList"};
    }
    for (const xmlNode* child = root->children; child; child = child->next) {
        if (isNamed(child, "blackList"))
            appendNames(child, blackList);
        else if (isNamed(child, "whiteList"))
            appendNames(child, whiteList);
    }
    return base::Done{};
}
