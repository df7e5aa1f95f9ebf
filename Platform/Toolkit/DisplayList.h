// The recorded drawing of one view: the commands a graphics context received,
// in order. The display replays them on a canvas; tests read them.
#pragma once

#include "Platform/Toolkit/Color.h"
#include "Platform/Toolkit/Font.h"
#include "Platform/Toolkit/Geometry.h"
#include "Platform/Toolkit/TextStyle.h"

#include <string>
#include <variant>
#include <vector>

namespace toolkit {

namespace draw {
struct SaveState { friend bool operator==(const SaveState&, const SaveState&) = default; };
struct RestoreState { friend bool operator==(const RestoreState&, const RestoreState&) = default; };
struct Translate { float dx, dy; friend bool operator==(const Translate&, const Translate&) = default; };
struct Scale { float sx, sy; friend bool operator==(const Scale&, const Scale&) = default; };
struct SetFillColor { Color color; friend bool operator==(const SetFillColor&, const SetFillColor&) = default; };
struct FillRect { Rect rect; friend bool operator==(const FillRect&, const FillRect&) = default; };
struct BeginPath { friend bool operator==(const BeginPath&, const BeginPath&) = default; };
struct MoveTo { Point point; friend bool operator==(const MoveTo&, const MoveTo&) = default; };
struct LineTo { Point point; friend bool operator==(const LineTo&, const LineTo&) = default; };
// A circular arc tangent to the lines current point -> corner and corner -> towards.
struct ArcToPoint {
    Point corner;
    Point towards;
    float radius;
    friend bool operator==(const ArcToPoint&, const ArcToPoint&) = default;
};
struct ClosePath { friend bool operator==(const ClosePath&, const ClosePath&) = default; };
struct FillPath { friend bool operator==(const FillPath&, const FillPath&) = default; };
// An image by the file it came from; the display serves that file.
struct DrawImage {
    std::string path;
    Size imageSize;
    Rect rect;
    friend bool operator==(const DrawImage&, const DrawImage&) = default;
};
struct DrawText {
    std::string text;
    Rect rect;
    Font font;
    LineBreakMode lineBreak;
    TextAlignment alignment;
    Color color; // the fill colour at the time of the call
    friend bool operator==(const DrawText&, const DrawText&) = default;
};
// The toolkit's own look of a part of a control, drawn by the display.
struct DrawStandard {
    std::string element; // "navigationBarBackground", "backButton"
    Rect rect;
    friend bool operator==(const DrawStandard&, const DrawStandard&) = default;
};
} // namespace draw

using DrawCommand = std::variant<draw::SaveState, draw::RestoreState, draw::Translate, draw::Scale,
                                 draw::SetFillColor, draw::FillRect, draw::BeginPath, draw::MoveTo,
                                 draw::LineTo, draw::ArcToPoint, draw::ClosePath, draw::FillPath,
                                 draw::DrawImage, draw::DrawText, draw::DrawStandard>;

using DisplayList = std::vector<DrawCommand>;

} // namespace toolkit
