// The application object of the framework: the root view, the resource
// directories and the cache of opened skin files, and the final receiver of
// every command. Also the shake detector fed by the accelerometer.
#ifndef IPHONELIB_OS2X_APPLICATION_H
#define IPHONELIB_OS2X_APPLICATION_H

#include "iPhoneLib/OS2X/func.h"

#include "SysLib/util/IniFile.h"
#include "SysLib/util/StringData.h"

#include <map>
#include <memory>
#include <vector>

class CView;

class CApplication
{
public:
    CApplication() = default;
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;
    virtual ~CApplication();

    // The application object, created as a plain CApplication on the first
    // call when no derived application created its own before.
    static CApplication* instance();

    void setMainView(CView* view) { m_pMainView = view; }
    CView* getMainView() const { return m_pMainView; }

    // Each directory is stored ending in a separator.
    void setSkinDir(const StringData& dir);
    void setImgDir(const StringData& dir);
    void setDefaultSkinDir(const StringData& dir);
    StringData getSkinDir() const { return m_skinDir; }
    StringData getImgDir() const { return m_imgDir; }
    StringData getDefaultSkinDir() const { return m_defaultSkinDir; }

    // The skin file of that name, from the skin directory or else the default
    // skin directory, opened once and cached by its full path; null when it
    // cannot be opened (tried again on the next call).
    IniFile* getSkinFile(const StringData& name);

    // Runs the toolkit's application with PApplication as the native object
    // and delegate; returns when the run loop ends.
    int run(int argc, char** argv);

    // Called once, after the window is on screen; the derived application
    // builds its views here.
    virtual void initinstance() {}
    virtual bool OnCommand(const StringData& name, std::vector<StringData> params, unsigned wparam,
                           unsigned lparam);
    virtual bool OnMessage(MESSAGE_TYPE msg, MSGPARAM wparam, MSGPARAM lparam);

private:
    CView* m_pMainView = nullptr;
    std::map<StringData, std::unique_ptr<IniFile>> m_skinFileMap;
    StringData m_skinDir;
    StringData m_imgDir;
    StringData m_defaultSkinDir;
};

// The single application object; null until the first instance() call.
extern CApplication* g_app;

// One strong accelerometer reading kept by the shake detector.
struct AccSample {
    int tick;
    float x;
    float y;
    float z;
    float magnitude; // x*x + y*y + z*z, not its root
};

constexpr int ACC_SAMPLE_COUNT = 100;

// Feeds one reading to a shake detector whose state is the ring of strong
// readings, the write position in it, the tick of the last shake and the
// number of readings received so far. True when the reading completes a
// shake: two strong readings at most two readings apart, more than ten
// readings after the previous shake.
bool detectShake(AccSample (&buffer)[ACC_SAMPLE_COUNT], int& endPos, int& lastTimeTick, int& timetick, float x,
                 float y, float z);

// The accelerometer callback: runs the detector on the framework's own state
// and sends WM_SHAKE to the application object on a shake.
void accelermeterCallback(float x, float y, float z);

#endif
