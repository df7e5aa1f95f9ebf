/*
 * Reads the background image name from a skin file and hands it to setBackImg as a name to resolve
 * in the skin directories.
 */
#include "iPhoneLib/OS2X/SkinView.h"

#include "iPhoneLib/OS2X/Application.h"

#include "SysLib/util/cpLog.h"

int CSkinView::setSkin(const StringData& skin)
{
    m_skinName = skin;
    IniFile* skinFile = CApplication::instance()->getSkinFile(skin);
    if (!skinFile)
        return 1;
    const StringData backImg = skinFile->getItemStr("main", "backimg");
    if (!backImg.isEmpty()) {
        cpLog(7, "SET BACK IMG %s", backImg.getData());
        setBackImg(backImg, false);
    }
    return 1;
}
