#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/base/Prompts.h"
#include "core/fs/FileSystem.h"
#include "report/page/FileReport.h"
#include "report/page/FixedPageSettings.h"

namespace qm {

// What the reads of one project entry gave: the file lookup, the page with the messages its
// read showed, and the file-level description with the messages of the second read. A step
// that failed keeps its error, and the steps after it were not run, as when they run in turn.
// A page may already be written, to a file the run created: that file is removed again
// unless its entry's turn comes and the run keeps it.
struct ProducedEntry {
    struct Message {
        std::string text;
        MessageIcon icon;
    };

    // A page file written ahead of its entry's turn, to a file the run created. It is removed
    // again when this goes, unless the turn kept it; moving hands it over.
    class AheadFile {
      public:
        AheadFile() = default;
        explicit AheadFile(std::string path) : path_(std::move(path)) {}
        AheadFile(AheadFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}
        AheadFile& operator=(AheadFile&& other) noexcept;
        AheadFile(const AheadFile&) = delete;
        AheadFile& operator=(const AheadFile&) = delete;
        ~AheadFile() { Remove(); }

        // Whether the page went to exactly this file; it is kept then.
        bool Keep(const std::string& pagePath);

      private:
        void Remove() noexcept;
        std::string path_;  // empty when there is none
    };

    // The file the entry names; throws the error of the lookup.
    File TakeFile() const;
    // Shows the messages of the page's read, then gives the page or throws its error.
    std::string TakePage(Prompts& prompts);
    // Whether the page was written ahead to exactly this file; the file is kept then.
    bool KeepWritten(const std::string& pagePath) { return written.Keep(pagePath); }
    // Shows the messages of the second read, then gives the description or throws its error.
    std::string TakeDescription(Prompts& prompts);

    std::optional<File> file;
    std::exception_ptr fileError;
    std::vector<Message> pageMessages;
    std::string page;
    std::exception_ptr pageError;
    AheadFile written;
    bool pageReleased = false;  // written ahead, and its text let go
    std::vector<Message> descriptionMessages;
    std::string description;
    std::exception_ptr descriptionError;
};

// Reads the entries of a project run and builds their pages ahead of their turn, on worker
// threads, a bounded number of entries ahead of the caller. The caller shows each message and
// asks each question in list order. A page whose file is certain and does not exist yet is
// created and written here, as a new file only; any other page, and any page whose writing
// fails, the caller writes in its turn, so a run gives the same files and the same messages in
// the same order as one that builds every page in its turn. The header and footer are those of
// the run, read once.
class PageProducer {
  public:
    // aheadPath gives, for the file of an entry, the page file that may be written ahead of
    // its turn, or the empty text; it is called on the worker threads.
    // aheadBytes bounds the bytes in flight: the sources being read with what reading them
    // takes, the pages as they are built (every byte of their room, counted as it is taken),
    // and the pages built and not yet done with (the entry the caller holds included). An
    // entry is started only when its read fits, or when nothing else is in flight; its page
    // grows only when the growth fits, or when every entry before it has been taken and let
    // go. So one entry of any size always goes, and the run takes at most the bound beyond
    // the entry the caller waits for.
    PageProducer(const std::vector<std::string>& entries, std::string header, std::string footer,
                 unsigned threads, std::function<std::string(const File&)> aheadPath = nullptr,
                 std::size_t aheadBytes = kAheadBytes, Reading reading = Reading::kDefault);
    ~PageProducer();
    PageProducer(const PageProducer&) = delete;
    PageProducer& operator=(const PageProducer&) = delete;

    // The reads of entry i, waiting for them when needed. Entries are taken in list order;
    // taking one tells that the caller is done with the one before.
    ProducedEntry Take(std::size_t i);

    // For tests: waits until no worker can go on (each waits for room, for bytes, or has
    // nothing left to build) before the caller takes another entry, so that a test sees the
    // most the producer builds ahead, whatever the speed of the machine.
    void WaitUntilSettled();

    // The bytes a run may have in flight ahead of the caller: the most memory that building
    // pages on many processors takes beyond building them on one.
    static constexpr std::size_t kAheadBytes = std::size_t(256) << 20;
    // The bytes an entry counts for its reads, from its size on disk: the text, its lines,
    // the declarations found, the comment lines joined and the entry markers found in them
    // (its page is counted as it grows). Plain code takes a few times its size. The most is
    // taken by comment lines of markers alone ("'@'@'@"): a marker of two bytes takes 32 in
    // its table, and a table that doubles as it grows holds three times its entries while it
    // moves, 48 bytes a source byte; measured, with the text, its lines and the rest, at
    // most 51.
    static std::size_t SourceBytes(const std::string& entry);
    // The same from the size of a source known already.
    static std::size_t WorkBytes(std::int64_t sourceSize);
    static constexpr std::size_t kWorkPerSourceByte = 64;

  private:
    class EntryRoom;

    // What a worker does, as WaitUntilSettled sees it.
    enum class Doing { Building, WaitingForRoom, WaitingToStart, WaitingToGrow, Done };
    struct WorkerState {
        Doing doing = Doing::Building;
        std::size_t entry = 0;  // while it waits to start or to grow
        std::size_t bytes = 0;
    };

    void Work(unsigned worker);
    // Waits until entry i, whose reads take `bytes`, may start; false when the producer stops.
    bool Admit(unsigned worker, std::size_t i, std::size_t bytes);
    // Waits until the page of entry i may take `bytes` more; throws when the producer stops.
    void Grow(unsigned worker, std::size_t i, std::size_t bytes);
    // The page of an entry gave back `bytes`.
    void Shrink(std::size_t bytes);
    // The reads of the entry, from `source` when that is open, the page growing in `room`.
    ProducedEntry Produce(const std::string& entry, OpenedFile& source, PageRoom& room);

    // What the waits wait for, with the mutex held.
    bool HasWork() const { return stop_ || next_ >= entries_.size() || next_ < taken_ + window_; }
    bool Fits(std::size_t bytes) const {
        return bytes <= aheadBytes_ && inFlight_ <= aheadBytes_ - bytes;
    }
    bool MayStart(std::size_t i, std::size_t bytes) const {
        return stop_ || (admitted_ == i && (inFlight_ == 0 || Fits(bytes)));
    }
    // The page of the entry the caller takes next grows whatever else is in flight only once
    // the caller is done with the entry before: that one may have grown beyond the bound too.
    bool MayGrow(std::size_t i, std::size_t bytes) const {
        return stop_ || (i == taken_ && takenBytes_ == 0) || Fits(bytes);
    }
    bool Settled() const;
    // Marks what the worker does now, with the mutex held.
    void SetDoing(unsigned worker, Doing doing, std::size_t entry = 0, std::size_t bytes = 0);

    const std::vector<std::string>& entries_;
    FixedPageSettings settings_;  // the run's header and footer, read by every worker
    const std::function<std::string(const File&)> aheadPath_;
    // Creating files in one folder is done one at a time inside the file system: measured on
    // fifteen processors, past four workers writing at once the others only wait for it, and
    // spend processor time that building pages could use. So at most four write at once.
    static constexpr unsigned kAheadWriters = 4;
    // The entries are taken in list order, so a worker held up on the entry the caller waits
    // for holds up every other once they are a window ahead. A worker is often held up for
    // a few milliseconds, by the scheduler or the file system, while the others build an
    // entry in a fraction of one: measured on fifteen processors, four entries a worker left
    // a 10,000-file run at 0.3 to 0.9 s from round to round, sixteen at 0.25 to 0.35 s, with
    // the same peak memory (what a built entry holds once its page is written is small).
    static constexpr std::size_t kWindowPerWorker = 16;
    const std::size_t window_;           // entries built ahead of the last one taken, at most
    const std::size_t room_ahead_;       // free slots that wake the waiting workers
    std::counting_semaphore<> writers_;  // pages being written ahead, at most kAheadWriters

    std::mutex mutex_;
    std::condition_variable ready_;  // an entry was built
    std::condition_variable room_;   // an entry was taken, or the producer stops
    std::size_t next_ = 0;           // the next entry to build
    std::size_t taken_ = 0;          // entries taken by the caller
    bool stop_ = false;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t wanted_ = kNone;                       // the entry the caller waits for
    unsigned idle_ = 0;                                // workers waiting for room
    std::vector<std::optional<ProducedEntry>> slots_;  // entry i in slot i % window_
    const std::size_t aheadBytes_;
    std::size_t inFlight_ = 0;       // bytes of the entries started and not yet done with
    std::size_t admitted_ = 0;       // entries started, in list order
    unsigned waitingForBytes_ = 0;   // workers waiting for bytes to come free
    std::vector<std::size_t> held_;  // the bytes entry i holds once built, in slot i % window_
    std::size_t takenBytes_ = 0;     // the bytes of the entry the caller holds
    std::vector<WorkerState> states_;
    bool settling_ = false;            // whether the caller waits until no worker can go on
    std::condition_variable settled_;  // a worker began to wait, or finished
    std::vector<std::thread> workers_;
};

// A file name as the check for pages written ahead compares names: ASCII letters in lower
// case, as a file system that ignores letter case sees them. A name with a byte above 127 or a
// tilde, which such a file system might fold in ways of its own, gets the empty key, which is
// never taken as unique.
std::string AheadNameKey(const std::string& name);

}  // namespace qm
