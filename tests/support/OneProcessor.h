#pragma once

#include <sched.h>

#include <algorithm>

namespace qm::test {

// While it lives, the calling thread (and every thread or process it starts) runs on the one
// processor it runs on now; then on those it ran on before.
class OneProcessor {
  public:
    OneProcessor() {
        pinned_ = ::sched_getaffinity(0, sizeof all_, &all_) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(std::max(0, ::sched_getcpu()), &one);
        pinned_ = pinned_ && ::sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneProcessor() {
        if (pinned_) {
            ::sched_setaffinity(0, sizeof all_, &all_);
        }
    }
    OneProcessor(const OneProcessor&) = delete;
    OneProcessor& operator=(const OneProcessor&) = delete;

    // Whether the thread was pinned.
    bool Pinned() const { return pinned_; }

  private:
    cpu_set_t all_{};
    bool pinned_ = false;
};

}  // namespace qm::test
