// The look of a bar (navigation bar, search bar), as the handheld numbers it.
#pragma once

namespace toolkit {

enum class BarStyle { Default = 0, Black = 1, BlackTranslucent = 2 };

} // namespace toolkit
