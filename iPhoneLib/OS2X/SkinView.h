// A view whose background image is named by a skin file: key "backimg" of
// section "main", looked up through the application's skin-file cache.
#ifndef IPHONELIB_OS2X_SKINVIEW_H
#define IPHONELIB_OS2X_SKINVIEW_H

#include "iPhoneLib/OS2X/View.h"

class CSkinView : public CView
{
public:
    // Remembers the skin file name and applies its background image, if the
    // file and the image name exist. Returns 1.
    int setSkin(const StringData& skin);
    virtual StringData getSkin() { return m_skinName; }

protected:
    StringData m_skinName;
};

#endif
