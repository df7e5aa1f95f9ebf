// libxml2, loaded only while it is used: the lists file is read at start
// and when a page is made, and libxml2 would otherwise stay mapped (about
// 1 MB resident) for the rest of the run. The ICU it brings stays once
// loaded, since its caches outlive a read (see XmlLibrary.cpp).
#ifndef CLASSES_XMLLIBRARY_H
#define CLASSES_XMLLIBRARY_H

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <string>

class XmlLibrary
{
public:
    // Loads the library and the functions below; loaded() says whether it could.
    XmlLibrary();
    // Unloads it, once nothing else in the process holds it.
    ~XmlLibrary();
    XmlLibrary(const XmlLibrary&) = delete;
    XmlLibrary& operator=(const XmlLibrary&) = delete;

    bool loaded() const { return m_handle != nullptr; }
    // Why it could not be loaded.
    const std::string& error() const { return m_error; }

    // libxml2's own functions of these names.
    decltype(&::xmlReadMemory) xmlReadMemory = nullptr;
    decltype(&::xmlFreeDoc) xmlFreeDoc = nullptr;
    decltype(&::xmlDocGetRootElement) xmlDocGetRootElement = nullptr;
    decltype(&::xmlResetLastError) xmlResetLastError = nullptr;
    decltype(&::xmlGetLastError) xmlGetLastError = nullptr;

private:
    void* m_handle = nullptr;
    std::string m_error;
};

#endif
