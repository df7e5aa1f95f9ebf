#pragma once
// A web view that reports taps on its page, as a reader that pages on taps
// would take them.

#include "Platform/Toolkit/WebView.h"

namespace demo {

class TappableWebView : public toolkit::WebView {
public:
    using WebView::WebView;

    void touchEnded(const toolkit::Touch& touch) override;
};

}  // namespace demo
