// cpLog: the system's logging call. A printf-style message with a priority,
// stamped with the local time to the millisecond, written to cpLogFd or
// handed to mainLogFunc, and optionally also sent as a UDP datagram (a
// 4-byte big-endian length, then the line) through spClientSock.
//
// Logging is off until an embedding program sets g_bCpLogEnable; the
// switch, threshold, hook and UDP flag are meant to be set before logging
// starts. All output is serialised by logMutex, so a hook must not log.
//
// Bounds: the stream line has no limit. For the hook and the datagram the
// message is cut to its first CPLOG_MESSAGE_SIZE - 1 bytes (what vsnprintf
// keeps in a CPLOG_MESSAGE_SIZE buffer), and the datagram's line is further
// cut so that the line and its 4-byte length prefix fit CPLOG_MESSAGE_SIZE
// bytes. Cuts are at byte positions and may split a UTF-8 sequence.
#ifndef SYSLIB_UTIL_CPLOG_H
#define SYSLIB_UTIL_CPLOG_H

#include "SysLib/util/Sptr.h"
#include "SysLib/util/StringData.h"
#include "SysLib/util/UdpStack.h"
#include "SysLib/util/VMutex.h"

#include <cstdarg>
#include <cstdio>

#include <sys/time.h>

// Priorities 0 (most severe, "EMRG") to LAST_PRIORITY ("DSTK").
constexpr int LAST_PRIORITY = 8;
// Room for the bounded message of the hook and UDP forms, terminator included.
constexpr int CPLOG_MESSAGE_SIZE = 2048;

typedef void (*CpLogFunc)(const StringData& line, int priority);

extern bool g_bCpLogEnable;    // master switch, false: cpLog does nothing
extern int g_logPriority;      // messages at or below this priority are written
extern bool bConnServer;       // also send every written line through spClientSock
extern CpLogFunc mainLogFunc;  // when set, receives the line instead of cpLogFd
extern FILE* cpLogFd;          // the standard error stream unless changed
extern const char* const priNameShort[LAST_PRIORITY + 1];
extern VMutex logMutex;
extern Sptr<UdpStack> spClientSock;

void cpLog(int pri, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The composing and writing step; file and line are not used. A priority
// outside 0..LAST_PRIORITY is a fatal assertion.
void vCpLog(int pri, const char* file, int line, const char* format, va_list args)
    __attribute__((format(printf, 4, 0)));

// The stamp of a line for the given wall-clock time, "%m-%d %H:%M:%S.mmm"
// in local time; a null time (clock unreadable) leaves the date and time
// part empty.
StringData cpLogStamp(const timeval* now);

#endif
