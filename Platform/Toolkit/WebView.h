// A web page in a view. The page itself is drawn by the display (an iframe);
// the toolkit keeps the request, the load state and the internal scroller
// (the web view's first subview), and asks the delegate before every
// navigation. Loads start on the next turn, never inside loadRequest().
#pragma once

#include "Platform/Toolkit/ScrollView.h"
#include "Platform/Toolkit/UrlRequest.h"
#include "Platform/Toolkit/View.h"

#include <cstdint>
#include <optional>
#include <string>

namespace toolkit {

class WebView;

enum class NavigationType { LinkClicked = 0, FormSubmitted = 1, BackForward = 2, Reload = 3, FormResubmitted = 4,
                            Other = 5 };

class WebViewDelegate {
public:
    virtual bool webViewShouldStartLoad(WebView& view, const UrlRequest& request, NavigationType type)
    {
        (void)view, (void)request, (void)type;
        return true;
    }
    virtual void webViewDidStartLoad(WebView& view) { (void)view; }
    virtual void webViewDidFinishLoad(WebView& view) { (void)view; }
    virtual void webViewDidFailLoad(WebView& view, const std::string& error) { (void)view, (void)error; }

protected:
    ~WebViewDelegate() = default;
};

class WebView : public View {
public:
    explicit WebView(Rect frame = {});

    const char* kindName() const override { return "WebView"; }
    void inspect(PropertyList& properties) const override;

    void loadRequest(UrlRequest request);
    // The request of the page shown or loading, if any.
    const std::optional<UrlRequest>& request() const { return m_request; }
    bool isLoading() const { return m_loading; }

    ScrollView& scroller() const { return *m_scroller; }

    WebViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(WebViewDelegate* delegate) { m_delegate = delegate; }

    // What the page does, as the display reports it. A link asks the delegate
    // like any navigation; a finished load gives the scroller its content size.
    void userFollowLink(std::string url);
    bool pageFinishedLoading(Size contentSize);
    bool pageFailedLoading(std::string error);

protected:
    void layoutSubviews() override;
    // The page drew for the first time after a load finished; on the turn
    // after the finish. Does nothing here.
    virtual void pageDidDraw(Rect rect) { (void)rect; }

private:
    void startNavigation(UrlRequest request, NavigationType type);

    Ref<ScrollView> m_scroller;
    std::optional<UrlRequest> m_request;
    bool m_loading = false;
    std::uint64_t m_navigation = 0; // a newer load cancels an older one still waiting
    WebViewDelegate* m_delegate = nullptr;
};

} // namespace toolkit
