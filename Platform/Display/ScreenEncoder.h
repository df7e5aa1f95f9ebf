#pragma once
// Writes the display's messages to browsers: the whole tree of the key
// window, and a turn's batch of changes. Each object goes out as its kind,
// its id and every property the toolkit lets it be inspected by, or as
// `like` an earlier object of the message with only what differs. A view
// the browsers hold goes as only what differs from what they hold; a view
// made in place of one just removed (a refreshed list and its rows) takes
// over the removed one's element and state, and goes the same way. Over a
// held view only the properties that may differ are read from the toolkit:
// what changed since the last message, or for a view taking over another,
// what either had set on it since it was made.

#include "Platform/Display/HeldViews.h"
#include "Platform/Display/ObjectList.h"
#include "Platform/Server/PageAddresses.h"
#include "Platform/Display/PropertyEncoder.h"

#include "Platform/Toolkit/ChangeTracker.h"
#include "Platform/Toolkit/PropertyList.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace toolkit {
class Object;
class View;
}  // namespace toolkit

namespace display {

class ScreenEncoder {
public:
    explicit ScreenEncoder(const server::ResourceResolver& resources) : m_properties(resources), m_addresses(resources) {}

    // Every view from `root` down; `root` may be null before launching ends.
    std::string treeMessage(const toolkit::View* root);
    std::string changesMessage(const toolkit::ChangeBatch& batch);

    // What the browsers hold after the last message, as the display keeps it.
    const HeldViews& held() const { return m_held; }
    // How many property values the last message read from the toolkit: what
    // it cost beside the views it named.
    std::size_t propertiesRead() const { return m_propertiesRead; }

    enum class Extra : unsigned;

private:
    class ChangedViews;
    class Pairing;

    // What a message changes in the held records, applied once it is
    // written: until then every decision reads what the browsers hold.
    using Recording = HeldViews::Update;
    // How an object is written: in full, or over the view the browsers
    // hold for it (its own, or the one it takes over), reading only the
    // properties that may differ from it.
    struct Base {
        const HeldViews::View* view = nullptr;
        const Pairing* pairing = nullptr;
        toolkit::PropertyMask read = 0;
    };
    class PropertySink;

    void collect(const toolkit::Object& object, ObjectList& objects, Recording& recording, Base base);
    void collectSubtree(const toolkit::View& view, ObjectList& objects, Recording& recording);
    void addWhatTheClientNeeds(const toolkit::Object& object, const toolkit::PropertyNames& names,
                               PropertySink& sink) const;
    // The hash a view's superview or subviews would have with the views
    // taken over this message under their old ids, as the browsers hold them.
    std::uint64_t heldHash(const toolkit::View& view, std::string_view name, const Pairing& pairing);
    // The hash of a value's text, as the held records keep it.
    std::uint64_t valueHash(const toolkit::PropertyValue& value);

    PropertyEncoder m_properties;
    server::PageAddresses m_addresses;
    std::uint64_t m_sequence = 0;
    // Reused for every object inspected. A message's objects are not kept
    // between messages: a long list's text runs to megabytes, which the
    // program would otherwise hold while idle.
    toolkit::PropertyList m_inspected;
    std::size_t m_propertiesRead = 0;
    HeldViews m_held;
    std::string m_scratch; // a value's text read through the pairing
    // The last superview's held hash read through this message's pairing.
    std::optional<std::pair<toolkit::ObjectId, std::uint64_t>> m_superviewHash;
    // A browser that joined while changes waited holds the screen of its
    // tree, the others that of the last changes: no difference from either
    // is safe for all until the waiting changes have gone out.
    bool m_treeAheadOfChanges = true;
};

// A property the client takes for a fixed value when a message leaves it
// out, with that value as the property encoder writes it. The client
// declares the same values in its defaults.js.
struct AssumedValue {
    std::string_view name;
    std::string_view json;
};

std::span<const AssumedValue> valuesTheClientAssumes();

}  // namespace display
