#include "Platform/Server/InputParser.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace server {

namespace {

using Json = nlohmann::json;

// Which fields each type needs, beyond "type".
enum Field : unsigned {
    Id = 1u << 0,
    Point = 1u << 1,
    Index = 1u << 2,
    On = 1u << 3,
    Text = 1u << 4,
    Vector = 1u << 5,
};

struct TypeRule {
    std::string_view name;
    InputType type;
    unsigned fields;
};

constexpr std::array<TypeRule, 20> kRules{{
    {"tap", InputType::Tap, Id | Point},
    {"press", InputType::Press, Id},
    {"toggle", InputType::Toggle, Id | On},
    {"selectTab", InputType::SelectTab, Id | Index},
    {"back", InputType::Back, Id},
    {"selectRow", InputType::SelectRow, Id | Index},
    {"deleteRow", InputType::DeleteRow, Id | Index},
    {"scroll", InputType::Scroll, Id | Point},
    {"searchText", InputType::SearchText, Id | Text},
    {"searchEnd", InputType::SearchEnd, Id},
    {"searchButton", InputType::SearchButton, Id},
    {"searchCancel", InputType::SearchCancel, Id},
    {"searchBookmark", InputType::SearchBookmark, Id},
    {"selectSegment", InputType::SelectSegment, Id | Index},
    {"dialogButton", InputType::DialogButton, Id | Index},
    {"loadFinished", InputType::LoadFinished, Id | Text},
    {"loadFailed", InputType::LoadFailed, Id | Text},
    {"navigate", InputType::Navigate, Id | Text},
    {"acceleration", InputType::Acceleration, Vector},
    {"orientation", InputType::Orientation, Text},
}};

// Coordinates and readings beyond this are no screen's and no sensor's.
constexpr double kMaxMagnitude = 1e7;

std::optional<double> number(const Json& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        return std::nullopt;
    double value = found->get<double>();
    if (!std::isfinite(value) || std::fabs(value) > kMaxMagnitude)
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> identifier(const Json& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end() || !found->is_number_unsigned())
        return std::nullopt;
    return found->get<std::uint64_t>();
}

// A browser's name for itself: short, and kept apart from the number it is
// listed with.
bool isSourceName(const std::string& name)
{
    return !name.empty() && name.size() <= 32 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

// The optional fields of a search text edit; false when one is malformed
// or a source comes without its number or the other way round.
bool readEdit(const Json& object, InputEvent& event)
{
    if (auto base = object.find("base"); base != object.end()) {
        if (!base->is_string())
            return false;
        event.base = base->get<std::string>();
    }
    auto source = object.find("source");
    auto number = object.find("edit");
    if (source == object.end() && number == object.end())
        return true;
    if (source == object.end() || !source->is_string() || !isSourceName(source->get_ref<const std::string&>()))
        return false;
    if (number == object.end() || !number->is_number_unsigned() || number->get<std::uint64_t>() == 0)
        return false;
    event.source = source->get<std::string>();
    event.edit = number->get<std::uint64_t>();
    return true;
}

const char* textKey(InputType type)
{
    switch (type) {
    case InputType::Navigate: return "url";
    case InputType::Orientation: return "value";
    case InputType::LoadFinished:
    case InputType::LoadFailed: return "src";
    default: return "text";
    }
}

}  // namespace

base::Result<InputEvent> parseInput(std::string_view message)
{
    Json object = Json::parse(message, nullptr, false);
    if (object.is_discarded() || !object.is_object())
        return base::Error{0, "input is not a JSON object"};
    auto typeField = object.find("type");
    if (typeField == object.end() || !typeField->is_string())
        return base::Error{0, "input has no type"};
    const auto& typeName = typeField->get_ref<const std::string&>();
    const TypeRule* rule = nullptr;
    for (const auto& candidate : kRules) {
        if (candidate.name == typeName)
            rule = &candidate;
    }
    if (!rule)
        return base::Error{0, "unknown input type: " + typeName.substr(0, 40)};

    InputEvent event;
    event.type = rule->type;
    auto fail = [&](const char* field) { return base::Error{0, typeName + " needs a valid " + field}; };
    if (rule->fields & Id) {
        auto id = identifier(object, "id");
        if (!id)
            return fail("id");
        event.id = *id;
    }
    if (rule->fields & (Point | Vector)) {
        auto x = number(object, "x");
        auto y = number(object, "y");
        if (!x || !y)
            return fail("x and y");
        event.x = *x;
        event.y = *y;
    }
    if (rule->fields & Vector) {
        auto z = number(object, "z");
        if (!z)
            return fail("z");
        event.z = *z;
    }
    if (rule->fields & Index) {
        auto found = object.find("index");
        if (found == object.end() || !found->is_number_integer())
            return fail("index");
        auto index = found->get<std::int64_t>();
        if (index < -1 || index > std::numeric_limits<int>::max())
            return fail("index");
        event.index = static_cast<int>(index);
    }
    if (rule->fields & On) {
        auto found = object.find("on");
        if (found == object.end() || !found->is_boolean())
            return fail("on");
        event.on = found->get<bool>();
    }
    if (rule->type == InputType::LoadFinished) {
        event.x = number(object, "width").value_or(0);
        event.y = number(object, "height").value_or(0);
    }
    if (rule->fields & Text) {
        const char* key = textKey(rule->type);
        auto found = object.find(key);
        if (found == object.end() || !found->is_string())
            return fail(key);
        event.text = found->get<std::string>();
    }
    if (rule->type == InputType::SearchText && !readEdit(object, event))
        return fail("base, source and edit");
    return event;
}

}  // namespace server
