// The floor under velmark-snapshot's walk: only the system calls it makes
// for each task (the owner from the task's directory, then stat and statm
// opened, read and closed), with no parsing, sorting or output, so that
// snapshot-vs-ps.sh can show how much of the snapshot's time the kernel's
// own work takes.
//
//   proc-read-floor [--stat-only] [--threads=N]
//
// --stat-only leaves statm out (what the exact resident size costs);
// --threads splits the tasks among N threads (what reading in parallel
// would give).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Bytes read and owner ids summed, so that nothing is optimised away.
unsigned long readTask(int proc, const char* pid, bool statOnly)
{
    unsigned long sum = 0;
    struct stat info {};
    if (::fstatat(proc, pid, &info, 0) == 0)
        sum += info.st_uid;
    char buffer[2048];
    for (const char* file : {"stat", "statm"}) {
        if (statOnly && std::strcmp(file, "statm") == 0)
            break;
        const std::string path = std::string(pid) + "/" + file;
        const int fd = ::openat(proc, path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, 0);
        sum += got > 0 ? static_cast<unsigned long>(got) : 0;
        ::close(fd);
    }
    return sum;
}

}  // namespace

int main(int argc, char** argv)
{
    bool statOnly = false;
    unsigned threads = 1;
    for (int at = 1; at < argc; ++at) {
        if (std::strcmp(argv[at], "--stat-only") == 0)
            statOnly = true;
        else if (std::strncmp(argv[at], "--threads=", 10) == 0 && std::atoi(argv[at] + 10) > 0)
            threads = static_cast<unsigned>(std::atoi(argv[at] + 10));
        else
            return std::fprintf(stderr, "usage: proc-read-floor [--stat-only] [--threads=N]\n"), 2;
    }
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* directory = proc < 0 ? nullptr : ::fdopendir(::dup(proc));
    if (!directory)
        return std::perror("/proc"), 1;
    std::vector<std::string> pids;
    while (const dirent* entry = ::readdir(directory)) {
        if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9')
            pids.emplace_back(entry->d_name);
    }
    ::closedir(directory);

    std::vector<unsigned long> sums(threads);
    std::vector<std::thread> workers;
    for (unsigned worker = 0; worker < threads; ++worker) {
        workers.emplace_back([&, worker] {
            for (std::size_t at = worker; at < pids.size(); at += threads)
                sums[worker] += readTask(proc, pids[at].c_str(), statOnly);
        });
    }
    unsigned long total = 0;
    for (unsigned worker = 0; worker < threads; ++worker) {
        workers[worker].join();
        total += sums[worker];
    }
    std::printf("%zu tasks, %lu\n", pids.size(), total);
    return 0;
}
