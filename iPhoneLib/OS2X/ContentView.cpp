#include "iPhoneLib/OS2X/ContentView.h"

#include "iPhoneLib/OS2X/Application.h"

#include "SysLib/util/cpLog.h"

#include <algorithm>

namespace {

// Values of the keys prefix1, prefix2, ... in order, up to the first that is
// missing or empty.
std::vector<StringData> numberedValues(const IniFile& file, unsigned index, const char* prefix)
{
    std::vector<StringData> values;
    for (int number = 1;; ++number) {
        StringData value = file.getItemStr(index, StringData(prefix) + number);
        if (value.isEmpty())
            return values;
        values.push_back(value);
    }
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
    removeAll();
}

int CContentView::setContent(const StringData& contentData)
{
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
        if (item.itemType == ITEM_NAVMENU) {
            m_navMenuItem = std::move(item);
            m_bHasNavMenu = true;
        } else {
            m_vecItem.push_back(std::move(item));
        }
    }
    return 1;
}

int CContentView::createbyvector()
{
    // FIXME: build the controls: a CButton for a button item, a CTitleView
    // for a label and a CIniListView for a list, recorded in pView. Those
    // classes come with the controls; until then no item gets a control,
    // but a malformed label still stops the factory.
    for (const ViewItem& item : m_vecItem) {
        if (item.itemType == ITEM_LABEL && !labelParamsWellFormed(item.parVec))
            return 0;
    }
    return 1;
}

void CContentView::removeAll()
{
    cpLog(7, " m_vecItem.size()=%d", getVectorSize());
    for (ViewItem& item : m_vecItem) {
        if (!item.pView)
            continue;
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
        removeAll();
        setContent(m_contentName);
        setSkin(getSkin());
        createbyvector();
    }
    Invalidate();
}
