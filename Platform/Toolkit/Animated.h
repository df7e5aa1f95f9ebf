// Whether a change is shown with the toolkit's own animation.
#pragma once

namespace toolkit {

enum class Animated { No, Yes };

} // namespace toolkit
