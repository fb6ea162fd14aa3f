// Runs a console program under a pipe harness (see console_program_runner.h).
#include "console_program_runner.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a program or a function in a forked child whose standard streams lead to the harness, and
// gives back what it wrote and how it ended. The two entry points at the end differ only in the
// callable they hand to the shared worker: one replaces the process image, the other calls a
// function and exits with its result. The worker forks, serves the streams in one poll loop and
// reaps the child once they have ended.
std::string ProgramPath(const char* name) {
    if (const char* dir = std::getenv("SUITE_BIN_DIR")) return std::string(dir) + "/" + name;
    // the test binaries lie in build/tests, the programs in build/bin
    char self[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    // Without a slash, npos + 1 wraps to 0 and everything is erased, so a failed readlink yields
    // ../bin/name relative to the working directory.
    path.erase(path.find_last_of('/') + 1);
    return path + "../bin/" + name;
}

namespace {

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// Runs child in a forked process with its standard streams on the harness.
ProgramRun Run(const std::function<void()>& child, const std::string& input, StdoutTo stdout_to) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    // Close-on-exec applies to these descriptors but not to their dup2 copies on 0, 1 and 2, which
    // outlive the exec.
    Check(::pipe2(in_pipe, O_CLOEXEC) == 0, "pipe");
    Check(::pipe2(out_pipe, O_CLOEXEC) == 0, "pipe");
    Check(::pipe2(err_pipe, O_CLOEXEC) == 0, "pipe");
    int child_out = out_pipe[1];
    if (stdout_to == StdoutTo::DevFull) {
        child_out = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        Check(child_out >= 0, "open /dev/full");
    }
    if (stdout_to == StdoutTo::SizeLimitedFile) {
        char path[] = "/tmp/program-output-XXXXXX";
        child_out = ::mkostemp(path, O_CLOEXEC);
        Check(child_out >= 0, "mkostemp");
        ::unlink(path);
    }
    if (stdout_to == StdoutTo::ClosedPipe) {
        ::close(out_pipe[0]);
        // The -1 makes the child's closing loop and the poll loop below both pass over this end.
        out_pipe[0] = -1;
    }
    // the harness itself must survive a program that closes its input early
    std::signal(SIGPIPE, SIG_IGN);

    pid_t pid = ::fork();
    Check(pid >= 0, "fork");
    if (pid == 0) {
        ::dup2(in_pipe[0], 0);
        ::dup2(child_out, 1);
        ::dup2(err_pipe[1], 2);
        // without an exec the child would keep the harness's ends open (and never see the end of
        // its input)
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1],
                       child_out})
            if (fd > 2) ::close(fd);
        // the program starts with the default SIGPIPE and SIGXFSZ actions, as from a shell
        std::signal(SIGPIPE, SIG_DFL);
        std::signal(SIGXFSZ, SIG_DFL);
        // Set after the fork, so the limit binds the child alone. A 25-byte write stores 10 bytes;
        // the next one raises SIGXFSZ, and fails with EFBIG only if the program ignores or handles
        // that signal.
        if (stdout_to == StdoutTo::SizeLimitedFile) {
            rlimit limit{10, 10};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // Comes back only when execl failed; 127 is the shell's code for a command not found.
        child();
        ::_exit(127);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (child_out != out_pipe[1]) ::close(child_out);

    ProgramRun run;
    size_t sent = 0;
    int to_child = in_pipe[1];
    ::fcntl(to_child, F_SETFL, O_NONBLOCK);
    if (input.empty()) {
        ::close(to_child);
        to_child = -1;
    }
    int from_out = out_pipe[0], from_err = err_pipe[0];
    // All streams share one loop because a child blocked on a full output pipe stops reading its
    // input, and serving them in turn could then deadlock.
    while (to_child >= 0 || from_out >= 0 || from_err >= 0) {
        // poll skips negative descriptors and clears their revents, so a finished stream keeps its
        // slot.
        pollfd fds[3] = {{to_child, POLLOUT, 0}, {from_out, POLLIN, 0}, {from_err, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            Check(errno == EINTR, "poll");
            continue;
        }
        if (to_child >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = ::write(to_child, input.data() + sent, input.size() - sent);
            if (n > 0) sent += static_cast<size_t>(n);
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                sent = input.size(); // the program stopped reading
            if (sent == input.size()) {
                ::close(to_child);
                to_child = -1;
            }
        }
        int* readers[2] = {&from_out, &from_err};
        std::string* sinks[2] = {&run.out, &run.err};
        for (int i = 0; i < 2; ++i) {
            // At end of file poll may report POLLHUP without POLLIN; testing POLLIN alone would
            // spin here.
            if (*readers[i] < 0 || !(fds[i + 1].revents & (POLLIN | POLLERR | POLLHUP))) continue;
            char chunk[65536];
            ssize_t n = ::read(*readers[i], chunk, sizeof chunk);
            if (n > 0) {
                sinks[i]->append(chunk, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(*readers[i]);
                *readers[i] = -1;
            }
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        Check(errno == EINTR, "waitpid");
    // Without WUNTRACED, waitpid reports only ended children, so one of these two holds and the
    // other field keeps its default.
    if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

} // namespace

ProgramRun RunProgram(const std::string& path, const std::string& input, StdoutTo stdout_to) {
    return Run([&] { ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr)); }, input,
               stdout_to);
}

ProgramRun RunInChild(const std::function<int()>& body, const std::string& input,
                      StdoutTo stdout_to) {
    return Run([&] { ::_exit(body()); }, input, stdout_to);
}
