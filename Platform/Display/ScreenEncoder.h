#pragma once
// Writes the display's messages to browsers: the whole tree of the key
// window, and a turn's batch of changes. Each object goes out as its kind,
// its id and every property the toolkit lets it be inspected by.

#include "Platform/Display/PageAddresses.h"
#include "Platform/Display/PropertyEncoder.h"

#include "Platform/Toolkit/ChangeTracker.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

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

    nlohmann::json encodeObject(const toolkit::Object& object) const;

private:
    void encodeSubtree(const toolkit::View& view, nlohmann::json& objects) const;
    void addWhatTheClientNeeds(const toolkit::Object& object, nlohmann::json& encoded) const;

    PropertyEncoder m_properties;
    PageAddresses m_addresses;
    std::uint64_t m_sequence = 0;
};

// The client's name for a toolkit kind ("TableView" is "table").
std::string clientKind(const std::string& toolkitKind);

}  // namespace display
