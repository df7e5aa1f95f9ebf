#include "Platform/Server/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace server {

base::Status openClosedStandardStreams()
{
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is the closed stream's, since those below
        // it are open by now.
        const int opened = ::open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != stream) {
            const int error = opened < 0 ? errno : EBADF;
            if (opened >= 0)
                ::close(opened);
            return base::Error{error, "cannot open /dev/null for the closed descriptor " + std::to_string(stream) + ": " +
                                          std::strerror(error)};
        }
    }
    return base::Done{};
}

}  // namespace server
