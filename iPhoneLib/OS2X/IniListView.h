// A list view whose rows come from an INI content file: every "listitem"
// or "listview" section becomes a row, with the section's action and
// parameters kept as the row's data so that the list's owner can act on a
// tapped row.
#ifndef IPHONELIB_OS2X_INILISTVIEW_H
#define IPHONELIB_OS2X_INILISTVIEW_H

#include "iPhoneLib/OS2X/ListView.h"

#include <memory>
#include <vector>

// The action and parameters of one INI row, as a second record.
struct IniInfo_Item {
    StringData infoCmd;
    std::vector<StringData> infoParVec;
};

// The data of one INI row: the row's itemData is the address of its record.
struct CmdList_Item {
    StringData listCmd;
    std::vector<StringData> listParVec;
    std::unique_ptr<IniInfo_Item> pInfoItem;
};

// Row kinds of an INI list's sections; any other "type" gives no row.
enum INILIST_KIND {
    INILIST_NONE = -1,
    INILIST_LISTITEM = 0, // a plain row
    INILIST_LISTVIEW = 1, // a row with a disclosure indicator
};

// The row kind of a section's "type", compared without regard to case.
int iniListKind(const StringData& type);

class CIniListView : public CListView
{
public:
    CIniListView() = default;
    ~CIniListView() override;

    // Reads content (when not empty), builds the list at rect under parent,
    // applies skin (when not empty) and adds one row per listitem or
    // listview section. The table shows them when it next loads. Returns true.
    bool create(const TRECT& rect, CView* parent, const StringData& content, const StringData& skin);
    // Appends the sections of the content file; false when it is not found.
    bool setContent(const StringData& contentData);
    // Frees every row record, forgets the sections and removes all rows,
    // without reloading the table.
    void removeAll();

    const std::vector<ViewItem>& getIniItems() const { return m_iniItemVec; }

private:
    std::vector<ViewItem> m_iniItemVec;
    // The records behind the rows' itemData. They stay here until removeAll,
    // also when the user deletes a row, so no record is lost with its row.
    std::vector<std::unique_ptr<CmdList_Item>> m_cmdItemVec;
};

#endif
