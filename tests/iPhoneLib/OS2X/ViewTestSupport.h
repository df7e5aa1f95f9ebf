// What the framework's view tests share: a run loop on the test clock, an
// application object that records what reaches it, and a view that records
// the messages and commands it receives before passing them on.
#ifndef TESTS_IPHONELIB_OS2X_VIEWTESTSUPPORT_H
#define TESTS_IPHONELIB_OS2X_VIEWTESTSUPPORT_H

#include "iPhoneLib/OS2X/Application.h"
#include "iPhoneLib/OS2X/View.h"

#include "Platform/Toolkit/RunLoop.h"
#include "Platform/Toolkit/Testing/TestClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

struct ReceivedCommand {
    std::string name;
    std::vector<std::string> params;
    unsigned wparam;
    unsigned lparam;
    friend bool operator==(const ReceivedCommand&, const ReceivedCommand&) = default;
    friend std::ostream& operator<<(std::ostream& os, const ReceivedCommand& c)
    {
        os << "{" << c.name << ", [";
        for (const std::string& param : c.params)
            os << param << ";";
        return os << "], " << c.wparam << ", " << c.lparam << "}";
    }
};

struct ReceivedMessage {
    MESSAGE_TYPE msg;
    MSGPARAM wparam;
    MSGPARAM lparam;
    friend bool operator==(const ReceivedMessage&, const ReceivedMessage&) = default;
    friend std::ostream& operator<<(std::ostream& os, const ReceivedMessage& m)
    {
        return os << "{" << m.msg << ", " << m.wparam << ", " << m.lparam << "}";
    }
};

// The messages other than the redraws (WM_PAINT) the run loop's turns cause.
inline std::vector<ReceivedMessage> withoutPaint(const std::vector<ReceivedMessage>& messages)
{
    std::vector<ReceivedMessage> kept;
    for (const ReceivedMessage& message : messages) {
        if (message.msg != WM_PAINT)
            kept.push_back(message);
    }
    return kept;
}

inline ReceivedCommand received(const StringData& name, const std::vector<StringData>& params, unsigned wparam,
                                unsigned lparam)
{
    ReceivedCommand command{std::string(name), {}, wparam, lparam};
    for (const StringData& param : params)
        command.params.emplace_back(param);
    return command;
}

// Installs itself as the application object for its lifetime.
class RecordingApp : public CApplication
{
public:
    RecordingApp() : m_saved(g_app) { g_app = this; }
    ~RecordingApp() override { g_app = m_saved; }

    bool OnCommand(const StringData& name, std::vector<StringData> params, unsigned wparam,
                   unsigned lparam) override
    {
        commands.push_back(received(name, params, wparam, lparam));
        return true;
    }
    bool OnMessage(MESSAGE_TYPE msg, MSGPARAM wparam, MSGPARAM lparam) override
    {
        messages.push_back({msg, wparam, lparam});
        return true;
    }

    std::vector<ReceivedCommand> commands;
    std::vector<ReceivedMessage> messages;

private:
    CApplication* m_saved;
};

// A plain view that records, then behaves as the base class does.
class RecordingView : public CView
{
public:
    bool OnCommand(const StringData& name, std::vector<StringData> params, unsigned wparam,
                   unsigned lparam) override
    {
        commands.push_back(received(name, params, wparam, lparam));
        return CView::OnCommand(name, std::move(params), wparam, lparam);
    }
    bool OnMessage(MESSAGE_TYPE msg, MSGPARAM wparam, MSGPARAM lparam) override
    {
        messages.push_back({msg, wparam, lparam});
        return CView::OnMessage(msg, wparam, lparam);
    }

    std::vector<ReceivedCommand> commands;
    std::vector<ReceivedMessage> messages;
};

// The main run loop on a test clock, and the folder of test fixtures.
class ViewTest : public ::testing::Test
{
protected:
    ViewTest() : m_loop(std::make_unique<toolkit::TestClock>()) { m_loop.makeMain(); }

    static std::string dataPath(const std::string& name)
    {
        const char* root = std::getenv("VELMARK_TEST_DATA");
        return std::string(root ? root : "data") + "/" + name;
    }
    // Points the application's skin directories at the fixture folders.
    void useFixtureSkins()
    {
        m_app.setSkinDir(dataPath("skin").c_str());
        m_app.setDefaultSkinDir(dataPath("default").c_str());
    }

    toolkit::RunLoop m_loop;
    RecordingApp m_app;
};

#endif
