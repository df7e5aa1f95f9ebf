// The "Localizable" text of a key as the application's string type; the
// key itself when the table has none.
#ifndef CLASSES_LOCALIZED_H
#define CLASSES_LOCALIZED_H

#include "iPhoneLib/OS2X/Resource.h"

#include "SysLib/util/StringData.h"

inline StringData localized(const char* key)
{
    return StringData(localizedText(key).c_str());
}

#endif
