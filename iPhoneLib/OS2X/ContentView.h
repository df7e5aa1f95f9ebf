// A view laid out by a content file: each section of the INI file describes
// one item (a button, a label, a list, ...). The items are read into
// ViewItem records, and the control factory can build them as child views.
#ifndef IPHONELIB_OS2X_CONTENTVIEW_H
#define IPHONELIB_OS2X_CONTENTVIEW_H

#include "iPhoneLib/OS2X/SkinView.h"

#include "SysLib/util/IniFile.h"

#include <vector>

// Item kinds of a content file's "type" values.
enum VIEWITEM_TYPE {
    ITEM_UNKNOWN = -1, // a missing or unknown "type": nothing is built
    ITEM_BUTTON = 0,
    ITEM_LABEL = 2,
    ITEM_LISTVIEW = 3,
    ITEM_NAVMENU = 6,
    ITEM_EDITFIELD = 7,
};

// One item of a content file. A plain record: copies share the control,
// which belongs to the content view whose list holds the item.
struct ViewItem {
    CView* pView = nullptr;
    int32_t itemType = ITEM_UNKNOWN;
    TRECT itemPos = {0, 0, 0, 0};
    StringData title;
    StringData action;
    std::vector<StringData> imgVec;
    std::vector<StringData> parVec;
};

class CContentView : public CSkinView
{
public:
    CContentView() = default;
    ~CContentView() override;

    // Reads the content file and appends its items; 1 when loaded, 0 when
    // the file was not found (the items are then left as they were).
    int setContent(const StringData& contentData);
    // Builds the control of every item in order; 1 when done, 0 when it
    // stopped at a label whose parameters are malformed.
    int createbyvector();
    // Destroys every built control and empties the item list.
    void removeAll();
    // Rebuilds the view from its stored content and skin names, looked up
    // again in the current skin directory. The argument is not used.
    void ChangeSkin(StringData skin) override;

    int getVectorSize() const { return static_cast<int>(m_vecItem.size()); }
    // The index accessors do not check their index: keep it below
    // getVectorSize().
    StringData getItemTitle(int index) const { return m_vecItem[index].title; }
    StringData getItemAction(int index) const { return m_vecItem[index].action; }
    std::vector<StringData>& getItemImgVector(int index) { return m_vecItem[index].imgVec; }
    std::vector<StringData>& getItemParam(int index) { return m_vecItem[index].parVec; }

protected:
    StringData m_contentName;
    std::vector<ViewItem> m_vecItem;
    ViewItem m_navMenuItem;
    bool m_bHasNavMenu = false;
};

// The item kind of a "type" value, compared without regard to case.
int viewItemType(const StringData& type);

// Reads section index of a content file into a fresh item.
ViewItem readViewItem(const IniFile& file, unsigned index);

// Splits text at its commas into exactly four parts; false for any other
// count (a trailing comma adds no part).
bool splitFour(const StringData& text, StringData (&parts)[4]);

// True when a label's "par1" to "par3", as far as given, each hold four
// comma-separated numbers.
bool labelParamsWellFormed(const std::vector<StringData>& parVec);

#endif
