/*
 * Ties the framework's application object, g_app, to the toolkit's native one, g_UIApp. run()
 * installs g_app, then hands the toolkit a new PApplication that is its own delegate; when
 * launching finishes, that delegate builds the window, subscribes to the accelerometer and the
 * orientation, and calls initinstance(). From then on device events and posted items reach
 * PApplication, which passes them on as OnMessage or OnCommand calls to g_app or to an item's
 * view. Skin files are found and cached here too, and the shake detector keeps its running state
 * in file-level variables.
 */
#include "iPhoneLib/OS2X/Application.h"

#include "iPhoneLib/OS2X/View.h"

#include "SysLib/util/VFile.h"
#include "SysLib/util/cpLog.h"

CApplication* g_app = nullptr;
PApplication* g_UIApp = nullptr;

CApplication::~CApplication() = default;

CApplication* CApplication::instance()
{
    if (!g_app)
        g_app = new CApplication;
    return g_app;
}

void CApplication::setSkinDir(const StringData& dir)
{
    m_skinDir = dir;
    // getSkinFile() appends the bare name directly, so the separator must already be in place.
    m_skinDir.makePath(false);
}

void CApplication::setImgDir(const StringData& dir)
{
    m_imgDir = dir;
    m_imgDir.makePath(false);
}

void CApplication::setDefaultSkinDir(const StringData& dir)
{
    m_defaultSkinDir = dir;
    m_defaultSkinDir.makePath(false);
}

IniFile* CApplication::getSkinFile(const StringData& name)
{
    // The default directory is not checked, so a name found in neither place shows up as a failed
    // open below. The map owns each file and a filled entry is never replaced, so returned
    // pointers stay valid as long as this object.
    StringData path = m_skinDir + name;
    if (!VFile::isFileExist(path))
        path = m_defaultSkinDir + name;
    cpLog(7, "dtFile=%s", path.getData());

    // A failed open leaves its empty entry behind, so the next call tries
    // the file again (it may have appeared since).
    std::unique_ptr<IniFile>& cached = m_skinFileMap[path];
    if (cached)
        return cached.get();
    auto file = std::make_unique<IniFile>();
    if (file->openIniFile(path, false, false) != 1)
        return nullptr;
    cached = std::move(file);
    return cached.get();
}

int CApplication::run(int argc, char** argv, const toolkit::ScreenLauncher* screen)
{
    CApplication* before = g_app;
    // Must precede the launch: applicationDidFinishLaunching() goes through instance(), which
    // would otherwise create a plain CApplication whose initinstance() does nothing.
    g_app = this;
    auto native = toolkit::makeRef<PApplication>();
    // Fetched beforehand because native is moved away in the same call that passes the delegate,
    // and the order of evaluating arguments is not fixed.
    PApplication* delegate = native.get();
    int status = 0;
    if (screen)
        status = screen->launch(argc, argv, std::move(native), delegate);
    else
        status = toolkit::applicationMain(argc, argv, std::move(native), delegate);
    g_app = before;
    return status;
}

PApplication* CApplication::getApp()
{
    return g_UIApp;
}

bool CApplication::OnCommand(const StringData&, std::vector<StringData>, unsigned, unsigned)
{
    return true;
}

bool CApplication::OnMessage(MESSAGE_TYPE, MSGPARAM, MSGPARAM)
{
    return true;
}

namespace {

// Squared magnitude (in g squared) above which a reading counts as strong:
// 2.205 g, compared without taking the root.
constexpr float STRONG_READING = 4.862025f;
// The later of two strong readings may be at most this many readings after
// the earlier one.
constexpr int MAX_PAIR_SPACING = 2;
// A new shake needs more than this many readings since the last one.
constexpr unsigned MIN_SHAKE_SPACING = 10;
// About ten readings a second: the spacings above count readings.
constexpr toolkit::Duration ACCELEROMETER_INTERVAL = std::chrono::milliseconds(100);

// Zeroed as a static, so each slot starts with tick 0, the mark of an empty one.
AccSample s_accSamplingBuffer[ACC_SAMPLE_COUNT];
int s_accSamplingEndPos = 0;
int s_lastTimeTick = 0;
int s_timetick = 0;

} // namespace

// Only strong readings enter the ring, so prev is the last strong one however long ago it came.
// Strong readings at ticks 20 and 22 make a shake (2 apart, 22 after the initial 0); the next can
// come at tick 33 at the earliest, given another strong reading at 31 or 32.
bool detectShake(AccSample (&buffer)[ACC_SAMPLE_COUNT], int& endPos, int& lastTimeTick, int& timetick, float x,
                 float y, float z)
{
    const float magnitude = x * x + y * y + z * z;
    bool shaken = false;
    if (magnitude > STRONG_READING) {
        const int curPos = endPos;
        buffer[curPos] = AccSample{timetick, x, y, z, magnitude};
        endPos = (endPos + 1) % ACC_SAMPLE_COUNT;
        const AccSample& cur = buffer[curPos];
        // Adding the count first keeps the index from going negative: at position 0 it gives 99.
        const AccSample& prev = buffer[(curPos + ACC_SAMPLE_COUNT - 1) % ACC_SAMPLE_COUNT];
        // A tick of 0 marks an empty slot (or the very first reading), which
        // never starts a shake.
        if (prev.tick != 0 && cur.tick - prev.tick <= MAX_PAIR_SPACING
            && static_cast<unsigned>(cur.tick - lastTimeTick) > MIN_SHAKE_SPACING) {
            // Moves on a reported shake only, so strong readings within the pause do not lengthen
            // it.
            lastTimeTick = cur.tick;
            shaken = true;
        }
    }
    // Weak readings count as well, which makes tick differences a measure of time.
    ++timetick;
    return shaken;
}

void accelermeterCallback(float x, float y, float z)
{
    // The detector stands first in the condition so that its state advances even without an
    // application object.
    if (detectShake(s_accSamplingBuffer, s_accSamplingEndPos, s_lastTimeTick, s_timetick, x, y, z) && g_app)
        g_app->OnMessage(WM_SHAKE, 0, 0);
}

void PApplication::applicationDidFinishLaunching(toolkit::Application&)
{
    // Set before anything else, so getApp() already works for code called from initinstance().
    g_UIApp = this;
    m_window = toolkit::makeRef<toolkit::Window>(toolkit::Window::screenBounds());
    CApplication* app = CApplication::instance();
    // Attaches only a root view that exists before launching; initinstance() runs further down.
    if (CView* root = app->getMainView(); root && root->getView())
        m_window->addSubview(*root->getView());
    m_window->makeKeyAndVisible();
    setStatusBarStyle(toolkit::StatusBarStyle::BlackTranslucent);
    toolkit::Accelerometer& accelerometer = toolkit::Accelerometer::shared();
    accelerometer.setUpdateInterval(ACCELEROMETER_INTERVAL);
    accelerometer.setDelegate(this);
    toolkit::Device::current().addOrientationObserver(this);
    app->initinstance();
    // Gives the next WM_ROTATE a real previous orientation instead of the initial 0.
    m_oldDevOri = static_cast<int>(toolkit::Device::current().orientation());
}

PApplication::~PApplication()
{
    toolkit::Accelerometer& accelerometer = toolkit::Accelerometer::shared();
    // Another object may have become the delegate since; its registration must survive.
    if (accelerometer.delegate() == this)
        accelerometer.setDelegate(nullptr);
    toolkit::Device::current().removeOrientationObserver(this);
    if (g_UIApp == this)
        g_UIApp = nullptr;
}

void PApplication::applicationWillTerminate(toolkit::Application&)
{
    if (g_app)
        g_app->OnMessage(WM_TERMINATE, 0, 0);
}

void PApplication::applicationWillResignActive(toolkit::Application&)
{
    cpLog(7, "applicationWillResignActive:");
}

void PApplication::applicationDidBecomeActive(toolkit::Application&)
{
    cpLog(7, "applicationDidBecomeActive:");
}

void PApplication::accelerometerDidAccelerate(const toolkit::Acceleration& acceleration)
{
    accelermeterCallback(static_cast<float>(acceleration.x), static_cast<float>(acceleration.y),
                         static_cast<float>(acceleration.z));
}

void PApplication::orientationDidChange(toolkit::DeviceOrientation)
{
    // The argument is unused because screenRotate() asks the device itself.
    screenRotate();
}

void PApplication::screenRotate()
{
    const int orientation = static_cast<int>(toolkit::Device::current().orientation());
    if (g_app)
        g_app->OnMessage(WM_ROTATE, static_cast<MSGPARAM>(orientation), static_cast<MSGPARAM>(m_oldDevOri));
    // Stored after the message, which needs the old value: going from 1 to 3 sends (3, 1), and
    // going back sends (1, 3).
    m_oldDevOri = orientation;
}

void PApplication::cmdfunc(const PostCmd& cmd)
{
    // Both pointers are dereferenced unchecked, so a command needs a name and a parameter vector,
    // even an empty one.
    if (g_app)
        g_app->OnCommand(*cmd.pData, *cmd.pVecData, cmd.wparam, cmd.lparam);
}

void PApplication::onPostCmd(TimerItem* item)
{
    if (!item)
        return;
    if (item->command)
        cmdfunc(*item->command);
    // Comes last: the timer's callback owns the item, so invalidating may free it.
    if (item->timer)
        item->timer->invalidate();
}

void PApplication::onPostViewCmd(TimerItem* item)
{
    if (!item)
        return;
    if (item->command && item->view) {
        const PostCmd& cmd = *item->command;
        item->view->OnCommand(*cmd.pData, *cmd.pVecData, cmd.wparam, cmd.lparam);
    }
    if (item->timer)
        item->timer->invalidate();
}

void PApplication::msgfunc(const PostMsg& msg)
{
    if (g_app)
        g_app->OnMessage(msg.msg, msg.wparam, msg.lparam);
}

void PApplication::onApplcationTimer(TimerItem* item)
{
    // The timer is not invalidated here, so a repeating one keeps sending.
    if (item && item->view)
        item->view->OnMessage(WM_TIMER, msgParamOf(item), 0);
}
