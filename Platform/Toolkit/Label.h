// A read-only text in a rectangle. Labels take no touches by default and
// start with an opaque white background, as the handheld's do.
#pragma once

#include "Platform/Toolkit/Font.h"
#include "Platform/Toolkit/TextStyle.h"
#include "Platform/Toolkit/View.h"

#include <string>

namespace toolkit {

class Label : public View {
public:
    explicit Label(Rect frame = {});

    const char* kindName() const override { return "Label"; }
    void inspect(PropertyList& properties) const override;

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const Font& font() const { return m_font; }
    void setFont(Font font);
    Color textColor() const { return m_textColor; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    // 0 means as many lines as the frame holds.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreak; }
    void setLineBreakMode(LineBreakMode mode);

private:
    std::string m_text;
    Font m_font = Font::system(17);
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::Left;
    int m_numberOfLines = 1;
    LineBreakMode m_lineBreak = LineBreakMode::TailTruncation;
};

} // namespace toolkit
