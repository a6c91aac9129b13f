#pragma once
// An X server of our own (Xvfb, when installed) for the window path, in tests and benchmarks. Xvfb
// picks a free display number itself and writes it to a pipe (-displayfd), so runs side by side never
// share or steal a server.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testing_support {

class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        // Nothing is allocated between fork and exec (another thread may hold the allocator's lock).
        const std::string fd = std::to_string(fds[1]);
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int devNull = open("/dev/null", O_WRONLY);
            if (devNull >= 0) dup2(devNull, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ > 0) display_ = readDisplayNumber(fds[0]);
        close(fds[0]);
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Whether the server runs and accepts clients.
    bool ready() const { return display_ >= 0; }
    // Its DISPLAY value, ":N".
    std::string name() const { return ":" + std::to_string(display_); }
    // CPU time the server has used so far (what presenting to it costs on its side), 0 if unknown.
    double cpuSeconds() const {
        unsigned long user = 0, system = 0;
        FILE* f = std::fopen(("/proc/" + std::to_string(pid_) + "/stat").c_str(), "r");
        if (!f) return 0;
        // Fields 14 and 15 (after the name in parentheses, which holds no blank for Xvfb).
        const int got = std::fscanf(f, "%*d %*s %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system);
        std::fclose(f);
        return got == 2 ? double(user + system) / sysconf(_SC_CLK_TCK) : 0;
    }

private:
    // The number Xvfb writes once it listens; -1 when it exits first or takes over ten seconds.
    static int readDisplayNumber(int fd) {
        std::string text;
        pollfd p{fd, POLLIN, 0};
        char buf[16];
        while (text.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<std::size_t>(n));
        }
        if (text.find('\n') == std::string::npos) return -1;
        return std::atoi(text.c_str());
    }

    pid_t pid_ = -1;
    int display_ = -1;
};

}  // namespace testing_support
