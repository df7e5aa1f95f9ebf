/*
 * Turns drawing calls into commands appended to a DisplayList in call order; nothing is painted
 * here. Two pieces of state stay on this side: the fill colour with its saved copies, and one
 * process-wide stack of contexts whose last entry is the current one. Callers pair push with pop,
 * and saveState with restoreState.
 */
#include "Platform/Toolkit/GraphicsContext.h"

#include "Platform/Toolkit/Image.h"

#include <cstdio>
#include <string>

namespace toolkit {

namespace {
std::vector<GraphicsContext*>& contextStack()
{
    // Holds plain pointers and owns nothing, so a pushed context must live until its pop.
    static std::vector<GraphicsContext*> stack;
    return stack;
}
} // namespace

GraphicsContext* GraphicsContext::current()
{
    auto& stack = contextStack();
    return stack.empty() ? nullptr : stack.back();
}

void GraphicsContext::push(GraphicsContext& context)
{
    contextStack().push_back(&context);
}

void GraphicsContext::pop()
{
    auto& stack = contextStack();
    // A surplus pop is ignored, because pop_back on an empty vector is undefined.
    if (!stack.empty())
        stack.pop_back();
}

void GraphicsContext::saveState()
{
    // The colour is saved here as well as in the list, since drawText reads it while recording:
    // set red, save, set blue, restore, and the next text is recorded in red.
    m_savedFillColors.push_back(m_fillColor);
    m_list.push_back(draw::SaveState{});
}

void GraphicsContext::restoreState()
{
    // An unbalanced restore would corrupt the replayed state; drop it.
    if (m_savedFillColors.empty()) {
        std::fprintf(stderr, "toolkit: restoreState without saveState ignored\n");
        return;
    }
    m_fillColor = m_savedFillColors.back();
    m_savedFillColors.pop_back();
    m_list.push_back(draw::RestoreState{});
}

void GraphicsContext::translate(float dx, float dy)
{
    m_list.push_back(draw::Translate{dx, dy});
}

void GraphicsContext::scale(float sx, float sy)
{
    m_list.push_back(draw::Scale{sx, sy});
}

void GraphicsContext::setFillColor(Color color)
{
    m_fillColor = color;
    m_list.push_back(draw::SetFillColor{color});
}

void GraphicsContext::fillRect(Rect rect)
{
    m_list.push_back(draw::FillRect{rect});
}

void GraphicsContext::beginPath()
{
    m_list.push_back(draw::BeginPath{});
}

void GraphicsContext::moveTo(Point point)
{
    m_list.push_back(draw::MoveTo{point});
}

void GraphicsContext::lineTo(Point point)
{
    m_list.push_back(draw::LineTo{point});
}

void GraphicsContext::addArcToPoint(Point corner, Point towards, float radius)
{
    m_list.push_back(draw::ArcToPoint{corner, towards, radius});
}

void GraphicsContext::closePath()
{
    m_list.push_back(draw::ClosePath{});
}

void GraphicsContext::fillPath()
{
    m_list.push_back(draw::FillPath{});
}

void GraphicsContext::drawImage(const Image& image, Rect rect)
{
    m_list.push_back(draw::DrawImage{image.path(), image.size(), rect});
}

void GraphicsContext::drawText(std::string_view text, Rect rect, const Font& font, LineBreakMode lineBreak,
                               TextAlignment alignment)
{
    // The characters are copied, as the caller's buffer may be gone when the list is read. The
    // command also carries its own colour, whereas FillRect records only a rectangle.
    m_list.push_back(draw::DrawText{std::string(text), rect, font, lineBreak, alignment, m_fillColor});
}

} // namespace toolkit

namespace toolkit {

void GraphicsContext::drawStandard(std::string_view element, Rect rect)
{
    m_list.push_back(draw::DrawStandard{std::string(element), rect});
}

} // namespace toolkit
