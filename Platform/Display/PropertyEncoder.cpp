#include "Platform/Display/PropertyEncoder.h"

#include "Platform/Display/ResourceResolver.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace display {

using nlohmann::json;

namespace {

// Properties whose text is an image file's path.
constexpr std::array<std::string_view, 4> kImageProperties{"image", "backgroundImage", "imagePath", "backgroundImagePath"};

bool isImageProperty(std::string_view name)
{
    return std::find(kImageProperties.begin(), kImageProperties.end(), name) != kImageProperties.end();
}

// Floats widened to double print as 0.30000001192092896; a ten-thousandth of
// a point is finer than any screen and prints as 0.3.
double num(double value)
{
    if (!std::isfinite(value))
        return 0;
    return std::round(value * 10000.0) / 10000.0;
}

json pair(double first, double second) { return json::array({num(first), num(second)}); }
json color(const toolkit::Color& c) { return json::array({num(c.red), num(c.green), num(c.blue), num(c.alpha)}); }
json rect(const toolkit::Rect& r) { return json::array({num(r.x()), num(r.y()), num(r.width()), num(r.height())}); }

json font(const toolkit::Font& f)
{
    return {{"family", f.family}, {"size", num(f.size)}, {"bold", f.weight == toolkit::FontWeight::Bold}};
}

const char* lineBreakName(toolkit::LineBreakMode mode)
{
    switch (mode) {
    case toolkit::LineBreakMode::WordWrap: return "wordWrap";
    case toolkit::LineBreakMode::CharacterWrap: return "characterWrap";
    case toolkit::LineBreakMode::Clip: return "clip";
    case toolkit::LineBreakMode::HeadTruncation: return "headTruncation";
    case toolkit::LineBreakMode::TailTruncation: return "tailTruncation";
    case toolkit::LineBreakMode::MiddleTruncation: return "middleTruncation";
    }
    return "wordWrap";
}

const char* alignmentName(toolkit::TextAlignment alignment)
{
    switch (alignment) {
    case toolkit::TextAlignment::Left: return "left";
    case toolkit::TextAlignment::Center: return "center";
    case toolkit::TextAlignment::Right: return "right";
    }
    return "left";
}

json animation(const toolkit::AnimationInfo& info)
{
    return {{"key", info.key},           {"kind", info.kind},         {"keyPath", info.keyPath},
            {"fromValue", num(info.fromValue)}, {"toValue", num(info.toValue)},   {"type", info.type},
            {"subtype", info.subtype},   {"timing", info.timing},     {"duration", num(info.duration)},
            {"repeatCount", num(info.repeatCount)}, {"autoreverses", info.autoreverses}, {"startTime", num(info.startTime)}};
}

}  // namespace

json PropertyEncoder::imageUrl(const std::string& path) const
{
    if (path.empty())
        return nullptr;
    auto url = m_resources.urlFor(path);
    return url ? json(*url) : json(nullptr);
}

json PropertyEncoder::encodeDrawing(const toolkit::DisplayList& drawing) const
{
    namespace draw = toolkit::draw;
    json ops = json::array();
    for (const auto& command : drawing) {
        std::visit(
            [&](const auto& c) {
                using C = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<C, draw::SaveState>) {
                    ops.push_back({{"op", "save"}});
                } else if constexpr (std::is_same_v<C, draw::RestoreState>) {
                    ops.push_back({{"op", "restore"}});
                } else if constexpr (std::is_same_v<C, draw::Translate>) {
                    ops.push_back({{"op", "translate"}, {"x", num(c.dx)}, {"y", num(c.dy)}});
                } else if constexpr (std::is_same_v<C, draw::Scale>) {
                    ops.push_back({{"op", "scale"}, {"x", num(c.sx)}, {"y", num(c.sy)}});
                } else if constexpr (std::is_same_v<C, draw::SetFillColor>) {
                    ops.push_back({{"op", "fillColor"}, {"color", color(c.color)}});
                } else if constexpr (std::is_same_v<C, draw::FillRect>) {
                    ops.push_back({{"op", "fillRect"}, {"rect", rect(c.rect)}});
                } else if constexpr (std::is_same_v<C, draw::BeginPath>) {
                    ops.push_back({{"op", "beginPath"}});
                } else if constexpr (std::is_same_v<C, draw::MoveTo>) {
                    ops.push_back({{"op", "moveTo"}, {"x", num(c.point.x)}, {"y", num(c.point.y)}});
                } else if constexpr (std::is_same_v<C, draw::LineTo>) {
                    ops.push_back({{"op", "lineTo"}, {"x", num(c.point.x)}, {"y", num(c.point.y)}});
                } else if constexpr (std::is_same_v<C, draw::ArcToPoint>) {
                    ops.push_back({{"op", "arcTo"}, {"x1", num(c.corner.x)}, {"y1", num(c.corner.y)}, {"x2", num(c.towards.x)},
                                   {"y2", num(c.towards.y)}, {"radius", num(c.radius)}});
                } else if constexpr (std::is_same_v<C, draw::ClosePath>) {
                    ops.push_back({{"op", "closePath"}});
                } else if constexpr (std::is_same_v<C, draw::FillPath>) {
                    ops.push_back({{"op", "fillPath"}});
                } else if constexpr (std::is_same_v<C, draw::DrawImage>) {
                    auto url = imageUrl(c.path);
                    if (!url.is_null())
                        ops.push_back({{"op", "image"}, {"url", url}, {"rect", rect(c.rect)}});
                } else if constexpr (std::is_same_v<C, draw::DrawText>) {
                    ops.push_back({{"op", "text"},
                                   {"text", c.text},
                                   {"rect", rect(c.rect)},
                                   {"font", font(c.font)},
                                   {"lineBreak", lineBreakName(c.lineBreak)},
                                   {"align", alignmentName(c.alignment)},
                                   {"color", color(c.color)}});
                } else if constexpr (std::is_same_v<C, draw::DrawStandard>) {
                    ops.push_back({{"op", "standard"}, {"element", c.element}, {"rect", rect(c.rect)}});
                }
            },
            command);
    }
    return ops;
}

json PropertyEncoder::encode(std::string_view name, const toolkit::PropertyValue& value) const
{
    return std::visit(
        [&](const auto& v) -> json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<V, std::string>) {
                return isImageProperty(name) ? imageUrl(v) : json(v);
            } else if constexpr (std::is_same_v<V, toolkit::Point>) {
                return pair(v.x, v.y);
            } else if constexpr (std::is_same_v<V, toolkit::Size>) {
                return pair(v.width, v.height);
            } else if constexpr (std::is_same_v<V, toolkit::Rect>) {
                return rect(v);
            } else if constexpr (std::is_same_v<V, toolkit::AffineTransform>) {
                return json::array({num(v.a), num(v.b), num(v.c), num(v.d), num(v.tx), num(v.ty)});
            } else if constexpr (std::is_same_v<V, toolkit::Color>) {
                return color(v);
            } else if constexpr (std::is_same_v<V, toolkit::Font>) {
                return font(v);
            } else if constexpr (std::is_same_v<V, std::vector<toolkit::AnimationInfo>>) {
                json list = json::array();
                for (const auto& info : v)
                    list.push_back(animation(info));
                return list;
            } else if constexpr (std::is_same_v<V, std::shared_ptr<const toolkit::DisplayList>>) {
                return v ? encodeDrawing(*v) : json(nullptr);
            } else if constexpr (std::is_same_v<V, std::vector<std::string>>) {
                if (!isImageProperty(name) && name != "images" && name != "itemImages")
                    return json(v);
                json list = json::array();
                for (const auto& path : v)
                    list.push_back(imageUrl(path));
                return list;
            } else if constexpr (std::is_same_v<V, double>) {
                return num(v);
            } else {
                return json(v);  // bool, integers, integer lists
            }
        },
        value);
}

}  // namespace display
