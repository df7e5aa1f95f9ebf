#include "Platform/Display/HeldViews.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <unordered_set>
#include <utility>

namespace display {

namespace {

// Deeper than any screen; a loop in stale records ends here rather than hang.
constexpr int kDeepestChain = 256;

}  // namespace

void HeldViews::Record::add(unsigned name, std::uint64_t hash)
{
    if (name >= kNoName) {
        m_fits = false;
        return;
    }
    m_present |= std::uint64_t{1} << name;
    m_fields->emplace_back(name, hash);
    ++m_count;
}

// A 64-bit hash: a property that changed and still hashed the same would
// leave a browser showing the old value, and a refresh compares thousands.
std::uint64_t HeldViews::hash(std::string_view json) { return std::hash<std::string_view>{}(json); }

const HeldViews::View* HeldViews::find(toolkit::ObjectId id) const
{
    auto found = std::lower_bound(m_views.begin(), m_views.end(), id, [](const View& view, toolkit::ObjectId key) { return view.id < key; });
    return found == m_views.end() || found->id != id ? nullptr : &*found;
}

HeldViews::View* HeldViews::findToChange(toolkit::ObjectId id) { return const_cast<View*>(std::as_const(*this).find(id)); }

bool HeldViews::holds(const View& view, unsigned name, std::uint64_t hash) const
{
    if (name >= kNoName || !((view.present >> name) & 1U))
        return false;
    return hashOf(view, name) == hash;
}

std::uint64_t HeldViews::hashOf(const View& view, unsigned name) const
{
    const auto below = view.present & ((std::uint64_t{1} << name) - 1);
    return m_hashes[view.firstHash + static_cast<std::size_t>(std::popcount(below))];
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

// Gives the memory back too: a long list's records run to megabytes. (An
// assignment of `{}` would pick the initializer-list overload, which keeps
// the capacity.)
void HeldViews::clear()
{
    m_views = std::vector<View>();
    m_hashes = std::vector<std::uint64_t>();
}

// The records are rebuilt end to end, the kept ones and the new ones merged
// by id: a message that rewrites a long list's records replaces most of them
// anyway, and the flat arrays cost no bytes beyond the records' own.
void HeldViews::apply(Update& update)
{
    if (!applyInPlace(update))
        rebuild(update);
    for (const auto& [id, position] : update.positions) {
        if (View* view = findToChange(id))
            view->position = position;
    }
    update = {};
}

// Most turns change a few views the browsers hold, each keeping the same
// set of properties (a label's new text): their records are overwritten
// where they lie.
bool HeldViews::applyInPlace(Update& update)
{
    if (!update.gone.empty())
        return false;
    for (const auto& [id, record] : update.records) {
        const View* view = find(id);
        if (!view || !record.fits() || view->present != record.present())
            return false;
    }
    for (auto& [id, record] : update.records) {
        const std::span<Field> fields = record.fields();
        std::sort(fields.begin(), fields.end());
        View* view = findToChange(id);
        view->superview = record.m_superview;
        for (std::size_t i = 0; i < fields.size(); ++i)
            m_hashes[view->firstHash + i] = fields[i].second;
    }
    return true;
}

void HeldViews::rebuild(Update& update)
{
    std::sort(update.records.begin(), update.records.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::unordered_set<toolkit::ObjectId> gone(update.gone.begin(), update.gone.end());
    std::vector<View> views;
    views.reserve(m_views.size() + update.records.size());
    std::vector<std::uint64_t> hashes;
    hashes.reserve(m_hashes.size() + update.fields.size());
    auto keep = [&](const View& view) {
        View copy = view;
        copy.firstHash = static_cast<std::uint32_t>(hashes.size());
        const auto count = static_cast<std::size_t>(std::popcount(view.present));
        hashes.insert(hashes.end(), m_hashes.begin() + view.firstHash, m_hashes.begin() + view.firstHash + count);
        views.push_back(copy);
    };
    auto add = [&](toolkit::ObjectId id, Record& record) {
        const std::span<Field> fields = record.fields();
        std::sort(fields.begin(), fields.end());
        const View* old = find(id);
        views.push_back({.id = id, .superview = record.m_superview, .present = record.m_present, .names = record.m_names,
                         .position = old ? old->position : 0, .firstHash = static_cast<std::uint32_t>(hashes.size())});
        for (const Field& field : fields)
            hashes.push_back(field.second);
    };
    auto next = update.records.begin();
    for (const View& view : m_views) {
        for (; next != update.records.end() && next->first < view.id; ++next) {
            if (next->second.fits())
                add(next->first, next->second);
        }
        if (next != update.records.end() && next->first == view.id) {
            if (next->second.fits())
                add(next->first, next->second);
            ++next;
        } else if (!gone.contains(view.id)) {
            keep(view);
        }
    }
    for (; next != update.records.end(); ++next) {
        if (next->second.fits())
            add(next->first, next->second);
    }
    // Room reserved for views that the update replaced is given back, so
    // that an idle screen holds only what the browsers hold.
    views.shrink_to_fit();
    hashes.shrink_to_fit();
    m_views = std::move(views);
    m_hashes = std::move(hashes);
}

}  // namespace display
