#include "Platform/Toolkit/PropertyNames.h"

#include "Platform/Toolkit/PropertyList.h"

#include <array>
#include <cassert>
#include <cstring>
#include <memory>

namespace toolkit {

namespace {

// The kinds whose construction takes nothing but a frame and whose every
// setter reports its change: their objects differ only in what was set on
// them. A kind made from other arguments (a button's type, a control's
// titles) or with properties that follow others unreported (a button's
// shown title follows its state) is not listed, and is compared whole.
constexpr std::array<std::string_view, 2> kMadeAlike{"View", "Label"};

} // namespace

PropertyNames::PropertyNames(const Object& object) : m_kind(object.kindName())
{
    PropertyList properties;
    object.inspect(properties);
    assert(properties.all().size() <= 64 && "a kind has at most 64 properties");
    for (const Property& property : properties.all())
        m_names.push_back(property.name);
    m_all = m_names.size() >= 64 ? ~PropertyMask{0} : (PropertyMask{1} << m_names.size()) - 1;
    for (std::string_view kind : kMadeAlike)
        m_madeAlike = m_madeAlike || kind == m_kind;
}

const PropertyNames& PropertyNames::of(const Object& object)
{
    // A handful of kinds, each met millions of times: the last one asked
    // for is most often asked for again (a list's labels).
    static std::vector<std::unique_ptr<PropertyNames>> tables;
    static const PropertyNames* last = nullptr;
    const char* kind = object.kindName();
    if (last && last->m_kind == kind)
        return *last;
    // A kind's name is one literal, so its address finds it; the text is
    // compared only for a kind not met by that address yet.
    for (const auto& table : tables) {
        if (table->m_kind == kind) {
            last = table.get();
            return *last;
        }
    }
    for (const auto& table : tables) {
        if (std::strcmp(table->m_kind, kind) == 0) {
            last = table.get();
            return *last;
        }
    }
    tables.push_back(std::unique_ptr<PropertyNames>(new PropertyNames(object)));
    last = tables.back().get();
    return *last;
}

unsigned PropertyNames::indexOf(std::string_view name) const
{
    // Names are literals, mostly the very ones the table was made from.
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i].data() == name.data() && m_names[i].size() == name.size())
            return static_cast<unsigned>(i);
    }
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i] == name)
            return static_cast<unsigned>(i);
    }
    return static_cast<unsigned>(m_names.size());
}

PropertyMask PropertyNames::bit(std::string_view name) const
{
    const unsigned index = indexOf(name);
    return index < m_names.size() ? PropertyMask{1} << index : 0;
}

} // namespace toolkit
