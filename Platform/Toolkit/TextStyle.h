// How text is laid into a rectangle: line breaking and alignment, with the
// numeric values the handheld toolkit gives them.
#pragma once

namespace toolkit {

enum class LineBreakMode {
    WordWrap = 0,
    CharacterWrap = 1,
    Clip = 2,
    HeadTruncation = 3,
    TailTruncation = 4,
    MiddleTruncation = 5,
};

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

} // namespace toolkit
