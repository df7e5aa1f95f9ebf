// UdpStack: a datagram socket connected to one peer (the log collector),
// with the sending side the logger uses.
#ifndef SYSLIB_UTIL_UDPSTACK_H
#define SYSLIB_UTIL_UDPSTACK_H

#include "SysLib/util/StringData.h"

// Values of UdpStack's mode. A stack sends only in UDP_MODE_SEND and
// UDP_MODE_SENDRECV.
enum UdpMode {
    UDP_MODE_CLOSED = 0,    // no socket: creation failed or nothing was asked for
    UDP_MODE_SEND = 1,      // connected, sends
    UDP_MODE_RECVONLY = 2,  // connected, never sends (receiving is the peer's business)
    UDP_MODE_SENDRECV = 3,  // connected, sends; replies may arrive on the socket
};

class UdpStack
{
public:
    // Opens a datagram socket and connects it to host (a numeric IPv4 or
    // IPv6 address) and port. On any failure no socket stays open, the mode is
    // UDP_MODE_CLOSED and getErrorText() says what went wrong.
    UdpStack(const StringData& host, int port, int mode = UDP_MODE_SEND);
    virtual ~UdpStack();
    UdpStack(const UdpStack&) = delete;
    UdpStack& operator=(const UdpStack&) = delete;

    // True when the socket can be written within timeoutMs milliseconds; a
    // negative timeoutMs waits without limit.
    bool isWriteReady(int timeoutMs) const;
    // Sends one datagram: the number of bytes sent, 0 when nothing was sent
    // (mode does not send, or not writable in time), -1 on a send error.
    // buffer must not be null and length must be positive.
    int transmit(const void* buffer, int length, long timeoutMs);

    int getMode() const { return mode; }
    int getBytesSent() const { return bytesSent; }
    int getPacketsSent() const { return packetsSent; }
    // Why creation failed; empty after a successful creation.
    const StringData& getErrorText() const { return m_errorText; }

private:
    bool connectTo(const StringData& host, int port);

    int mode = UDP_MODE_CLOSED;
    int socketFd = -1;
    int bytesSent = 0;
    int packetsSent = 0;
    StringData m_errorText;
};

#endif
