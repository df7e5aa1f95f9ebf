/*
 * Resolves resource names against the current skin directory, then the default one, and loads
 * pictures and texts.
 */
#include "iPhoneLib/OS2X/Resource.h"

#include "iPhoneLib/OS2X/Application.h"

#include "Platform/Toolkit/Bundle.h"

#include "SysLib/util/VFile.h"

StringData skinFilePath(const StringData& name)
{
    CApplication* app = CApplication::instance();
    // Directory and name are joined as they are, with no separator added between them.
    const StringData path = app->getSkinDir() + name;
    if (VFile::isFileExist(path))
        return path;
    return app->getDefaultSkinDir() + name;
}

toolkit::Ref<toolkit::Image> loadSkinImage(const StringData& name)
{
    return toolkit::Image::fromFile(skinFilePath(name).getData());
}

std::string localizedText(const StringData& key)
{
    return toolkit::Bundle::main().localizedString(std::string_view(key.getData(), key.length()));
}
