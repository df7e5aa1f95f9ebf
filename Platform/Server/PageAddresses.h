#pragma once
// Translates web view addresses between the program and the browser. The
// program names its own pages by file URL ("file://localhost/path"); the
// browser loads them from the server's resource folders. Web addresses
// pass through unchanged.

#include <optional>
#include <string>

namespace server {

class ResourceResolver;

class PageAddresses {
public:
    explicit PageAddresses(const ResourceResolver& resources) : m_resources(resources) {}

    // What the browser's frame should load, or nothing when the server may
    // not serve the page (a file outside the resource folders, a missing
    // file, an address of another kind): the browser then reports the load
    // failed.
    std::optional<std::string> browserAddress(const std::string& programAddress) const;

    // The program's address for a link the browser followed. The client sends
    // links to the server's own pages as paths ("/res/0/page.html"); those
    // become file URLs again, a path naming no served file becomes nothing.
    std::optional<std::string> programAddress(const std::string& browserAddress) const;

private:
    const ResourceResolver& m_resources;
};

}  // namespace server
