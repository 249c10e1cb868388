#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cstddef>
#include <stdexcept>

namespace qm::test {

// While it lives, no file of this process may grow beyond `bytes`: a write past that point
// fails as on a full disk (EFBIG) after writing what fits, which is a write failing half way
// without a file system of its own. Needs no privilege; the old limit comes back at the end.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(std::size_t bytes) {
        // The limit also raises SIGXFSZ, which would end the process instead of the write.
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &old_) != 0) {
            throw std::runtime_error("getrlimit failed");
        }
        rlimit limit = old_;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            throw std::runtime_error("setrlimit failed");
        }
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

}  // namespace qm::test
