// One level of a navigation bar: the title it shows while on top.
#pragma once

#include "Platform/Toolkit/Object.h"

#include <string>

namespace toolkit {

class NavigationBar;

class NavigationItem : public Object {
public:
    explicit NavigationItem(std::string title) : m_title(std::move(title)) {}

    const char* kindName() const override { return "NavigationItem"; }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);

private:
    friend class NavigationBar;
    std::string m_title;
    NavigationBar* m_bar = nullptr; // the bar it is stacked on; it clears this link
};

} // namespace toolkit
