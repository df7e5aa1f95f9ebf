#pragma once
// What every connected browser holds for each view the display last sent:
// its kind, superview, place among the superview's subviews, and a 64-bit
// hash of each property's JSON text. With it a message can say of a view
// only what differs from what the browsers already show, and a view made to
// replace one just removed can take over the removed one's element.

#include "Platform/Toolkit/Object.h"
#include "Platform/Toolkit/PropertyNames.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace display {

class HeldViews {
public:
    // One view as the browsers hold it. Properties are named by their place
    // in the kind's toolkit::PropertyNames, and what the display adds of its
    // own after those, at most 64 per kind; their hashes lie in one array
    // for all views, in index order.
    struct View {
        toolkit::ObjectId id = 0;
        toolkit::ObjectId superview = 0;
        std::uint64_t present = 0; // bit i: property i was sent
        const toolkit::PropertyNames* names = nullptr; // its kind's
        std::uint32_t position = 0; // among the superview's subviews
        std::uint32_t firstHash = 0;
    };

    // A property's name and the hash of its value.
    using Field = std::pair<unsigned, std::uint64_t>;

    // A view's record as one message writes it, property by property. Its
    // fields go to the end of the update's, which hold every record's one
    // after another: a refresh writes thousands of records, and a list
    // of their own each would be as many allocations.
    class Record {
    public:
        Record(const toolkit::PropertyNames& names, toolkit::ObjectId superview, std::vector<Field>& fields)
            : m_names(&names), m_superview(superview), m_fields(&fields), m_first(fields.size())
        {
        }
        void add(unsigned name, std::uint64_t hash);
        std::uint64_t present() const { return m_present; }
        // False when the kind has more names than a record can name.
        bool fits() const { return m_fits; }

    private:
        friend class HeldViews;
        std::span<Field> fields() const { return {m_fields->data() + m_first, m_count}; }

        const toolkit::PropertyNames* m_names;
        toolkit::ObjectId m_superview;
        std::uint64_t m_present = 0;
        bool m_fits = true;
        std::vector<Field>* m_fields;
        std::size_t m_first;
        std::size_t m_count = 0;
    };

    // What one message changes: records of the views it wrote with their
    // fields, the places of their subviews, and the views gone.
    struct Update {
        std::vector<std::pair<toolkit::ObjectId, Record>> records;
        std::vector<Field> fields;
        std::vector<std::pair<toolkit::ObjectId, std::uint32_t>> positions;
        std::vector<toolkit::ObjectId> gone;
    };

    static constexpr unsigned kNoName = 64;

    static std::uint64_t hash(std::string_view json);

    // Valid until the next apply() or clear().
    const View* find(toolkit::ObjectId id) const;
    // Whether property `name` of `view` was sent with a value of this hash.
    bool holds(const View& view, unsigned name, std::uint64_t hash) const;
    // The hash property `name` of `view` was sent with; the view must hold it.
    std::uint64_t hashOf(const View& view, unsigned name) const;
    // Whether every browser holds the view with the state recorded: its
    // superviews lead up to the root the browsers were last sent.
    bool shown(toolkit::ObjectId id) const;

    void clear();
    void setRoot(toolkit::ObjectId root) { m_root = root; }
    void apply(Update& update);

    std::size_t size() const { return m_views.size(); }
    // Heap bytes the records take, to measure what they cost per view.
    std::size_t bytes() const { return m_views.capacity() * sizeof(View) + m_hashes.capacity() * sizeof(std::uint64_t); }

private:
    bool applyInPlace(Update& update);
    void rebuild(Update& update);
    View* findToChange(toolkit::ObjectId id);

    // Sorted by id, so that a record costs no more than its own bytes.
    std::vector<View> m_views;
    std::vector<std::uint64_t> m_hashes;
    toolkit::ObjectId m_root = 0;
};

}  // namespace display
