// The look-ups the controls share: a resource file by name in the skin
// directories, pictures loaded from there, and "Localizable" texts.
#ifndef IPHONELIB_OS2X_RESOURCE_H
#define IPHONELIB_OS2X_RESOURCE_H

#include "Platform/Toolkit/Image.h"
#include "Platform/Toolkit/Ref.h"

#include "SysLib/util/StringData.h"

#include <string>

// The font a button's title and a label start with.
constexpr const char* TEXT_FONT_NAME = "Times New Roman";
constexpr int TEXT_FONT_SIZE = 12;

// The skin directory followed by name, or the default skin directory
// followed by name when the skin directory has no such file.
StringData skinFilePath(const StringData& name);

// The picture of that name from the skin directories, or null.
toolkit::Ref<toolkit::Image> loadSkinImage(const StringData& name);

// The "Localizable" text of key as UTF-8; the key itself when the table
// has none.
std::string localizedText(const StringData& key);

#endif
