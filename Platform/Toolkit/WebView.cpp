/*
 * Tracks the loading of a page and reports it to the delegate; the outcome of the load is told to
 * it from outside. A navigation is posted to the main run loop and takes effect there, unless a
 * later one has replaced it or the delegate declines. It then stays loading until
 * pageFinishedLoading() or pageFailedLoading() ends it.
 */
#include "Platform/Toolkit/WebView.h"

#include "Platform/Toolkit/PropertyList.h"
#include "Platform/Toolkit/RunLoop.h"

namespace toolkit {

WebView::WebView(Rect frame) : View(frame), m_scroller(makeRef<ScrollView>(Rect({0, 0}, frame.size)))
{
    setBackgroundColor(Color::white(1));
    addSubview(*m_scroller);
}

void WebView::inspect(PropertyList& properties) const
{
    View::inspect(properties);
    properties.add("url", m_request ? m_request->url : std::string());
    properties.add("method", m_request ? m_request->method : std::string());
    properties.add("loading", m_loading);
    properties.add("scroller", static_cast<std::int64_t>(m_scroller->id()));
}

void WebView::loadRequest(UrlRequest request)
{
    startNavigation(std::move(request), NavigationType::Other);
}

void WebView::userFollowLink(std::string url)
{
    UrlRequest request;
    request.url = std::move(url);
    startNavigation(std::move(request), NavigationType::LinkClicked);
}

void WebView::startNavigation(UrlRequest request, NavigationType type)
{
    // The latest navigation wins: if two requests in one turn get 5 and 6, the task for 5 finds 6
    // and drops out.
    const std::uint64_t navigation = ++m_navigation;
    RunLoop::main().post([self = Ref<WebView>(this), navigation, request = std::move(request), type]() mutable {
        if (navigation != self->m_navigation)
            return;
        // Asked before any state changes, so declining leaves the current request and loading flag
        // alone.
        if (self->m_delegate && !self->m_delegate->webViewShouldStartLoad(*self, request, type))
            return;
        self->m_request = std::move(request);
        self->m_loading = true;
        self->propertyChanged("url");
        self->propertyChanged("method");
        self->propertyChanged("loading");
        if (self->m_delegate)
            self->m_delegate->webViewDidStartLoad(*self);
    });
}

bool WebView::pageFinishedLoading(Size contentSize)
{
    // Without a load in progress the report is ignored, so a second one changes nothing.
    if (!m_loading)
        return false;
    // The delegate may release the last reference to this view during its callback.
    Ref<WebView> keep(this);
    // Cleared before the delegate is called, so it may start the next load from there.
    updateProperty(m_loading, false, "loading");
    m_scroller->setContentSize(contentSize);
    m_scroller->setContentOffset({0, 0});
    if (m_delegate)
        m_delegate->webViewDidFinishLoad(*this);
    // Runs in a later task, after the delegate's callback; the bounds are read then, not now.
    RunLoop::main().post([self = Ref<WebView>(this)] { self->pageDidDraw(self->bounds()); });
    return true;
}

bool WebView::pageFailedLoading(std::string error)
{
    if (!m_loading)
        return false;
    Ref<WebView> keep(this);
    updateProperty(m_loading, false, "loading");
    if (m_delegate)
        m_delegate->webViewDidFailLoad(*this, error);
    return true;
}

void WebView::layoutSubviews()
{
    // Only the size follows; the scroller's own scroll offset is left alone.
    m_scroller->setFrame({{0, 0}, bounds().size});
}

} // namespace toolkit
