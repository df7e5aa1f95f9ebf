#include "Classes/XmlLibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace {

// libxml2's binary interface has kept this name since version 2.
constexpr const char* kLibraryName = "libxml2.so.2";

}  // namespace

XmlLibrary::XmlLibrary()
{
    m_handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* reason = dlerror();
        m_error = reason ? reason : kLibraryName;
        return;
    }
    // Each as the type of libxml2's own declaration, which its headers give.
    auto load = [this](auto& function, const char* name) {
        if (void* symbol = dlsym(m_handle, name)) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(symbol);
            return true;
        }
        m_error = std::string(kLibraryName) + " has no " + name;
        return false;
    };
    if (!load(xmlReadMemory, "xmlReadMemory") || !load(xmlFreeDoc, "xmlFreeDoc") ||
        !load(xmlDocGetRootElement, "xmlDocGetRootElement")) {
        dlclose(m_handle);
        m_handle = nullptr;
    }
}

XmlLibrary::~XmlLibrary()
{
    // libxml2 frees its parser state in its own unload handler.
    if (m_handle)
        dlclose(m_handle);
}
