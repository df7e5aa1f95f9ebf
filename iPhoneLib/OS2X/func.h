// The framework's shared vocabulary: the framework message codes and the
// free functions every view and screen may call (the application object,
// command posting, the bundle directory, the data connection, URL encoding).
#ifndef IPHONELIB_OS2X_FUNC_H
#define IPHONELIB_OS2X_FUNC_H

#include "SysLib/util/StringData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CApplication;

namespace toolkit {
class NetworkController;
}

// A word of a framework message. Several messages carry an address (a view,
// a list row, a timer item), so a word is as wide as a pointer.
using MSGPARAM = std::uintptr_t;

// The word that carries an object's address in a framework message.
template <class T>
MSGPARAM msgParamOf(T* object)
{
    return reinterpret_cast<MSGPARAM>(object);
}

// Framework messages carried by OnMessage(msg, wparam, lparam). Values 1, 2,
// 6 and 16 are not used.
enum MESSAGE_TYPE {
    WM_TOUCHUP = 0,       // a touch ended on a plain view or the web view
    WM_PAINT = 3,         // a plain view drew its background: packed rectangle
    WM_DRAWITEM = 4,      // a list row is being drawn: row, ListItem*
    WM_TIMER = 5,         // a timer item fired: TimerItem*
    WM_SELFCREATE = 7,    // a self-built list row's cell was created
    // 8 to 10 have no meaning of their own: a control inside a list row sends
    // them and the list forwards them to its parent with the row number.
    WM_ROWMSG8 = 8,
    WM_ROWMSG9 = 9,
    WM_ROWMSG10 = 10,
    WM_SWITCHCHANGE = 11, // a row's switch changed: state, row
    WM_BUTTONCLICK = 12,  // a row's button was pressed
    WM_SHAKE = 13,        // the device was shaken
    WM_TERMINATE = 14,    // the process is about to end
    WM_TRANSSHOWN = 15,   // the page just moved in is on show
    WM_TRANSBEGIN = 17,   // a page transition starts
    WM_TRANSEND = 18,     // a page transition ended: the replaced page
    WM_ROTATE = 19,       // device orientation changed: new, previous
    WM_LOADFINISH = 20,   // a web page finished loading
    WM_LOADFAIL = 21,     // a web page failed to load
};

// Hands a command to the application object through the main run loop:
// with delay 0 (or less) on its next pass, otherwise after delay seconds.
// The name and parameters are copied; the call returns at once. The delayed
// form schedules a timer and so must be called on the main thread.
void PostCommandToApp(const StringData& name, std::vector<StringData> params, unsigned wparam, unsigned lparam,
                      float delay);
void PostCommandToApp(const StringData& name, unsigned wparam, unsigned lparam, float delay);

// Runs work on a thread of its own, so that it may block without stopping
// the screen, then done on the main thread through the run loop. work must
// touch no view. Main thread only; before the run loop exists both run at
// once, in order.
void RunInBackground(std::function<void()> work, std::function<void()> done);

// The application object, or null before the first CApplication::instance().
CApplication* GlobalGetApp();

// The application bundle's directory, without a trailing separator.
StringData getAppPath();

// Makes sure a data connection is up or has been asked for; false when it
// could not be requested. Does not wait for the connection.
bool StartNetwork();
// The same on the given controller rather than the shared one.
bool StartNetwork(toolkit::NetworkController& controller);

// Percent-encodes "%", the space and every byte of 0x80 or more (lower-case
// hex digits); every other byte, URL punctuation included, is kept.
std::string URLEncode(const std::string& text);

#endif
