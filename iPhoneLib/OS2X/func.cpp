#include "iPhoneLib/OS2X/func.h"

#include "iPhoneLib/OS2X/Application.h"

#include "Platform/Toolkit/Bundle.h"
#include "Platform/Toolkit/NetworkController.h"
#include "Platform/Toolkit/RunLoop.h"
#include "Platform/Toolkit/Timer.h"

#include "SysLib/util/cpLog.h"

#include <memory>

CApplication* GlobalGetApp()
{
    return g_app;
}

void PostCommandToApp(const StringData& name, std::vector<StringData> params, unsigned wparam, unsigned lparam,
                      float delay)
{
    auto cmd = std::make_unique<PostCmd>();
    cmd->pData = std::make_unique<StringData>(name);
    cmd->pVecData = std::make_unique<std::vector<StringData>>(std::move(params));
    cmd->wparam = wparam;
    cmd->lparam = lparam;

    toolkit::RunLoop* loop = toolkit::RunLoop::current();
    if (!CApplication::getApp() || !loop) {
        cpLog(3, "PostCommandToApp before launch, %s dropped", name.getData());
        return;
    }
    // The carriers are owned by the queued task or the timer's callback, and
    // so freed after delivery or with the run loop if it ends first. The
    // native application object is looked up at delivery time.
    if (delay > 0) {
        // The callback shares ownership of the item, which keeps the command alive until the timer
        // fires.
        auto item = std::make_shared<TimerItem>();
        item->command = std::move(cmd);
        item->timer = toolkit::Timer::schedule(*loop, toolkit::seconds(delay), toolkit::Repeats::No,
                                               [item](toolkit::Timer&) {
                                                   if (PApplication* native = CApplication::getApp())
                                                       native->onPostCmd(item.get());
                                               })
                          .get();
    } else {
        // A shared pointer makes the task copyable, which capturing the unique pointer would not.
        std::shared_ptr<const PostCmd> carrier = std::move(cmd);
        loop->post([carrier] {
            if (PApplication* native = CApplication::getApp())
                native->cmdfunc(*carrier);
        });
    }
}

void PostCommandToApp(const StringData& name, unsigned wparam, unsigned lparam, float delay)
{
    PostCommandToApp(name, {}, wparam, lparam, delay);
}

void RunInBackground(std::function<void()> work, std::function<void()> done)
{
    toolkit::RunLoop* loop = toolkit::RunLoop::current();
    if (!loop) {
        work();
        done();
        return;
    }
    loop->runInBackground(std::move(work), std::move(done));
}

StringData getAppPath()
{
    return StringData(toolkit::Bundle::main().path().c_str());
}

bool StartNetwork()
{
    return StartNetwork(toolkit::NetworkController::shared());
}

bool StartNetwork(toolkit::NetworkController& controller)
{
    // Either connection is enough; the controller is then asked for nothing more.
    if (controller.isNetworkUp() || controller.isEdgeUp())
        return true;
    controller.keepEdgeUp();
    return controller.bringUpEdge();
}

std::string URLEncode(const std::string& text)
{
    static const char hexDigits[] = "0123456789abcdef";
    std::string encoded;
    // This is only the least size needed, since an encoded byte takes three characters.
    encoded.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a byte such as 0xE9 would be negative and miss the 0x80 test. As
        // unsigned it splits into 14 and 9 and gives "%e9".
        const auto byte = static_cast<unsigned char>(c);
        // The percent sign is encoded too, so text that is already encoded changes again: "%20"
        // becomes "%2520".
        if (byte == '%') {
            encoded += "%25";
        } else if (byte == ' ') {
            encoded += "%20";
        } else if (byte >= 0x80) {
            encoded += '%';
            encoded += hexDigits[byte >> 4];
            encoded += hexDigits[byte & 0x0f];
        } else {
            encoded += c;
        }
    }
    return encoded;
}
