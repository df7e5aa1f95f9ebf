// The application object of the framework: the root view, the resource
// directories and the cache of opened skin files, the final receiver of
// every command, and the run that starts it. Also the shake detector fed by
// the accelerometer.
#ifndef IPHONELIB_OS2X_APPLICATION_H
#define IPHONELIB_OS2X_APPLICATION_H

#include "iPhoneLib/OS2X/func.h"

#include "Platform/Toolkit/Accelerometer.h"
#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/ApplicationDelegate.h"
#include "Platform/Toolkit/Device.h"
#include "Platform/Toolkit/Ref.h"
#include "Platform/Toolkit/ScreenLauncher.h"
#include "Platform/Toolkit/Timer.h"
#include "Platform/Toolkit/Window.h"

#include "SysLib/util/IniFile.h"
#include "SysLib/util/StringData.h"

#include <map>
#include <memory>
#include <vector>

class CView;
class PApplication;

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

    // The native application object, which posted commands are delivered
    // through; null until launching finished.
    static PApplication* getApp();

    // Runs this application object with a native application of its own
    // until it terminates, its screen shown by `screen` (or by nothing, on
    // the toolkit's plain main loop, when null); returns the exit status.
    // This is the application object (g_app) for the run and what was
    // before it afterwards.
    int run(int argc, char** argv, const toolkit::ScreenLauncher* screen = nullptr);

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

// One posted command: copies of the name and the parameters, owned by the
// carrier until it is delivered.
struct PostCmd {
    std::unique_ptr<StringData> pData;
    std::unique_ptr<std::vector<StringData>> pVecData;
    unsigned wparam = 0;
    unsigned lparam = 0;
};

// One posted message.
struct PostMsg {
    MESSAGE_TYPE msg = WM_TOUCHUP;
    MSGPARAM wparam = 0;
    MSGPARAM lparam = 0;
};

// Ties a run-loop timer to what it delivers. The timer's callback owns the
// item; the timer itself is held by the run loop while it is scheduled.
struct TimerItem {
    toolkit::Timer* timer = nullptr;
    CView* view = nullptr;              // target of a view command or a timer message
    std::unique_ptr<PostCmd> command;   // the carried command, or null
};

// The native application object and its own delegate: builds the window at
// launch, turns device events into framework messages and delivers posted
// commands on the main thread.
class PApplication : public toolkit::Application,
                     public toolkit::ApplicationDelegate,
                     public toolkit::AccelerometerDelegate,
                     public toolkit::OrientationObserver
{
public:
    void applicationDidFinishLaunching(toolkit::Application& application) override;
    void applicationWillTerminate(toolkit::Application& application) override;
    void applicationWillResignActive(toolkit::Application& application) override;
    void applicationDidBecomeActive(toolkit::Application& application) override;

    // Sends each accelerometer reading to the shake detector.
    void accelerometerDidAccelerate(const toolkit::Acceleration& acceleration) override;
    void orientationDidChange(toolkit::DeviceOrientation orientation) override;
    // Reports the device's current orientation with the previous one.
    void screenRotate();

    // Deliver a posted command to the application object (cmdfunc, onPostCmd)
    // or to the item's view (onPostViewCmd); a null item is ignored.
    void cmdfunc(const PostCmd& cmd);
    void onPostCmd(TimerItem* item);
    void onPostViewCmd(TimerItem* item);
    void msgfunc(const PostMsg& msg);
    // Sends WM_TIMER with the item to the item's view.
    void onApplcationTimer(TimerItem* item);

    toolkit::Window* window() const { return m_window.get(); }

protected:
    // The accelerometer and the device hold plain pointers to this object.
    ~PApplication() override;

private:
    toolkit::Ref<toolkit::Window> m_window;
    int m_oldDevOri = 0;
};

// The native application object; null until launching finished.
extern PApplication* g_UIApp;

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
