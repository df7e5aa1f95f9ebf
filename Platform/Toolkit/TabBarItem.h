// One tab of a tab bar: a title, an image and a tag.
#pragma once

#include "Platform/Toolkit/Image.h"
#include "Platform/Toolkit/Object.h"
#include "Platform/Toolkit/Ref.h"

#include <string>

namespace toolkit {

class TabBar;

class TabBarItem : public Object {
public:
    TabBarItem(std::string title, Ref<Image> image, int tag)
        : m_title(std::move(title)), m_image(std::move(image)), m_tag(tag) {}

    const char* kindName() const override { return "TabBarItem"; }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    Image* image() const { return m_image.get(); }
    void setImage(Ref<Image> image);
    int tag() const { return m_tag; }

private:
    friend class TabBar;
    void itemChanged();

    std::string m_title;
    Ref<Image> m_image;
    int m_tag;
    TabBar* m_bar = nullptr; // the bar showing the item; it clears this link
};

} // namespace toolkit
