// A web page in the view tree. The view asks its parent before every
// navigation ("loadwithrequest"), shows a waiting overlay while a page
// loads and reports each load's end as WM_LOADFINISH or WM_LOADFAIL.
// Besides browsing it has a reader mode for a text split over local files:
// previous-file and next-file buttons ("openfile") and taps that page.
#ifndef IPHONELIB_OS2X_HTMLVIEW_H
#define IPHONELIB_OS2X_HTMLVIEW_H

#include "iPhoneLib/OS2X/ProgressHUD.h"
#include "iPhoneLib/OS2X/View.h"

#include "Platform/Toolkit/Button.h"
#include "Platform/Toolkit/Control.h"
#include "Platform/Toolkit/Ref.h"
#include "Platform/Toolkit/ScrollView.h"
#include "Platform/Toolkit/WebView.h"

#include <memory>

class CHtmlView;

// The transparent view laid over the page outside open-URL mode. It adds
// no behaviour: the toolkit carries its touches up through the scroller to
// the web view, once.
class myUIView : public toolkit::View
{
public:
    using toolkit::View::View;
};

// The native web view: its own web view delegate, scroller delegate and
// reader-button target.
class PHtmlView : public toolkit::WebView,
                  public toolkit::WebViewDelegate,
                  public toolkit::ScrollViewDelegate,
                  public toolkit::ControlTarget,
                  public PPeer
{
public:
    using toolkit::WebView::WebView;
    ~PHtmlView() override;

    // The owner; null once it is gone, after which every navigation is
    // allowed and nothing is reported.
    void setHtmlView(CHtmlView* owner) { m_pHtmlView = owner; }
    void setView(CView* view) override;
    void IsDisplayButton(bool display) { m_bDisplayButtton = display; }
    void IsOpenUrl(bool openUrl) { m_bIsOpenUrl = openUrl; }
    void setBandings(bool banding) { m_bAllowBanding = banding; }
    void setPageControl(bool pageControl) { m_bIsPageControl = pageControl; }

    // Sets the view up after the settings above: delegates, the touch
    // overlay, the scroller, the reader buttons, and loads the owner's page.
    void initWithFrame();

    void openurl(const StringData& url);
    void openURL(const StringData& url, const StringData& postData);
    void openfile(const StringData& path);
    void gotoPreFile();
    void gotoNextFile();
    void pageDownWithTopBar(bool topBar, bool bottomBar);
    void pageUpWithTopBar(bool topBar, bool bottomBar);

    // Reader-mode button handling; each does nothing outside reader mode.
    void AddBottomButton();
    void DisplayBottomButton();
    void checkForDisplayPreBtn();
    void checkForDisplayBottomBtn();

    toolkit::Button* getPreButton() const { return m_preBtn.get(); }
    toolkit::Button* getNextButton() const { return m_nextBtn.get(); }
    myUIView* getFakeView() const { return m_pFakeView.get(); }

    bool webViewShouldStartLoad(toolkit::WebView& view, const toolkit::UrlRequest& request,
                                toolkit::NavigationType type) override;
    void webViewDidStartLoad(toolkit::WebView& view) override;
    void webViewDidFinishLoad(toolkit::WebView& view) override;
    void webViewDidFailLoad(toolkit::WebView& view, const std::string& error) override;
    void scrollViewDidEndDragging(toolkit::ScrollView& view, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(toolkit::ScrollView& view) override;
    void controlEvent(toolkit::Control& sender, toolkit::ControlEvent event) override;

    void touchBegan(const toolkit::Touch& touch) override;
    void touchMoved(const toolkit::Touch& touch) override;
    void touchEnded(const toolkit::Touch& touch) override;

protected:
    // The first drawing after a load places the reader buttons.
    void pageDidDraw(toolkit::Rect rect) override;

private:
    // The screen's numbers for the current orientation.
    struct Screen {
        float visibleHeight;
        float height;
        float width;
    };
    Screen screen() const;
    // One page: whole lines of m_fSize filling the visible height less 48
    // points for each bar, less one line.
    float pageStep(bool topBar, bool bottomBar) const;
    float scrollOffset() const;
    // Stretches the touch overlay over the scroller's content.
    void coverContent();
    void scrollerDidEndScrolling();
    // A tap that did not move, at point.
    void handleTap(toolkit::Point point);
    // A caption, its enabled state and the grey of its background.
    static void showReaderButton(toolkit::Button& button, const char* key, bool enabled);

    CHtmlView* m_pHtmlView = nullptr;
    toolkit::ScrollView* m_pInternalScroller = nullptr; // a subview, held by the web view
    bool m_bLandScape = false;
    float m_fSize = 16;
    bool m_bIsPageControl = false;
    bool m_bDisplayButtton = false;
    toolkit::Ref<toolkit::Button> m_preBtn;
    toolkit::Ref<toolkit::Button> m_nextBtn;
    int m_lastY = 0;
    bool m_bShowPre = false;
    bool m_bShowNext = false;
    bool m_bAddButton = false;
    bool m_bLoadingFinish = false;
    toolkit::Size m_oldSize;
    toolkit::Ref<myUIView> m_pFakeView;
    bool m_bAllowBanding = true;
    bool m_bMouseDrag = false;
    toolkit::Point m_eventPoint;
    bool m_bIsOpenUrl = false;
};

class CHtmlView : public CView
{
public:
    CHtmlView() = default;
    ~CHtmlView() override;

    // Builds the web view at rect under parent and loads the address given
    // to openUrl so far; in open-URL mode there is no touch overlay. Returns
    // true.
    bool create(const TRECT& rect, CView* parent, bool openUrlMode);
    // Stores the address and, once the view exists, loads it.
    void openUrl(const StringData& url);
    // Ask the parent to open the next or previous file ("openfile"), when
    // there is one.
    void gotoNextFile();
    void gotoPreFile();

    // Settings read by create: set them before it.
    void setLocalFile(bool localFile) { m_bLocalFile = localFile; }
    void setPreFile(const StringData& file) { m_strPreFile = file; }
    void setNextFile(const StringData& file) { m_strNextFile = file; }
    void setShowButtons(bool show) { m_bShowButtons = show; }
    void setBanding(bool banding) { m_bBanding = banding; }

    bool isLocalFile() const { return m_bLocalFile; }
    const StringData& getUrl() const { return m_strUrl; }
    const StringData& getPreFile() const { return m_strPreFile; }
    const StringData& getNextFile() const { return m_strNextFile; }
    CProgressHUD* getHud() const { return m_pHud.get(); }
    PHtmlView* getWebView() const { return m_pWebView; }

private:
    bool m_bLocalFile = false;
    std::unique_ptr<CProgressHUD> m_pHud;
    StringData m_strPreFile;
    StringData m_strNextFile;
    PHtmlView* m_pWebView = nullptr; // the view's native view, which owns it
    StringData m_strUrl;
    bool m_bShowButtons = false;
    bool m_bBanding = true;
};

#endif
