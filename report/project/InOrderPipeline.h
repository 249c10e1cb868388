#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "report/page/FileReport.h"

namespace qm {

class InOrderPipeline;

// How far a pipeline builds ahead of the caller.
struct PipelineLimits {
    unsigned workers = 1;
    // Entries built ahead of the last one the caller took, at most.
    std::size_t window = 1;
    // The bytes in flight, at most (see InOrderPipeline).
    std::size_t bytes = 0;
    // Whether an entry's reads count bytes of their own before it starts. When they count
    // none, an entry starts as it is claimed, once what is held fits the bound, and its
    // worker never waits for the one before to start.
    bool readsCount = true;
};

// What a worker's build of one entry tells the pipeline of the bytes it takes: those its reads
// take before it starts, those its result takes as it grows (as a page's room), and those the
// result holds once built.
class EntryBudget : public PageRoom {
  public:
    // Waits until the entry may start, its reads taking `bytes`; false when the run stops, and
    // the build is given up then.
    bool Start(std::size_t bytes);
    // The result grows by `bytes`; waits until that fits, and throws when the run stops.
    void Take(std::size_t bytes) override;
    void Give(std::size_t bytes) override;
    // What the built result holds, from the time it is built until the caller is done with it.
    void Hold(std::size_t bytes) { holds_ = bytes; }

  private:
    friend class InOrderPipeline;
    EntryBudget(InOrderPipeline& pipeline, unsigned worker, std::size_t entry)
        : pipeline_(pipeline), worker_(worker), entry_(entry) {}

    InOrderPipeline& pipeline_;
    const unsigned worker_;
    const std::size_t entry_;
    std::size_t counted_ = 0;  // the bytes started with and grown by, less those given back
    std::size_t holds_ = 0;
    bool started_ = false;
};

// Builds the entries of a list on worker threads, ahead of a caller that takes the results in
// list order, one at a time, and shows their messages in its turn. Entries are claimed in list
// order within a window ahead of the last one taken, and started in list order. The bytes in
// flight are bounded: the reads of the entries started, their results as they grow, and the
// results built and not yet done with (the one the caller holds included, until it takes the
// next). An entry starts only when its reads fit, or when nothing else is in flight; its
// result grows only when the growth fits, or when it is the entry the caller takes next and
// the caller has let go of the one before. So one entry of any size always goes, and the run
// takes at most the bound beyond the entry the caller waits for. Destroying the pipeline
// stops it: builds in progress are given up and results never taken are destroyed.
class InOrderPipeline {
  public:
    // What a worker built for one entry.
    class Result {
      public:
        virtual ~Result() = default;
    };
    // Builds entry i on a worker, telling `budget` what it takes; null when the budget said
    // the run stops.
    using Build = std::function<std::unique_ptr<Result>(std::size_t i, EntryBudget& budget)>;

    InOrderPipeline(std::size_t entries, const PipelineLimits& limits, Build build);
    ~InOrderPipeline();
    InOrderPipeline(const InOrderPipeline&) = delete;
    InOrderPipeline& operator=(const InOrderPipeline&) = delete;

    // The result of entry i, waiting for it when needed. Entries are taken in list order;
    // taking one tells that the caller is done with the one before.
    template <class T>
    std::unique_ptr<T> Take(std::size_t i) {
        return std::unique_ptr<T>(static_cast<T*>(TakeResult(i).release()));
    }

    // For tests: waits until no worker can go on (each waits for room, for bytes, or has
    // nothing left to build) before the caller takes another entry, so that a test sees the
    // most the pipeline builds ahead, whatever the speed of the machine.
    void WaitUntilSettled();

    // Holds one of the turns to write a file ahead of its entry's turn, while it lives.
    // Creating files in one folder is done one at a time inside the file system: measured on
    // fifteen processors, past four workers writing at once the others only wait for it, and
    // spend processor time that building could use. So at most four write at once.
    class WriteTurn {
      public:
        explicit WriteTurn(EntryBudget& budget);
        ~WriteTurn();
        WriteTurn(const WriteTurn&) = delete;
        WriteTurn& operator=(const WriteTurn&) = delete;

      private:
        std::counting_semaphore<>& writers_;
    };
    static constexpr unsigned kAheadWriters = 4;

  private:
    friend class EntryBudget;

    // What a worker does, as the wake-ups and WaitUntilSettled see it.
    enum class Doing { Building, WaitingForRoom, WaitingToStart, WaitingToGrow, Done };
    struct Worker {
        Doing doing = Doing::Building;
        std::size_t entry = 0;  // while it waits to start or to grow
        std::size_t bytes = 0;
        bool woken = false;                // told to go on, and not yet gone
        std::atomic<bool> flagged{false};  // to be woken once the mutex is let go
        std::condition_variable wake;
    };

    std::unique_ptr<Result> TakeResult(std::size_t i);
    void Work(unsigned worker);
    // Claims the next entry once there is room for it; false when none is left or the run
    // stops.
    bool Claim(unsigned worker, std::size_t& i);
    // Hands the result of entry i to the caller, with what it holds from now on.
    void Store(std::size_t i, std::unique_ptr<Result> result, const EntryBudget& budget);
    // The worker ends, with the mutex held.
    void SetDone(unsigned worker);
    bool Admit(unsigned worker, std::size_t i, std::size_t bytes);
    void Grow(unsigned worker, std::size_t i, std::size_t bytes);
    void Shrink(std::size_t bytes);

    // What the waits wait for, with the mutex held.
    bool HasRoom() const {
        return stop_ || next_ >= count_ ||
               (next_ < taken_ + window_ && (readsCount_ || MayStart(next_, 0)));
    }
    bool Fits(std::size_t bytes) const { return bytes <= bound_ && inFlight_ <= bound_ - bytes; }
    bool MayStart(std::size_t i, std::size_t bytes) const {
        return stop_ || (admitted_ == i && (inFlight_ == 0 || Fits(bytes)));
    }
    // The result of the entry the caller takes next grows whatever else is in flight only
    // once the caller is done with the entry before: that one may have grown beyond the bound.
    bool MayGrow(std::size_t i, std::size_t bytes) const {
        return stop_ || (i == taken_ && takenBytes_ == 0) || Fits(bytes);
    }
    bool CanGo(const Worker& w) const;
    // Waits, with the lock held, until the worker can go on, as it tells by what it does.
    void WaitAs(std::unique_lock<std::mutex>& lock, unsigned worker, Doing doing,
                std::size_t entry = 0, std::size_t bytes = 0);
    // Marks every waiting worker that can go on now and was not told so yet, with the mutex
    // held; whether there was one. Of the workers waiting for room, as many go as there are
    // entries for them to claim.
    bool FlagThoseThatCanGo();
    // Wakes the workers marked, after the mutex is let go: a worker woken while the mutex is
    // held would only wait for it again.
    void NotifyFlagged();

    const std::size_t count_;
    const Build build_;
    const std::size_t window_;
    const std::size_t bound_;
    const bool readsCount_;
    std::counting_semaphore<> writers_;

    std::mutex mutex_;
    std::condition_variable ready_;  // the entry the caller waits for was built
    std::size_t next_ = 0;           // the next entry to claim
    std::size_t admitted_ = 0;       // entries started, in list order
    std::size_t taken_ = 0;          // entries the caller took
    bool stop_ = false;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t wanted_ = kNone;                  // the entry the caller waits for
    std::size_t inFlight_ = 0;                    // bytes started, grown and held
    std::size_t takenBytes_ = 0;                  // the bytes of the entry the caller holds
    std::vector<std::unique_ptr<Result>> slots_;  // entry i in slot i % window_
    std::vector<std::size_t> held_;               // the bytes entry i holds, in its slot
    std::vector<Worker> states_;
    unsigned waiting_ = 0;  // workers waiting for anything
    bool settling_ = false;
    std::condition_variable settled_;  // a worker began to wait, or finished
    std::vector<std::thread> threads_;
};

}  // namespace qm
