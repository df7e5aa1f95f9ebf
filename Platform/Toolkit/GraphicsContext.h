// A drawing surface that records what is drawn into a display list. While a
// view draws, its context is the current one, so drawing code can reach it
// without being handed it (push and pop for contexts of one's own).
#pragma once

#include "Platform/Toolkit/Color.h"
#include "Platform/Toolkit/DisplayList.h"
#include "Platform/Toolkit/Font.h"
#include "Platform/Toolkit/Geometry.h"
#include "Platform/Toolkit/TextStyle.h"

#include <string_view>
#include <vector>

namespace toolkit {

class Image;

class GraphicsContext {
public:
    explicit GraphicsContext(DisplayList& list) : m_list(list) {}
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // The context on top of the stack, or nullptr outside drawing.
    static GraphicsContext* current();
    static void push(GraphicsContext& context);
    static void pop();
    // Makes a context current for its lifetime.
    class Scope {
    public:
        explicit Scope(GraphicsContext& context) { push(context); }
        ~Scope() { pop(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // The saved state is the fill colour; transforms are the display's to replay.
    void saveState();
    void restoreState();
    void translate(float dx, float dy);
    void scale(float sx, float sy);

    void setFillColor(Color color);
    Color fillColor() const { return m_fillColor; }
    void fillRect(Rect rect);

    void beginPath();
    void moveTo(Point point);
    void lineTo(Point point);
    void addArcToPoint(Point corner, Point towards, float radius);
    void closePath();
    void fillPath();

    void drawImage(const Image& image, Rect rect);
    // Text in the current fill colour, laid into `rect`.
    void drawText(std::string_view text, Rect rect, const Font& font, LineBreakMode lineBreak,
                  TextAlignment alignment);

    // Asks the display to draw the toolkit's own look of `element` there.
    void drawStandard(std::string_view element, Rect rect);

    const DisplayList& displayList() const { return m_list; }

private:
    DisplayList& m_list;
    Color m_fillColor = Color::black();
    std::vector<Color> m_savedFillColors;
};

} // namespace toolkit
