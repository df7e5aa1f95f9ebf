// A font family's name, stored once for the whole program: every label
// carries its font, and a long list has thousands of labels in a handful of
// families, so each font holds a pointer instead of its own copy of the name.
#pragma once

#include <string>
#include <string_view>

namespace toolkit {

class FontFamily {
public:
    // The system font, "System".
    FontFamily();
    FontFamily(std::string_view name);
    FontFamily(const char* name) : FontFamily(std::string_view(name)) {}
    FontFamily(const std::string& name) : FontFamily(std::string_view(name)) {}

    const std::string& name() const { return *m_name; }
    operator std::string_view() const { return *m_name; }

    // Equal names are one stored name, so comparing the pointers compares them.
    friend bool operator==(const FontFamily& a, const FontFamily& b) { return a.m_name == b.m_name; }

private:
    const std::string* m_name;
};

} // namespace toolkit
