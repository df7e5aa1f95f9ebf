#include "Classes/MoreInfoView.h"

#include "Classes/Localized.h"

#include "iPhoneLib/OS2X/Application.h"
#include "iPhoneLib/OS2X/Button.h"
#include "iPhoneLib/OS2X/HtmlView.h"
#include "iPhoneLib/OS2X/NavBar.h"

#include "Platform/Toolkit/Bundle.h"
#include "Platform/Toolkit/Url.h"

#include "SysLib/util/IniFile.h"
#include "SysLib/util/VFile.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int32_t DEFAULT_NAV_HEIGHT = 44;
constexpr int32_t DEFAULT_MAIN_HEIGHT = 460;
constexpr unsigned MAX_BAR_HEIGHT = 480;
constexpr std::size_t HISTORY_CAPACITY = 100;
constexpr int BUTTON_FONT_SIZE = 12;
// Only this exact prefix marks a web address; anything else is a file of
// the More folder.
const char* const WEB_PREFIX = "http://";

// Sets the application's image or skin directory for the lifetime of the
// object and puts the previous one back afterwards.
class DirectorySwitch
{
public:
    using Getter = StringData (CApplication::*)() const;
    using Setter = void (CApplication::*)(const StringData&);

    DirectorySwitch(Getter get, Setter set, const StringData& dir)
        : m_set(set), m_previous((GlobalGetApp()->*get)())
    {
        (GlobalGetApp()->*m_set)(dir);
    }
    ~DirectorySwitch() { (GlobalGetApp()->*m_set)(m_previous); }
    DirectorySwitch(const DirectorySwitch&) = delete;
    DirectorySwitch& operator=(const DirectorySwitch&) = delete;

private:
    Setter m_set;
    StringData m_previous;
};

// A file of the More folder as the web view's address: the web view, and
// the browser behind it, load local pages from file addresses only.
StringData localPageAddress(const StringData& path)
{
    return StringData(("file://localhost" + URLEncode(path.getData())).c_str());
}

StringData moreFolder()
{
    return GlobalGetApp()->getSkinDir() + "More";
}

// A page of the More folder in the program's language: the copy in the
// folder named by the language (such as "More/zh-CN/help.html"), else the
// page itself. Its links lead to the pages beside it, so the whole visit
// stays in one language.
StringData pageInLanguage(const StringData& page)
{
    const StringData translated = moreFolder() + "/" + toolkit::Bundle::main().language().c_str() + "/" + page;
    if (VFile::isFileExist(translated))
        return translated;
    return moreFolder() + "/" + page;
}

} // namespace

void setRectWithData(TRECT& rect, const StringData& text)
{
    // Every comma splits, so empty pieces count: "1,2,3,4," has five.
    const std::string whole(text);
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (std::string::size_type comma; (comma = whole.find(',', start)) != std::string::npos; start = comma + 1)
        pieces.push_back(whole.substr(start, comma - start));
    pieces.push_back(whole.substr(start));
    if (pieces.size() != 4)
        return;
    rect = {std::atoi(pieces[0].c_str()), std::atoi(pieces[1].c_str()), std::atoi(pieces[2].c_str()),
            std::atoi(pieces[3].c_str())};
}

CMoreInfoView::CMoreInfoView() = default;

CMoreInfoView::~CMoreInfoView()
{
    // The buttons sit on the bar: they go before it.
    m_pCancelBtn.reset();
    m_pBackBtn.reset();
    m_pNavBar.reset();
    m_pPage.reset();
}

void CMoreInfoView::OnCreate()
{
    initNavBar(m_strNavBarIni, m_strInfoIni);
    initInfoView(m_strInfoIni);
}

std::unique_ptr<IniFile> CMoreInfoView::openLayout(const StringData& iniFile) const
{
    auto layout = std::make_unique<IniFile>();
    // A missing file leaves every key at its default.
    layout->openIniFile(GlobalGetApp()->getSkinDir() + iniFile, false, false);
    return layout;
}

void CMoreInfoView::initNavBar(const StringData& skinFile, const StringData& iniFile)
{
    const std::unique_ptr<IniFile> layout = openLayout(iniFile);
    m_nNavHeight = DEFAULT_NAV_HEIGHT;
    if (layout->hasItem("navbar", "height"))
        m_nNavHeight = layout->getItemInt("navbar", "height");
    // Compared unsigned, so a negative height falls back as well.
    const int32_t barHeight =
        static_cast<unsigned>(m_nNavHeight) <= MAX_BAR_HEIGHT ? m_nNavHeight : DEFAULT_NAV_HEIGHT;

    m_pNavBar = std::make_unique<CNavBar>();
    m_pNavBar->create({0, 0, 320, barHeight}, this, true);
    m_pNavBar->showBar(false);
    m_pNavBar->disableAutoHide();
    // The bar's pictures come from the More folder first.
    DirectorySwitch skins(&CApplication::getSkinDir, &CApplication::setSkinDir, moreFolder());
    m_pNavBar->setSkinFile(skinFile);
}

std::unique_ptr<CButton> CMoreInfoView::createBarButton(const IniFile& layout, const char* section,
                                                        const char* defaultTitle, const TRECT& defaultRect,
                                                        const char* action)
{
    StringData titleKey = defaultTitle;
    if (layout.hasItem(section, "title"))
        titleKey = layout.getItemStr(section, "title");
    TRECT rect = defaultRect;
    if (layout.hasItem(section, "rect"))
        setRectWithData(rect, layout.getItemStr(section, "rect"));

    auto button = std::make_unique<CButton>();
    button->create(localized(titleKey.getData()), action, rect, m_pNavBar.get(), BUTTON_PUSH);
    if (std::strcmp(action, "gotoback") == 0)
        button->hideView();
    if (layout.hasItem(section, "backimg")) {
        DirectorySwitch images(&CApplication::getImgDir, &CApplication::setImgDir, moreFolder());
        button->setBkImg(layout.getItemStr(section, "backimg"));
    }
    button->setFontSize(BUTTON_FONT_SIZE);
    return button;
}

void CMoreInfoView::initInfoView(const StringData& iniFile)
{
    const std::unique_ptr<IniFile> layout = openLayout(iniFile);

    m_pCancelBtn.reset();
    m_pCancelBtn = createBarButton(*layout, "cancel button", "moreCancel", {279, 8, 314, 38}, "Cancel");
    m_pBackBtn.reset();
    m_pBackBtn = createBarButton(*layout, "back button", "moreBack", {6, 8, 52, 38}, "gotoback");

    m_nMainHeight = DEFAULT_MAIN_HEIGHT;
    if (layout->hasItem("main", "height"))
        m_nMainHeight = layout->getItemInt("main", "height");

    m_pPage.reset();
    m_pPage = std::make_unique<CHtmlView>();
    m_pPage->create({0, m_nNavHeight, 320, m_nMainHeight}, this, true);

    if (layout->hasItem("url", "url")) {
        StringData address = layout->getItemStr("url", "url");
        if (address.substr(0, 7) != WEB_PREFIX)
            address = localPageAddress(pageInLanguage(address));
        m_pPage->openUrl(address);
    }
}

bool CMoreInfoView::OnCommand(const StringData& name, std::vector<StringData> params, unsigned wparam,
                              unsigned lparam)
{
    if (name == "Cancel") {
        // The parent deletes this screen on "moreCancel": nothing of it is
        // touched after the call.
        CView* parent = m_pParent;
        hideView();
        if (parent)
            parent->OnCommand("moreCancel", std::move(params), wparam, lparam);
    } else if (name == "gotoback") {
        jumpToPage(m_pPage.get(), true);
    } else if (name == "loadwithrequest") {
        if (!params.empty())
            recordNavigation(params[0]);
    }
    return true;
}

void CMoreInfoView::recordNavigation(const StringData& address)
{
    m_history.setCapacity(HISTORY_CAPACITY);
    if (const std::optional<toolkit::Url> url = toolkit::Url::parse(address.getData())) {
        const toolkit::HistoryItem* current = m_history.currentItem();
        // A reload, or the load that going back starts, adds nothing.
        if (!current || current->url != url->absoluteString())
            m_history.addItem({url->absoluteString(), "", 0});
    }
    const bool canGoBack = m_history.backListCount() != 0;
    m_pBackBtn->setEnable(canGoBack);
    if (canGoBack)
        m_pBackBtn->showView();
    else
        m_pBackBtn->hideView();
}

void CMoreInfoView::jumpToPage(CHtmlView* view, bool back)
{
    if (back)
        m_history.goBack();
    else
        m_history.goForward();
    const toolkit::HistoryItem* current = m_history.currentItem();
    if (!current)
        return;
    const std::optional<toolkit::Url> url = toolkit::Url::parse(current->url);
    if (url && view)
        view->openUrl(url->absoluteString().c_str());
}
