#include "Classes/XmlLibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <string_view>
#include <type_traits>

namespace {

// libxml2's binary interface has kept this name since version 2.
constexpr const char* kLibraryName = "libxml2.so.2";

// ICU keeps what it opened for libxml2 (a converter for a file in another
// encoding) in caches of its own, which only a call into ICU frees: were it
// unloaded with libxml2, that memory would be lost on every read. So ICU,
// found among the libraries libxml2 brought, stays once loaded.
void keepIcuLoaded(void* handle)
{
    link_map* library = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &library) != 0)
        return;
    for (; library; library = library->l_next) {
        const std::string_view path = library->l_name;
        if (path.find("/libicu") == std::string_view::npos)
            continue;
        if (void* icu = dlopen(library->l_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(icu);
    }
}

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
        !load(xmlDocGetRootElement, "xmlDocGetRootElement") || !load(xmlResetLastError, "xmlResetLastError") ||
        !load(xmlGetLastError, "xmlGetLastError")) {
        dlclose(m_handle);
        m_handle = nullptr;
        return;
    }
    keepIcuLoaded(m_handle);
}

XmlLibrary::~XmlLibrary()
{
    // libxml2 frees its parser state in its own unload handler.
    if (m_handle)
        dlclose(m_handle);
}
