// Runs part of a test in a forked child, which answers a text (what it saw) that comes back to the
// test. A part that hangs is ended after 10 seconds, so a call that blocks fails the test instead
// of stopping the suite. AsOrdinaryUser runs the part where permissions decide the outcome: the
// suite may run as root, whom permissions do not stop, so as root the child first takes the
// identity of nobody (uid and gid 65534, no supplementary groups); any other user stays as it is.
#pragma once

#include <functional>
#include <grp.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

constexpr uid_t kNobody = 65534;

// The text the part answered, or "(child failed)" when it could not run, died or hung.
inline std::string InChild(const std::function<std::string()>& part, bool ordinaryUser = false) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "(child failed)";
    pid_t pid = fork();
    if (pid < 0) return "(child failed)";
    if (pid == 0) {
        close(pipeFds[0]);
        alarm(10);
        if (ordinaryUser && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
             setresuid(kNobody, kNobody, kNobody) != 0))
            _exit(1);
        std::string seen = part();
        size_t done = 0;
        while (done < seen.size()) {
            ssize_t n = write(pipeFds[1], seen.data() + done, seen.size() - done);
            if (n <= 0) _exit(1);
            done += size_t(n);
        }
        _exit(0);
    }
    close(pipeFds[1]);
    std::string seen;
    char buffer[512];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        seen.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "(child failed)";
    return seen;
}

inline std::string AsOrdinaryUser(const std::function<std::string()>& part) {
    return InChild(part, true);
}
