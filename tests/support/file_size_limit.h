// A full disk for one test: a limit on the size of the files the process writes, under which a
// write past the limit stores what fits and comes back short (SIGXFSZ is ignored meanwhile). The
// old limit and the old handling of the signal come back when the object goes.
//
//   {
//       testkit::FileSizeLimit full(100);
//       ASSERT_TRUE(full.held());
//       EXPECT_EQ(_lwrite(f, data, 150), 100u);
//   }
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace testkit {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &old_) != 0) return;
        rlimit small = old_;
        small.rlim_cur = bytes;
        held_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        if (held_) setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool held() const { return held_; } // false: the limit could not be set

private:
    rlimit old_{};
    void (*signal_)(int) = SIG_DFL;
    bool held_ = false;
};

} // namespace testkit
