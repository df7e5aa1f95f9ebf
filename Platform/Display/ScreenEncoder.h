#pragma once
// Writes the display's messages to browsers: the whole tree of the key
// window, and a turn's batch of changes. Each object goes out as its kind,
// its id and every property the toolkit lets it be inspected by, or as
// `like` an earlier object of the message with only what differs.

#include "Platform/Display/ObjectList.h"
#include "Platform/Display/PageAddresses.h"
#include "Platform/Display/PropertyEncoder.h"

#include "Platform/Toolkit/ChangeTracker.h"
#include "Platform/Toolkit/PropertyList.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace toolkit {
class Object;
class View;
}  // namespace toolkit

namespace display {

class ScreenEncoder {
public:
    explicit ScreenEncoder(const ResourceResolver& resources) : m_properties(resources), m_addresses(resources) {}

    // Every view from `root` down; `root` may be null before launching ends.
    std::string treeMessage(const toolkit::View* root);
    std::string changesMessage(const toolkit::ChangeBatch& batch);

    // The one-object JSON value, for callers that need a value rather than
    // a message's text: the object in full, as a message without `like`
    // would carry it (read back from the text the messages are written with).
    nlohmann::json encodeObject(const toolkit::Object& object) const;

private:
    class ChangedViews;

    void collect(const toolkit::Object& object, ObjectList& objects, toolkit::PropertyList& properties) const;
    void collectSubtree(const toolkit::View& view, ObjectList& objects);
    void addWhatTheClientNeeds(const toolkit::Object& object, ObjectList& objects) const;

    PropertyEncoder m_properties;
    PageAddresses m_addresses;
    std::uint64_t m_sequence = 0;
    // Reused for every object inspected. A message's objects are not kept
    // between messages: a long list's text runs to megabytes, which the
    // program would otherwise hold while idle.
    toolkit::PropertyList m_inspected;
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
