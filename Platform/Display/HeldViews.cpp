#include "Platform/Display/HeldViews.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace display {

namespace {

// Deeper than any screen; a loop in stale records ends here rather than hang.
constexpr int kDeepestChain = 256;

}  // namespace

bool HeldViews::View::holds(unsigned name, std::uint64_t hash) const
{
    if (name >= kNoName || !((present >> name) & 1U))
        return false;
    const auto below = present & ((std::uint64_t{1} << name) - 1);
    return hashes[static_cast<std::size_t>(std::popcount(below))] == hash;
}

void HeldViews::Record::add(unsigned name, std::uint64_t hash)
{
    if (name >= kNoName) {
        m_fits = false;
        return;
    }
    m_present |= std::uint64_t{1} << name;
    m_fields.emplace_back(name, hash);
}

HeldViews::View HeldViews::Record::finish()
{
    std::sort(m_fields.begin(), m_fields.end());
    View view{.kind = m_kind, .superview = m_superview, .present = m_present,
              .hashes = std::make_unique<std::uint64_t[]>(m_fields.size())};
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        view.hashes[i] = m_fields[i].second;
    return view;
}

// A 64-bit hash: a property that changed and still hashed the same would
// leave a browser showing the old value, and a refresh compares thousands.
std::uint64_t HeldViews::hash(std::string_view json) { return std::hash<std::string_view>{}(json); }

unsigned HeldViews::nameIndex(std::string_view kind, std::string_view name)
{
    auto& names = m_names[kind];
    auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end())
        return static_cast<unsigned>(found - names.begin());
    if (names.size() >= kNoName)
        return kNoName;
    names.push_back(name);
    return static_cast<unsigned>(names.size() - 1);
}

std::string_view HeldViews::nameOf(std::string_view kind, unsigned index) const
{
    auto found = m_names.find(kind);
    return found == m_names.end() || index >= found->second.size() ? std::string_view{} : found->second[index];
}

const HeldViews::View* HeldViews::find(toolkit::ObjectId id) const
{
    auto found = m_views.find(id);
    return found == m_views.end() ? nullptr : &found->second;
}

bool HeldViews::shown(toolkit::ObjectId id) const
{
    for (int depth = 0; depth < kDeepestChain && id != 0; ++depth) {
        if (id == m_root)
            return true;
        const View* view = find(id);
        if (!view)
            return false;
        id = view->superview;
    }
    return false;
}

void HeldViews::setPosition(toolkit::ObjectId id, std::uint32_t position)
{
    auto found = m_views.find(id);
    if (found != m_views.end())
        found->second.position = position;
}

std::size_t HeldViews::bytes() const
{
    // A node of the map holds the key, the record and a link, and the table
    // a bucket pointer per slot; the hashes are an array of their own.
    std::size_t bytes = m_views.bucket_count() * sizeof(void*);
    for (const auto& [id, view] : m_views)
        bytes += sizeof(id) + sizeof(view) + sizeof(void*) + static_cast<std::size_t>(std::popcount(view.present)) * sizeof(std::uint64_t);
    return bytes;
}

}  // namespace display
