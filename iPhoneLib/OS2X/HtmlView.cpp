/*
 * Joins a node of the view tree to a native web view that acts as its own delegate. The owner's
 * create passes its settings to the peer before initWithFrame, which reads them and requests the
 * page; load events then travel back to the owner as overlay changes and messages. A finished load
 * only raises a flag, and the next drawing uses it to place the next-file button once. Touches are
 * sorted into drags, which may bring up a reader button, and taps, which go to the owner or turn a
 * page. The button logic shares the last recorded scroll position and the content size noted when
 * the button was placed.
 */
#include "iPhoneLib/OS2X/HtmlView.h"

#include "iPhoneLib/OS2X/Resource.h"

#include "SysLib/util/cpLog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The overlay's place while a page loads.
constexpr TRECT HUD_RECT = {70, 140, 250, 280};
// A local file's page is requested afresh, with this time-out in seconds.
constexpr double LOAD_TIMEOUT = 30;
// Room below a reader page's end for the next-file button.
constexpr float BUTTON_MARGIN = 100;
constexpr float BUTTON_HEIGHT = 80;
constexpr float BAR_HEIGHT = 48;
// Content hidden below the screen that needs no extra page step.
constexpr float SCROLL_END_MARGIN = 20;
const toolkit::Rect FAKE_VIEW_FRAME(0, 0, 320, 480);
// Taps here go to the owner as WM_TOUCHUP, whatever the mode.
const toolkit::Rect CENTRE_SQUARE(80, 160, 160, 160);

// Where a tap pages, by orientation: up regions first, then down regions.
struct TapRegions {
    std::vector<toolkit::Rect> up;
    std::vector<toolkit::Rect> down;
};
// Top third up, bottom third down. In the middle third only the centre square reacts, and
// handleTap tests that first.
const TapRegions PORTRAIT_REGIONS = {{{0, 0, 320, 160}}, {{0, 320, 320, 160}}};
// Still in the coordinates of the upright 320 by 480 screen, so "up" is the strip at the right
// edge plus the top middle block. Together with the centre square these regions cover the whole
// screen.
const TapRegions LANDSCAPE_REGIONS = {{{240, 0, 80, 480}, {80, 0, 160, 160}}, {{0, 0, 80, 480}, {80, 320, 160, 160}}};

bool inAny(const std::vector<toolkit::Rect>& regions, toolkit::Point point)
{
    return std::any_of(regions.begin(), regions.end(), [point](const toolkit::Rect& r) { return r.contains(point); });
}

// A file path as the address of a local page. Beyond what URLEncode
// escapes, "?" and "#" would end the path part of the address, so they are
// escaped too.
std::string fileAddress(const StringData& path)
{
    std::string encoded;
    // Runs over the already encoded text, so the percent signs added here are not escaped again:
    // "a?b#1" gives "a%3fb%231".
    for (char byte : URLEncode(path.getData())) {
        if (byte == '?')
            encoded += "%3f";
        else if (byte == '#')
            encoded += "%23";
        else
            encoded += byte;
    }
    return "file://localhost" + encoded;
}

void setFrameY(toolkit::View& view, float y, float width)
{
    const toolkit::Rect frame = view.frame();
    view.setFrame(toolkit::Rect(frame.x(), y, width, frame.height()));
}

} // namespace

CHtmlView::~CHtmlView()
{
    // The overlay was created with this view as its parent, so it goes first. The peer is
    // reference-counted and may outlive its owner; with the back pointer cleared, late callbacks
    // find null.
    m_pHud.reset();
    if (m_pWebView)
        m_pWebView->setHtmlView(nullptr);
}

bool CHtmlView::create(const TRECT& rect, CView* parent, bool openUrlMode)
{
    m_rect = rect;
    auto peer = toolkit::makeRef<PHtmlView>(frameFromRect(rect));
    // The owner and the settings must be in place before initWithFrame, which reads them to choose
    // the page, the overlay and the buttons.
    peer->setHtmlView(this);
    peer->setBandings(m_bBanding);
    peer->IsOpenUrl(openUrlMode);
    peer->IsDisplayButton(m_bShowButtons);
    peer->initWithFrame();
    m_pWebView = peer.get();
    m_pNativeView = peer;
    if (parent)
        parent->addChildView(this);

    // The page has already been requested by now, which is why the load callbacks check getHud for
    // null.
    m_pHud = std::make_unique<CProgressHUD>();
    m_pHud->create(HUD_RECT, this, false);
    m_pHud->SetBackColor(0, 0, 0, 0);

    OnCreate();
    return true;
}

// Before create this only stores the address, and initWithFrame loads it later.
void CHtmlView::openUrl(const StringData& url)
{
    m_strUrl = url;
    if (m_pWebView)
        m_pWebView->openurl(url);
}

void CHtmlView::gotoNextFile()
{
    // The second parameter tells the receiver the direction. An empty name means there is no such
    // file, and no command is sent.
    if (!m_strNextFile.isEmpty())
        OnCommand("openfile", {m_strNextFile, "nextfile"}, 0, 0);
}

void CHtmlView::gotoPreFile()
{
    if (!m_strPreFile.isEmpty())
        OnCommand("openfile", {m_strPreFile, "prefile"}, 0, 0);
}

PHtmlView::~PHtmlView()
{
    cpLog(7, "htmlview dealloc---");
}

void PHtmlView::setView(CView* view)
{
    // A view of another class gives null, which the peer treats like a missing owner.
    m_pHtmlView = dynamic_cast<CHtmlView*>(view);
}

void PHtmlView::initWithFrame()
{
    setBackgroundColor(toolkit::Color::white(1));
    setDelegate(this);
    m_pInternalScroller = &scroller();
    if (!m_bIsOpenUrl) {
        m_pFakeView = toolkit::makeRef<myUIView>(FAKE_VIEW_FRAME);
        m_pInternalScroller->addSubview(*m_pFakeView);
    }
    m_pInternalScroller->setBounces(m_bAllowBanding);
    m_pInternalScroller->setScrollEnabled(true);
    m_pInternalScroller->setDelegate(this);

    if (m_pHtmlView) {
        if (m_pHtmlView->isLocalFile())
            openfile(m_pHtmlView->getUrl());
        else
            openurl(m_pHtmlView->getUrl());
        // Read once here, so names set later do not change the captions or the enabled state.
        m_bShowPre = !m_pHtmlView->getPreFile().isEmpty();
        m_bShowNext = !m_pHtmlView->getNextFile().isEmpty();
    }
    m_bLandScape = false;
    m_bMouseDrag = false;
    m_fSize = 16;
    m_bAddButton = false;
    m_bLoadingFinish = false;
    m_lastY = 0;
    m_oldSize = {0, 0};

    if (m_bDisplayButtton) {
        // Both buttons are created but not yet added to a view. AddBottomButton later moves the
        // next button, while the previous one keeps y 0 and appears at the top of the text.
        for (toolkit::Ref<toolkit::Button>* button : {&m_preBtn, &m_nextBtn}) {
            *button = toolkit::makeRef<toolkit::Button>(toolkit::ButtonType::Custom,
                                                        toolkit::Rect(0, 0, frame().width(), BUTTON_HEIGHT));
            (*button)->setEnabled(true);
            (*button)->setBackgroundColor(toolkit::Color::white(0.4f));
            (*button)->setAlpha(0.7f);
            (*button)->addTarget(this, toolkit::ControlEvent::TouchUpInside);
        }
    }
    // Paging by taps starts switched off; setPageControl has an effect only after this call.
    m_bIsPageControl = false;
}

void PHtmlView::openurl(const StringData& url)
{
    toolkit::UrlRequest request;
    request.url = url.getData();
    request.cachePolicy = toolkit::CachePolicy::ReloadIgnoringLocalCacheData;
    request.timeoutSeconds = LOAD_TIMEOUT;
    StartNetwork();
    loadRequest(std::move(request));
}

void PHtmlView::openURL(const StringData& url, const StringData& postData)
{
    toolkit::UrlRequest request;
    request.url = url.getData();
    request.method = "POST";
    // The length is passed explicitly, so zero bytes inside the data are kept.
    request.body.assign(postData.getData(), postData.length());
    StartNetwork();
    loadRequest(std::move(request));
}

void PHtmlView::openfile(const StringData& path)
{
    toolkit::UrlRequest request;
    request.url = fileAddress(path);
    request.cachePolicy = toolkit::CachePolicy::ReloadIgnoringLocalCacheData;
    request.timeoutSeconds = LOAD_TIMEOUT;
    loadRequest(std::move(request));
}

void PHtmlView::gotoPreFile()
{
    if (m_pHtmlView)
        m_pHtmlView->gotoPreFile();
}

void PHtmlView::gotoNextFile()
{
    if (m_pHtmlView)
        m_pHtmlView->gotoNextFile();
}

void PHtmlView::controlEvent(toolkit::Control& sender, toolkit::ControlEvent event)
{
    if (event != toolkit::ControlEvent::TouchUpInside)
        return;
    // Outside reader mode both references are null and match no sender.
    if (&sender == m_preBtn.get())
        gotoPreFile();
    else if (&sender == m_nextBtn.get())
        gotoNextFile();
}

PHtmlView::Screen PHtmlView::screen() const
{
    // In both orientations the visible height is 20 less than the full height.
    return m_bLandScape ? Screen{300, 320, 480} : Screen{460, 480, 320};
}

float PHtmlView::pageStep(bool topBar, bool bottomBar) const
{
    const float visible = screen().visibleHeight - (topBar ? BAR_HEIGHT : 0) - (bottomBar ? BAR_HEIGHT : 0);
    // Upright without bars and with size 16: 460 / 16 - 1 = 27.75, rounded down to 27 lines, gives
    // a step of 432. With both bars 364 points remain, giving 21 lines or 336. m_fSize must not be
    // zero.
    return m_fSize * std::floor(visible / m_fSize - 1);
}

float PHtmlView::scrollOffset() const
{
    return m_pInternalScroller->contentOffset().y;
}

// For example, with a step of 432 and the next button at y 1000, offset 500 moves to 932, but
// offset 600 stays because only 400 points are left before the button.
void PHtmlView::pageDownWithTopBar(bool topBar, bool bottomBar)
{
    const float step = pageStep(topBar, bottomBar);
    const float offset = scrollOffset();
    if (offset > m_pInternalScroller->contentSize().height)
        return;
    // In reader mode a page step stops short once the next button shows.
    if (m_bDisplayButtton && step > m_nextBtn->frame().y() - offset)
        return;
    m_pInternalScroller->scrollPointVisibleAtTopLeft({0, offset + step});
}

void PHtmlView::pageUpWithTopBar(bool topBar, bool bottomBar)
{
    const float target = scrollOffset() - pageStep(topBar, bottomBar);
    // Offset 300 less a step of 432 would be -132, so the page stops at 0.
    m_pInternalScroller->scrollPointVisibleAtTopLeft({0, std::max(target, 0.0f)});
}

void PHtmlView::showReaderButton(toolkit::Button& button, const char* key, bool enabled)
{
    button.setTitle(localizedText(key));
    button.setEnabled(enabled);
    button.setBackgroundColor(toolkit::Color::white(enabled ? 0.4f : 0.1f));
}

void PHtmlView::AddBottomButton()
{
    if (!m_bDisplayButtton)
        return;
    const toolkit::Size content = m_pInternalScroller->contentSize();
    if (content.height > 0) {
        // Each run adds another 100 points to the content, so this must happen once per load;
        // pageDidDraw sees to that. Content 1000 high grows to 1100 with the button at 1000, while
        // content 200 high grows to 300, less than the screen's 480, and gets the button at 380.
        m_oldSize = {content.width, content.height + BUTTON_MARGIN};
        m_pInternalScroller->setContentSize(m_oldSize);
        const Screen metrics = screen();
        const float width = std::max(content.width, metrics.width);
        // A short page gets its button at the foot of the screen.
        const float y = m_oldSize.height < metrics.height ? metrics.height - BUTTON_MARGIN : content.height;
        setFrameY(*m_nextBtn, y, width);
        setFrameY(*m_preBtn, m_preBtn->frame().y(), width);
        DisplayBottomButton();
    }
    m_pInternalScroller->addSubview(*m_nextBtn);
}

void PHtmlView::DisplayBottomButton()
{
    if (!m_bDisplayButtton)
        return;
    showReaderButton(*m_nextBtn, m_bShowNext ? "CLICK_NEXT_READ" : "NONE_NEXT_READ", m_bShowNext);
}

void PHtmlView::checkForDisplayPreBtn()
{
    if (!m_bDisplayButtton)
        return;
    const float y = scrollOffset();
    // The previous button appears only at the very top. On a page shorter than the screen the two
    // buttons take turns, so the next button is removed here, and checkForDisplayBottomBtn does
    // the reverse.
    if (y == 0) {
        m_pInternalScroller->addSubview(*m_preBtn);
        if (screen().height > m_pInternalScroller->contentSize().height)
            m_nextBtn->removeFromSuperview();
        showReaderButton(*m_preBtn, m_bShowPre ? "CLICK_LAST_READ" : "NONE_LAST_READ", m_bShowPre);
    }
    if (m_lastY == 0 && y != 0)
        m_preBtn->removeFromSuperview();
    // The fraction is dropped, so an offset of 0.5 still counts as the top at the next check.
    m_lastY = static_cast<int>(y);
}

void PHtmlView::checkForDisplayBottomBtn()
{
    if (!m_bDisplayButtton)
        return;
    const toolkit::Size content = m_pInternalScroller->contentSize();
    const float y = scrollOffset();
    if (y == 0 && screen().height > content.height) {
        DisplayBottomButton();
        setFrameY(*m_nextBtn, screen().height - BUTTON_MARGIN, content.width);
        // Added to the web view itself rather than to the scroller, so it does not move with the
        // text. Setting m_bAddButton also stops scrollerDidEndScrolling from growing the content
        // from then on.
        addSubview(*m_nextBtn);
        m_bAddButton = true;
        m_preBtn->removeFromSuperview();
    }
    m_lastY = static_cast<int>(y);
}

void PHtmlView::coverContent()
{
    // There is no overlay in open-URL mode. Elsewhere, call this after each change of the content
    // size, or the overlay no longer matches the content.
    if (m_pFakeView)
        m_pFakeView->setFrame(toolkit::Rect({0, 0}, m_pInternalScroller->contentSize()));
}

void PHtmlView::scrollViewDidEndDragging(toolkit::ScrollView&, bool)
{
    scrollerDidEndScrolling();
}

void PHtmlView::scrollViewDidEndDecelerating(toolkit::ScrollView&)
{
    scrollerDidEndScrolling();
}

void PHtmlView::scrollerDidEndScrolling()
{
    if (!m_bDisplayButtton || m_bAddButton)
        return;
    const float y = scrollOffset();
    // The content still hidden below the screen; when a page step would
    // overshoot it, the content grows so that a whole step fits.
    const float hidden = m_oldSize.height - (screen().height + y) - SCROLL_END_MARGIN;
    // With a noted height of 1100 at offset 300, hidden is 1100 - 780 - 20 = 300. A step of 432
    // exceeds that by 132, so the content becomes 1232 high. The sum starts from m_oldSize and not
    // from the current size, so running again at the same offset adds nothing more.
    const float step = pageStep(false, false);
    if (hidden > 0 && step > hidden) {
        const float width = m_pInternalScroller->contentSize().width;
        m_pInternalScroller->setContentSize({width, m_oldSize.height + (step - hidden)});
        coverContent();
    }
    if (m_lastY == 0 && static_cast<int>(y) != 0)
        m_preBtn->removeFromSuperview();
}

bool PHtmlView::webViewShouldStartLoad(toolkit::WebView&, const toolkit::UrlRequest& request,
                                       toolkit::NavigationType)
{
    if (!m_pHtmlView)
        return true;
    // The owner's answer decides whether the navigation goes ahead.
    return m_pHtmlView->OnCommand("loadwithrequest", {StringData(request.url.c_str())}, 0, 0);
}

void PHtmlView::webViewDidStartLoad(toolkit::WebView&)
{
    if (m_pHtmlView && m_pHtmlView->getHud())
        m_pHtmlView->getHud()->startWaitAnimation();
}

void PHtmlView::webViewDidFinishLoad(toolkit::WebView&)
{
    if (m_pHtmlView) {
        if (CProgressHUD* hud = m_pHtmlView->getHud())
            hud->stopWaitAnimation();
        m_pHtmlView->OnMessage(WM_LOADFINISH, 0, 0);
    }
    // Raised even without an owner. A failed load leaves it alone, so no button is placed for it.
    m_bLoadingFinish = true;
}

void PHtmlView::webViewDidFailLoad(toolkit::WebView&, const std::string&)
{
    if (!m_pHtmlView)
        return;
    if (CProgressHUD* hud = m_pHtmlView->getHud())
        hud->stopWaitAnimation();
    m_pHtmlView->OnMessage(WM_LOADFAIL, 0, 0);
}

void PHtmlView::pageDidDraw(toolkit::Rect)
{
    if (!m_bLoadingFinish)
        return;
    // The content grows first, so that the overlay is stretched to the new size. Clearing the flag
    // afterwards keeps later drawings from growing the content again.
    AddBottomButton();
    coverContent();
    m_bLoadingFinish = false;
}

void PHtmlView::touchBegan(const toolkit::Touch& touch)
{
    // A drag's first move may already arrive at its end point, so the drag
    // is measured from where the finger went down.
    m_eventPoint = touch.locationIn(*this);
    toolkit::WebView::touchBegan(touch);
}

void PHtmlView::touchMoved(const toolkit::Touch&)
{
    // Any movement, however small, makes the touch a drag, and touchEnded then does not treat it
    // as a tap.
    m_bMouseDrag = true;
    if (m_bDisplayButtton && m_lastY == 0 && scrollOffset() != 0)
        m_preBtn->removeFromSuperview();
}

void PHtmlView::touchEnded(const toolkit::Touch& touch)
{
    const toolkit::Point point = touch.locationIn(*this);
    if (m_bMouseDrag) {
        // The finger moving down brings the top of the text into view.
        const float start = m_bLandScape ? -m_eventPoint.x : m_eventPoint.y;
        // In landscape, x is negated so that a falling x counts as moving down: from 200 to 100
        // compares -200 with -100 and checks the previous button. Equal values do nothing.
        const float end = m_bLandScape ? -point.x : point.y;
        if (start < end)
            checkForDisplayPreBtn();
        else if (start > end)
            checkForDisplayBottomBtn();
    } else {
        handleTap(point);
    }
    m_bMouseDrag = false;
}

void PHtmlView::handleTap(toolkit::Point point)
{
    if (CENTRE_SQUARE.contains(point)) {
        if (m_pHtmlView)
            m_pHtmlView->OnMessage(WM_TOUCHUP, static_cast<MSGPARAM>(point.x), static_cast<MSGPARAM>(point.y));
        return;
    }
    if (!m_bIsPageControl)
        return;
    const TapRegions& regions = m_bLandScape ? LANDSCAPE_REGIONS : PORTRAIT_REGIONS;
    const bool up = inAny(regions.up, point);
    const bool down = !up && inAny(regions.down, point);
    if (!up && !down)
        return;
    // A page shorter than the screen has nothing to scroll, so a tap brings up the matching reader
    // button instead. An up tap at the top of a longer page does the same. Outside reader mode
    // those checks return at once and the tap has no effect.
    const bool shortPage = screen().height > m_pInternalScroller->contentSize().height;
    if (up && (shortPage || scrollOffset() == 0))
        checkForDisplayPreBtn();
    else if (up)
        pageUpWithTopBar(false, false);
    else if (shortPage)
        checkForDisplayBottomBtn();
    else
        pageDownWithTopBar(false, false);
}
