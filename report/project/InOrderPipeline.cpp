#include "report/project/InOrderPipeline.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>

namespace qm {

namespace {

// The run stopped while a result grew: the build is given up.
struct Stopped : std::exception {
    const char* what() const noexcept override { return "the run stopped"; }
};

}  // namespace

bool EntryBudget::Start(std::size_t bytes) {
    if (started_) {
        // Started as it was claimed.
        return true;
    }
    if (!pipeline_.Admit(worker_, entry_, bytes)) {
        return false;
    }
    started_ = true;
    counted_ = bytes;
    return true;
}

void EntryBudget::Take(std::size_t bytes) {
    pipeline_.Grow(worker_, entry_, bytes);
    counted_ += bytes;
}

void EntryBudget::Give(std::size_t bytes) {
    pipeline_.Shrink(bytes);
    counted_ -= bytes;
}

InOrderPipeline::WriteTurn::WriteTurn(EntryBudget& budget) : writers_(budget.pipeline_.writers_) {
    writers_.acquire();
}

InOrderPipeline::WriteTurn::~WriteTurn() {
    writers_.release();
}

InOrderPipeline::InOrderPipeline(std::size_t entries, const PipelineLimits& limits, Build build)
    : count_(entries),
      build_(std::move(build)),
      window_(std::max<std::size_t>(1, limits.window)),
      bound_(limits.bytes),
      readsCount_(limits.readsCount),
      writers_(static_cast<std::ptrdiff_t>(std::min(std::max(1u, limits.workers), kAheadWriters))),
      slots_(window_),
      held_(window_, 0),
      states_(std::max(1u, limits.workers)) {
    threads_.reserve(states_.size());
    for (unsigned t = 0; t < states_.size(); ++t) {
        threads_.emplace_back([this, t] { Work(t); });
    }
}

InOrderPipeline::~InOrderPipeline() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        FlagThoseThatCanGo();
    }
    NotifyFlagged();
    for (std::thread& t : threads_) {
        t.join();
    }
    // Results built and never taken (the run was stopped) go now, on the caller's thread.
    slots_.clear();
}

void InOrderPipeline::Work(unsigned worker) {
    std::size_t i = 0;
    while (Claim(worker, i)) {
        EntryBudget budget(*this, worker, i);
        budget.started_ = !readsCount_;
        std::unique_ptr<Result> result = build_(i, budget);
        if (!result) {
            const std::lock_guard<std::mutex> lock(mutex_);
            SetDone(worker);
            return;
        }
        if (!budget.started_ && !budget.Start(0)) {
            // Started in list order all the same, so that the entries after it may start.
            return;
        }
        Store(i, std::move(result), budget);
    }
}

bool InOrderPipeline::Claim(unsigned worker, std::size_t& i) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!HasRoom()) {
        WaitAs(lock, worker, Doing::WaitingForRoom);
    }
    if (stop_ || next_ >= count_) {
        SetDone(worker);
        return false;
    }
    i = next_++;
    if (!readsCount_) {
        ++admitted_;
    }
    // The workers waiting for room see that nothing is left.
    const bool wake = next_ == count_ && waiting_ > 0 && FlagThoseThatCanGo();
    lock.unlock();
    if (wake) {
        NotifyFlagged();
    }
    return true;
}

void InOrderPipeline::Store(std::size_t i, std::unique_ptr<Result> result,
                            const EntryBudget& budget) {
    bool wanted = false;
    bool wake = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        slots_[i % window_] = std::move(result);
        held_[i % window_] = budget.holds_;
        inFlight_ = inFlight_ - budget.counted_ + budget.holds_;
        wanted = wanted_ == i;
        wake = budget.holds_ < budget.counted_ && waiting_ > 0 && FlagThoseThatCanGo();
    }
    // Only the caller waits for results, and only for one at a time.
    if (wanted) {
        ready_.notify_one();
    }
    if (wake) {
        NotifyFlagged();
    }
}

void InOrderPipeline::SetDone(unsigned worker) {
    states_[worker].doing = Doing::Done;
    if (settling_) {
        settled_.notify_all();
    }
}

bool InOrderPipeline::Admit(unsigned worker, std::size_t i, std::size_t bytes) {
    // Entries start in list order, so the one the caller waits for never waits behind later
    // ones: everything before it has been taken and let go by then.
    std::unique_lock<std::mutex> lock(mutex_);
    if (!MayStart(i, bytes)) {
        WaitAs(lock, worker, Doing::WaitingToStart, i, bytes);
    }
    if (stop_) {
        SetDone(worker);
        return false;
    }
    inFlight_ += bytes;
    ++admitted_;
    // The next entry, if a worker holds it, may fit as well.
    const bool wake = waiting_ > 0 && FlagThoseThatCanGo();
    lock.unlock();
    if (wake) {
        NotifyFlagged();
    }
    return true;
}

void InOrderPipeline::Grow(unsigned worker, std::size_t i, std::size_t bytes) {
    // The result the caller waits for grows whatever else is in flight: everything before it
    // is taken and let go, so nothing else could make room for it. Any other waits until the
    // results ahead of it are taken, or a result gives room back.
    std::unique_lock<std::mutex> lock(mutex_);
    if (!MayGrow(i, bytes)) {
        WaitAs(lock, worker, Doing::WaitingToGrow, i, bytes);
    }
    if (stop_) {
        throw Stopped();
    }
    inFlight_ += bytes;
}

void InOrderPipeline::Shrink(std::size_t bytes) {
    bool wake = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        inFlight_ -= bytes;
        wake = waiting_ > 0 && FlagThoseThatCanGo();
    }
    if (wake) {
        NotifyFlagged();
    }
}

bool InOrderPipeline::CanGo(const Worker& w) const {
    switch (w.doing) {
        case Doing::WaitingForRoom:
            return HasRoom();
        case Doing::WaitingToStart:
            return MayStart(w.entry, w.bytes);
        case Doing::WaitingToGrow:
            return MayGrow(w.entry, w.bytes);
        case Doing::Building:
        case Doing::Done:
            break;
    }
    return false;
}

void InOrderPipeline::WaitAs(std::unique_lock<std::mutex>& lock, unsigned worker, Doing doing,
                             std::size_t entry, std::size_t bytes) {
    Worker& w = states_[worker];
    w.doing = doing;
    w.entry = entry;
    w.bytes = bytes;
    ++waiting_;
    if (settling_) {
        settled_.notify_all();
    }
    while (!CanGo(w)) {
        // Woken for a state that did not last (another worker went first), or not at all:
        // the next change that lets it go wakes it again.
        w.woken = false;
        w.wake.wait(lock);
    }
    w.woken = false;
    --waiting_;
    w.doing = Doing::Building;
}

bool InOrderPipeline::FlagThoseThatCanGo() {
    // Workers waiting for room go as many as there are entries for them to claim, less those
    // already told to go: one free slot wakes one worker, not every worker to find it taken.
    constexpr std::size_t kAll = static_cast<std::size_t>(-1);
    std::size_t room = 0;
    if (stop_ || settling_ || next_ >= count_) {
        room = kAll;
    } else if (HasRoom()) {
        room = taken_ + window_ - next_;
    }
    for (const Worker& w : states_) {
        if (w.woken && w.doing == Doing::WaitingForRoom && room != kAll && room > 0) {
            --room;
        }
    }
    bool any = false;
    for (Worker& w : states_) {
        if (w.woken || !CanGo(w)) {
            continue;
        }
        if (w.doing == Doing::WaitingForRoom) {
            if (room == 0) {
                continue;
            }
            if (room != kAll) {
                --room;
            }
        }
        w.woken = true;
        w.flagged.store(true, std::memory_order_relaxed);
        any = true;
    }
    return any;
}

void InOrderPipeline::NotifyFlagged() {
    for (Worker& w : states_) {
        // Read before it is cleared: the marks of the other workers stay where they are.
        if (w.flagged.load(std::memory_order_relaxed) &&
            w.flagged.exchange(false, std::memory_order_relaxed)) {
            w.wake.notify_one();
        }
    }
}

std::unique_ptr<InOrderPipeline::Result> InOrderPipeline::TakeResult(std::size_t i) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The caller is done with the entry it took before: its bytes are free now.
    inFlight_ -= std::exchange(takenBytes_, 0);
    std::unique_ptr<Result>& slot = slots_[i % window_];
    if (!slot) {
        if (waiting_ > 0 && FlagThoseThatCanGo()) {
            lock.unlock();
            NotifyFlagged();
            lock.lock();
        }
        wanted_ = i;
        ready_.wait(lock, [&slot] { return slot != nullptr; });
        wanted_ = kNone;
    }
    std::unique_ptr<Result> result = std::move(slot);
    taken_ = i + 1;
    takenBytes_ = std::exchange(held_[i % window_], 0);
    const bool wake = waiting_ > 0 && FlagThoseThatCanGo();
    lock.unlock();
    if (wake) {
        NotifyFlagged();
    }
    return result;
}

void InOrderPipeline::WaitUntilSettled() {
    std::unique_lock<std::mutex> lock(mutex_);
    settling_ = true;
    FlagThoseThatCanGo();
    NotifyFlagged();
    settled_.wait(lock, [this] {
        return std::all_of(states_.begin(), states_.end(), [this](const Worker& w) {
            return w.doing == Doing::Done || (w.doing != Doing::Building && !CanGo(w));
        });
    });
    settling_ = false;
}

}  // namespace qm
