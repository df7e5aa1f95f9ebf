// Starts COUNT child processes, each under a short name of its own
// (PREFIX and its number), that sleep until they are ended, and says
// "ready" on standard output once every child carries its name. It then
// sleeps too; ending it (or the pid namespace it runs in) is the caller's.
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s COUNT PREFIX\n", argv[0]);
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    const std::string prefix = argv[2];
    int named[2];
    if (count <= 0 || ::pipe(named) != 0)
        return 2;
    for (long i = 0; i < count; ++i) {
        const pid_t child = ::fork();
        if (child < 0) {
            std::perror("fork");
            return 1;
        }
        if (child == 0) {
            // The kernel keeps 15 bytes of a name; the number goes last so
            // that it is kept whole.
            const std::string name = prefix + std::to_string(i);
            ::prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
            const char one = 1;
            if (::write(named[1], &one, 1) != 1)
                _exit(1);
            for (;;)
                ::pause();
        }
    }
    ::close(named[1]);
    char byte;
    long seen = 0;
    while (seen < count) {
        const ssize_t got = ::read(named[0], &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return 1;
        ++seen;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
