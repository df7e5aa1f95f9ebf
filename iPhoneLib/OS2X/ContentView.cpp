/*
 * Reads a content INI file into ViewItem records and turns those records into child controls.
 * setContent fetches the file through the application's skin lookup and appends one record per
 * section, except that a navigation menu section goes to its own member. createbyvector then
 * builds a control for each kind it knows and hands it to the record, which holds it as a raw
 * pointer until removeAll detaches and deletes it. ChangeSkin runs the same steps again in the
 * order remove, read, build, because reading only ever appends.
 */
#include "iPhoneLib/OS2X/ContentView.h"

#include "iPhoneLib/OS2X/Application.h"
#include "iPhoneLib/OS2X/Button.h"
#include "iPhoneLib/OS2X/IniListView.h"
#include "iPhoneLib/OS2X/TitleView.h"

#include "SysLib/util/cpLog.h"

#include <algorithm>
#include <memory>

namespace {

// Values of the keys prefix1, prefix2, ... in order, up to the first that is
// missing or empty.
std::vector<StringData> numberedValues(const IniFile& file, unsigned index, const char* prefix)
{
    std::vector<StringData> values;
    // Numbering starts at 1 and a gap ends the search: with img1 and img3 but no img2, just img1
    // is returned.
    for (int number = 1;; ++number) {
        StringData value = file.getItemStr(index, StringData(prefix) + number);
        if (value.isEmpty())
            return values;
        values.push_back(value);
    }
}

// A push button posting the item's action with its parameters.
std::unique_ptr<CView> makeButton(const ViewItem& item, CView& parent)
{
    auto button = std::make_unique<CButton>();
    button->create(item.title, item.action, item.itemPos, &parent, BUTTON_PUSH);
    if (!item.imgVec.empty())
        button->setBkImg(item.imgVec.front());
    button->setParamVec(item.parVec);
    return button;
}

// A drawn title styled by par1 (two text numbers), par2 (background
// colour), par3 (text colour) and par4 (font size), as far as given. The
// parameters have been checked with labelParamsWellFormed.
std::unique_ptr<CView> makeLabel(const ViewItem& item, CView& parent)
{
    auto label = std::make_unique<CTitleView>();
    label->create(item.itemPos, &parent);
    const std::vector<StringData>& par = item.parVec;
    // One buffer serves all three parameters, since a successful splitFour overwrites all four
    // parts. For par1 only the first two parts are used: "10,5,0,0" passes 10 and 5 along with the
    // title. Without par1 SetText is not called at all.
    StringData parts[4];
    if (par.size() > 0 && splitFour(par[0], parts))
        label->SetText(item.title, float(int(parts[0])), float(int(parts[1])));
    if (par.size() > 1 && splitFour(par[1], parts))
        label->SetBackColor(float(parts[0]), float(parts[1]), float(parts[2]), float(parts[3]));
    if (par.size() > 2 && splitFour(par[2], parts))
        label->SetTextColor(float(parts[0]), float(parts[1]), float(parts[2]), float(parts[3]));
    if (par.size() > 3)
        label->SetFontSize(int(par[3]));
    return label;
}

// An INI list whose rows come from the content file named by par1, with
// the row height par2 when given. Without par1 the list is kept unbuilt.
std::unique_ptr<CView> makeList(const ViewItem& item, CView& parent)
{
    auto list = std::make_unique<CIniListView>();
    list->deleteAllItem();
    if (!item.parVec.empty())
        list->create(item.itemPos, &parent, item.parVec[0], StringData());
    if (item.parVec.size() > 1)
        list->setItemHeight(float(item.parVec[1]));
    return list;
}

} // namespace

int viewItemType(const StringData& type)
{
    struct Kind {
        const char* name;
        int type;
    };
    static const Kind kinds[] = {
        {"BUTTON", ITEM_BUTTON},   {"label", ITEM_LABEL},         {"listview", ITEM_LISTVIEW},
        {"navmenu", ITEM_NAVMENU}, {"editfield", ITEM_EDITFIELD},
    };
    for (const Kind& kind : kinds) {
        if (isEqualNoCase(type, kind.name))
            return kind.type;
    }
    return ITEM_UNKNOWN;
}

// The pieces come back keyed by position, so "1,2,3,4" must yield the keys 0 to 3. A wrong count
// leaves parts untouched, but a missing key can leave some of them written, so use parts only
// after a true result.
bool splitFour(const StringData& text, StringData (&parts)[4])
{
    const std::map<int, StringData> pieces = text.split(",", false);
    if (pieces.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        const auto piece = pieces.find(i);
        if (piece == pieces.end())
            return false;
        parts[i] = piece->second;
    }
    return true;
}

// Only the number of pieces is tested, not their contents, and par4 is not looked at. A label
// without parameters passes.
bool labelParamsWellFormed(const std::vector<StringData>& parVec)
{
    // par1 (text position), par2 (background colour), par3 (text colour).
    const std::size_t quadruples = std::min<std::size_t>(parVec.size(), 3);
    StringData parts[4];
    for (std::size_t i = 0; i < quadruples; ++i) {
        if (!splitFour(parVec[i], parts))
            return false;
    }
    return true;
}

ViewItem readViewItem(const IniFile& file, unsigned index)
{
    ViewItem item;
    item.itemType = viewItemType(file.getItemStr(index, "type"));
    // "10,20,110,60" becomes TRECT{10, 20, 110, 60}. With any other number of parts the item keeps
    // its initial rectangle of zeros.
    StringData rect[4];
    if (splitFour(file.getItemStr(index, "rect"), rect))
        item.itemPos = TRECT{int(rect[0]), int(rect[1]), int(rect[2]), int(rect[3])};
    item.action = file.getItemStr(index, "action");
    item.title = file.getItemStr(index, "title");
    item.imgVec = numberedValues(file, index, "img");
    item.parVec = numberedValues(file, index, "par");
    return item;
}

CContentView::~CContentView()
{
    // The records hold raw pointers and do not free their controls themselves, so the list must be
    // emptied this way.
    removeAll();
}

int CContentView::setContent(const StringData& contentData)
{
    // Stored before the lookup, so that a later ChangeSkin tries this name again even when the
    // file is not found now.
    m_contentName = contentData;
    m_bHasNavMenu = false;
    cpLog(7, "setContent, contentData=%s", contentData.getData());
    IniFile* pIniFile = CApplication::instance()->getSkinFile(contentData);
    if (pIniFile == nullptr) {
        cpLog(7, "( pIniFile == NULL )");
        return 0;
    }
    for (int index = 0; index < pIniFile->getFieldNum(); ++index) {
        ViewItem item = readViewItem(*pIniFile, static_cast<unsigned>(index));
        // The menu stays out of the list, so it takes no index and is not counted by
        // getVectorSize. A second menu section replaces the first, and m_bHasNavMenu tells whether
        // the latest file had one.
        if (item.itemType == ITEM_NAVMENU) {
            m_navMenuItem = std::move(item);
            m_bHasNavMenu = true;
        } else {
            m_vecItem.push_back(std::move(item));
        }
    }
    return 1;
}

// Expects records without controls, as setContent leaves them: pView is overwritten here without
// deleting what it held. After an early stop the earlier controls stay in place and the later
// records stay null, which removeAll copes with.
int CContentView::createbyvector()
{
    for (ViewItem& item : m_vecItem) {
        std::unique_ptr<CView> control;
        switch (item.itemType) {
        case ITEM_BUTTON:
            control = makeButton(item, *this);
            break;
        case ITEM_LABEL:
            // Checked before the label is made, so that a malformed one
            // leaves no half-styled control behind.
            if (!labelParamsWellFormed(item.parVec))
                return 0;
            control = makeLabel(item, *this);
            break;
        case ITEM_LISTVIEW:
            control = makeList(item, *this);
            break;
        // Edit fields and unknown kinds get no control and keep a null pView.
        default:
            break;
        }
        if (control)
            item.pView = control.release();
    }
    return 1;
}

void CContentView::removeAll()
{
    cpLog(7, " m_vecItem.size()=%d", getVectorSize());
    for (ViewItem& item : m_vecItem) {
        if (!item.pView)
            continue;
        // The native view is detached while the control that gives access to it still exists.
        if (toolkit::View* native = item.pView->getView())
            native->removeFromSuperview();
        delete item.pView;
        item.pView = nullptr;
    }
    m_vecItem.clear();
}

void CContentView::ChangeSkin(StringData)
{
    if (m_contentName.isEmpty()) {
        setSkin(getSkin());
    } else {
        // Must come before setContent, which would otherwise add a second copy of every item. If
        // the file is no longer found, the list stays empty and createbyvector has nothing to
        // build.
        removeAll();
        setContent(m_contentName);
        setSkin(getSkin());
        createbyvector();
    }
    Invalidate();
}
