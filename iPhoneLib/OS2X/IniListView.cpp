/*
 * Turns the sections of an INI content file into the rows of a list. setContent appends the
 * sections to m_iniItemVec, and create then builds the table and adds a row for each section of a
 * known kind. A row's data points at a record in m_cmdItemVec, so the records must outlive the
 * rows.
 */
#include "iPhoneLib/OS2X/IniListView.h"

#include "iPhoneLib/OS2X/Application.h"

#include "SysLib/util/cpLog.h"

namespace {

std::unique_ptr<CmdList_Item> makeRowRecord(const ViewItem& entry)
{
    auto info = std::make_unique<IniInfo_Item>();
    info->infoCmd = entry.action;
    info->infoParVec = entry.parVec;
    auto record = std::make_unique<CmdList_Item>();
    record->listCmd = entry.action;
    record->listParVec = entry.parVec;
    record->pInfoItem = std::move(info);
    return record;
}

} // namespace

int iniListKind(const StringData& type)
{
    if (isEqualNoCase(type, "listitem"))
        return INILIST_LISTITEM;
    if (isEqualNoCase(type, "listview"))
        return INILIST_LISTVIEW;
    return INILIST_NONE;
}

CIniListView::~CIniListView()
{
    removeAll();
}

bool CIniListView::create(const TRECT& rect, CView* parent, const StringData& content, const StringData& skin)
{
    // Content is read first because the loop below works from m_iniItemVec. Sections from an
    // earlier setContent become rows too.
    if (!content.isEmpty())
        setContent(content);
    CListView::create(rect, parent);
    if (!skin.isEmpty())
        setSkin(skin);
    for (const ViewItem& entry : m_iniItemVec) {
        if (entry.itemType == INILIST_NONE)
            continue;
        m_cmdItemVec.push_back(makeRowRecord(entry));
        const StringData image = entry.imgVec.empty() ? StringData() : entry.imgVec.front();
        // Top 10 and bottom 70 give a height of 60; a zero or negative height is passed as 0.
        const int height = entry.itemPos.bottom - entry.itemPos.top;
        const int style = entry.itemType == INILIST_LISTVIEW ? LIST_STYLE_DISCLOSURE : 0;
        // The record's address stays good while m_cmdItemVec grows, since growth moves only the
        // owning pointers.
        addItem(entry.title, image, style, m_cmdItemVec.back().get(), height > 0 ? float(height) : 0.0f, 0, "");
    }
    return true;
}

bool CIniListView::setContent(const StringData& contentData)
{
    cpLog(7, "inilistview::setContent - contentData=%s", contentData.getData());
    IniFile* pIniFile = CApplication::instance()->getSkinFile(contentData);
    if (pIniFile == nullptr)
        return false;
    for (int index = 0; index < pIniFile->getFieldNum(); ++index) {
        ViewItem entry = readViewItem(*pIniFile, static_cast<unsigned>(index));
        // Sections of other types are kept as INILIST_NONE, and create skips them.
        entry.itemType = iniListKind(pIniFile->getItemStr(static_cast<unsigned>(index), "type"));
        m_iniItemVec.push_back(std::move(entry));
    }
    return true;
}

void CIniListView::removeAll()
{
    // The rows go before the records their data points at.
    deleteAllItem();
    m_cmdItemVec.clear();
    m_iniItemVec.clear();
}
