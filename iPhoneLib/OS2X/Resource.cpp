#include "iPhoneLib/OS2X/Resource.h"

#include "iPhoneLib/OS2X/Application.h"

#include "SysLib/util/VFile.h"

StringData skinFilePath(const StringData& name)
{
    CApplication* app = CApplication::instance();
    const StringData path = app->getSkinDir() + name;
    if (VFile::isFileExist(path))
        return path;
    return app->getDefaultSkinDir() + name;
}

toolkit::Ref<toolkit::Image> loadSkinImage(const StringData& name)
{
    return toolkit::Image::fromFile(skinFilePath(name).getData());
}

// FIXME: look the key up in the bundle's "Localizable" table once the
// toolkit's bundle is there; until then every key shows as itself.
std::string localizedText(const StringData& key) { return std::string(key.getData(), key.length()); }
