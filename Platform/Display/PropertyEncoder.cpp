#include "Platform/Display/PropertyEncoder.h"

#include "Platform/Base/JsonWriter.h"
#include "Platform/Server/ResourceResolver.h"

#include <cmath>
#include <initializer_list>

namespace display {

namespace {

// Floats widened to double print as 0.30000001192092896; a ten-thousandth of
// a point is finer than any screen and prints as 0.3. Adding zero turns -0
// into 0, so equal values always have equal texts.
double rounded(double value)
{
    // JSON has no form for infinity or NaN, so both are written as 0.
    if (!std::isfinite(value))
        return 0;
    // 0.30000001192092896 scales to about 3000.0001, rounds to 3000 and comes back as 0.3. A tiny
    // -0.00004 scales to -0.4 and rounds to -0, which the added zero makes 0. ObjectList compares
    // values by their text, so "-0" and "0" would count as a difference.
    return std::round(value * 10000.0) / 10000.0 + 0.0;
}

void number(base::JsonWriter& out, double value) { out.number(rounded(value)); }

void numbers(base::JsonWriter& out, std::initializer_list<double> values)
{
    out.beginArray();
    for (double value : values)
        number(out, value);
    out.endArray();
}

void color(base::JsonWriter& out, const toolkit::Color& c) { numbers(out, {c.red, c.green, c.blue, c.alpha}); }
void rect(base::JsonWriter& out, const toolkit::Rect& r) { numbers(out, {r.x(), r.y(), r.width(), r.height()}); }

void font(base::JsonWriter& out, const toolkit::Font& f)
{
    out.beginObject();
    out.key("family");
    out.string(f.family);
    out.key("size");
    number(out, f.size);
    out.key("bold");
    out.boolean(f.weight == toolkit::FontWeight::Bold);
    out.endObject();
}

void stringMember(base::JsonWriter& out, std::string_view key, std::string_view text)
{
    out.key(key);
    out.string(text);
}

void numberMember(base::JsonWriter& out, std::string_view key, double value)
{
    out.key(key);
    number(out, value);
}

// Starts a drawing operation's object; the caller adds its operands and ends it.
void beginOperation(base::JsonWriter& out, std::string_view name)
{
    out.beginObject();
    stringMember(out, "op", name);
}

void operation(base::JsonWriter& out, std::string_view name)
{
    beginOperation(out, name);
    out.endObject();
}

void pointOperation(base::JsonWriter& out, std::string_view name, double x, double y)
{
    beginOperation(out, name);
    numberMember(out, "x", x);
    numberMember(out, "y", y);
    out.endObject();
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new mode. The return after it serves values that match no case, which are written as word wrap.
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

// Built like lineBreakName(), with left as the answer for a value outside the cases.
const char* alignmentName(toolkit::TextAlignment alignment)
{
    switch (alignment) {
    case toolkit::TextAlignment::Left: return "left";
    case toolkit::TextAlignment::Center: return "center";
    case toolkit::TextAlignment::Right: return "right";
    }
    return "left";
}

void animation(base::JsonWriter& out, const toolkit::AnimationInfo& info)
{
    out.beginObject();
    stringMember(out, "key", info.key);
    stringMember(out, "kind", info.kind);
    stringMember(out, "keyPath", info.keyPath);
    numberMember(out, "fromValue", info.fromValue);
    numberMember(out, "toValue", info.toValue);
    stringMember(out, "type", info.type);
    stringMember(out, "subtype", info.subtype);
    stringMember(out, "timing", info.timing);
    numberMember(out, "duration", info.duration);
    numberMember(out, "repeatCount", info.repeatCount);
    out.key("autoreverses");
    out.boolean(info.autoreverses);
    numberMember(out, "startTime", info.startTime);
    out.endObject();
}

}  // namespace

std::optional<std::string> PropertyEncoder::imageUrl(const std::string& path) const
{
    // An empty path names no image, so it is answered here without asking the resolver.
    if (path.empty())
        return std::nullopt;
    return m_resources.urlFor(path);
}

void PropertyEncoder::writeImageUrl(base::JsonWriter& out, const std::string& path) const
{
    auto url = imageUrl(path);
    if (url)
        out.string(*url);
    else
        out.null();
}

void PropertyEncoder::writeDrawing(base::JsonWriter& out, const toolkit::DisplayList& drawing) const
{
    namespace draw = toolkit::draw;
    out.beginArray();
    for (const auto& command : drawing) {
        std::visit(
            [&](const auto& c) {
                using C = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<C, draw::SaveState>) {
                    operation(out, "save");
                } else if constexpr (std::is_same_v<C, draw::RestoreState>) {
                    operation(out, "restore");
                } else if constexpr (std::is_same_v<C, draw::Translate>) {
                    pointOperation(out, "translate", c.dx, c.dy);
                } else if constexpr (std::is_same_v<C, draw::Scale>) {
                    pointOperation(out, "scale", c.sx, c.sy);
                } else if constexpr (std::is_same_v<C, draw::SetFillColor>) {
                    beginOperation(out, "fillColor");
                    out.key("color");
                    color(out, c.color);
                    out.endObject();
                } else if constexpr (std::is_same_v<C, draw::FillRect>) {
                    beginOperation(out, "fillRect");
                    out.key("rect");
                    rect(out, c.rect);
                    out.endObject();
                } else if constexpr (std::is_same_v<C, draw::BeginPath>) {
                    operation(out, "beginPath");
                } else if constexpr (std::is_same_v<C, draw::MoveTo>) {
                    pointOperation(out, "moveTo", c.point.x, c.point.y);
                } else if constexpr (std::is_same_v<C, draw::LineTo>) {
                    pointOperation(out, "lineTo", c.point.x, c.point.y);
                } else if constexpr (std::is_same_v<C, draw::ArcToPoint>) {
                    beginOperation(out, "arcTo");
                    numberMember(out, "x1", c.corner.x);
                    numberMember(out, "y1", c.corner.y);
                    numberMember(out, "x2", c.towards.x);
                    numberMember(out, "y2", c.towards.y);
                    numberMember(out, "radius", c.radius);
                    out.endObject();
                } else if constexpr (std::is_same_v<C, draw::ClosePath>) {
                    operation(out, "closePath");
                } else if constexpr (std::is_same_v<C, draw::FillPath>) {
                    operation(out, "fillPath");
                } else if constexpr (std::is_same_v<C, draw::DrawImage>) {
                    // An image that may not be served is left out of the drawing.
                    auto url = imageUrl(c.path);
                    if (!url)
                        return;
                    beginOperation(out, "image");
                    stringMember(out, "url", *url);
                    out.key("rect");
                    rect(out, c.rect);
                    out.endObject();
                } else if constexpr (std::is_same_v<C, draw::DrawText>) {
                    beginOperation(out, "text");
                    stringMember(out, "text", c.text);
                    out.key("rect");
                    rect(out, c.rect);
                    out.key("font");
                    font(out, c.font);
                    stringMember(out, "lineBreak", lineBreakName(c.lineBreak));
                    stringMember(out, "align", alignmentName(c.alignment));
                    out.key("color");
                    color(out, c.color);
                    out.endObject();
                } else if constexpr (std::is_same_v<C, draw::DrawStandard>) {
                    beginOperation(out, "standard");
                    stringMember(out, "element", c.element);
                    out.key("rect");
                    rect(out, c.rect);
                    out.endObject();
                }
            },
            command);
    }
    out.endArray();
}

void PropertyEncoder::write(base::JsonWriter& out, const toolkit::PropertyValue& value) const
{
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                out.null();
            } else if constexpr (std::is_same_v<V, bool>) {
                out.boolean(v);
            } else if constexpr (std::is_same_v<V, std::int64_t>) {
                out.integer(v);
            } else if constexpr (std::is_same_v<V, double>) {
                number(out, v);
            } else if constexpr (std::is_same_v<V, std::string>) {
                out.string(v);
            } else if constexpr (std::is_same_v<V, toolkit::ImageFile>) {
                writeImageUrl(out, v.path);
            } else if constexpr (std::is_same_v<V, toolkit::Point>) {
                numbers(out, {v.x, v.y});
            } else if constexpr (std::is_same_v<V, toolkit::Size>) {
                numbers(out, {v.width, v.height});
            } else if constexpr (std::is_same_v<V, toolkit::Rect>) {
                rect(out, v);
            } else if constexpr (std::is_same_v<V, toolkit::AffineTransform>) {
                numbers(out, {v.a, v.b, v.c, v.d, v.tx, v.ty});
            } else if constexpr (std::is_same_v<V, toolkit::Color>) {
                color(out, v);
            } else if constexpr (std::is_same_v<V, toolkit::Font>) {
                font(out, v);
            } else if constexpr (std::is_same_v<V, std::shared_ptr<const toolkit::DisplayList>>) {
                if (v)
                    writeDrawing(out, *v);
                else
                    out.null();
            } else {
                // Lists: image files become URLs, numbers are rounded like any other.
                out.beginArray();
                for (const auto& item : v) {
                    using Item = std::decay_t<decltype(item)>;
                    if constexpr (std::is_same_v<Item, std::string>) {
                        out.string(item);
                    } else if constexpr (std::is_same_v<Item, toolkit::ImageFile>) {
                        writeImageUrl(out, item.path);
                    } else if constexpr (std::is_same_v<Item, std::int64_t>) {
                        out.integer(item);
                    } else if constexpr (std::is_same_v<Item, double>) {
                        number(out, item);
                    } else {
                        animation(out, item);
                    }
                }
                out.endArray();
            }
        },
        value);
}

}  // namespace display
