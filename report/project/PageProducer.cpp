#include "report/project/PageProducer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "core/base/Ascii.h"
#include "core/fs/AtomicWrite.h"
#include "core/fs/TextFile.h"
#include "report/page/FileReport.h"
#include "report/project/ProjectGenerator.h"

namespace qm {

namespace {

// Keeps the messages of a read, to be shown when the entry's turn comes.
class BufferedPrompts : public Prompts {
  public:
    explicit BufferedPrompts(std::vector<ProducedEntry::Message>& messages) : messages_(messages) {}

    void ShowMessage(const std::string& text, MessageIcon icon) override {
        messages_.push_back({text, icon});
    }
    bool AskRetry(const std::string&) override {
        // Only writes ask, and they all happen in turn on the caller's thread.
        throw std::logic_error("a read asked to retry");
    }

  private:
    std::vector<ProducedEntry::Message>& messages_;
};

// Writes the page to a new file at the path, whole or not at all. Nothing is asked: a file
// that exists already, or any failure, leaves the write to the entry's turn.
void WriteAhead(ProducedEntry& e, const std::string& path) {
    if (path.empty()) {
        return;
    }
    try {
        if (AtomicWrite::CreateNew(path, e.page)) {
            e.written = ProducedEntry::AheadFile(path);
            // The page is in its file: its text is let go here, on the thread that built it,
            // rather than by the caller's thread, which would otherwise spend its time
            // returning the memory of every page to the workers' heaps.
            std::string().swap(e.page);
            e.pageReleased = true;
        }
    } catch (const FsError&) {
    }
}

// The producer stopped while a page was being built: the build is given up.
struct Stopped : std::exception {
    const char* what() const noexcept override { return "the run stopped"; }
};

// The bytes a text takes on the heap (none while it fits in the string itself).
std::size_t HeapBytes(const std::string& s) {
    static const std::size_t local = std::string().capacity();
    return s.capacity() > local ? s.capacity() + 1 : 0;
}

void Replay(const std::vector<ProducedEntry::Message>& messages, Prompts& prompts) {
    for (const auto& m : messages) {
        prompts.ShowMessage(m.text, m.icon);
    }
}

}  // namespace

// The slots and the caller move entries; a page written ahead goes with its entry.
static_assert(std::is_aggregate_v<ProducedEntry>);
static_assert(std::is_nothrow_move_constructible_v<ProducedEntry>);
static_assert(std::is_nothrow_move_assignable_v<ProducedEntry>);

ProducedEntry::AheadFile& ProducedEntry::AheadFile::operator=(AheadFile&& other) noexcept {
    if (this != &other) {
        Remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

bool ProducedEntry::AheadFile::Keep(const std::string& pagePath) {
    if (path_.empty() || path_ != pagePath) {
        return false;
    }
    path_.clear();
    return true;
}

void ProducedEntry::AheadFile::Remove() noexcept {
    // A page written ahead for an entry whose turn never came, or that its turn did not keep:
    // the file did not exist before, so removing it leaves the folder as the run found it.
    if (!path_.empty()) {
        ::unlink(path_.c_str());
        path_.clear();
    }
}

File ProducedEntry::TakeFile() const {
    if (fileError) {
        std::rethrow_exception(fileError);
    }
    return *file;
}

std::string ProducedEntry::TakePage(Prompts& prompts) {
    Replay(pageMessages, prompts);
    if (pageError) {
        std::rethrow_exception(pageError);
    }
    return std::move(page);
}

std::string ProducedEntry::TakeDescription(Prompts& prompts) {
    Replay(descriptionMessages, prompts);
    if (descriptionError) {
        std::rethrow_exception(descriptionError);
    }
    return std::move(description);
}

// The room of the page of one entry, taken from the bytes in flight of the run.
class PageProducer::EntryRoom : public PageRoom {
  public:
    EntryRoom(PageProducer& producer, unsigned worker, std::size_t entry)
        : producer_(producer), worker_(worker), entry_(entry) {}

    void Take(std::size_t bytes) override {
        producer_.Grow(worker_, entry_, bytes);
        held_ += bytes;
    }
    void Give(std::size_t bytes) override {
        producer_.Shrink(bytes);
        held_ -= bytes;
    }
    // What the page holds, as it was counted.
    std::size_t Held() const { return held_; }

  private:
    PageProducer& producer_;
    const unsigned worker_;
    const std::size_t entry_;
    std::size_t held_ = 0;
};

PageProducer::PageProducer(const std::vector<std::string>& entries, std::string header,
                           std::string footer, unsigned threads,
                           std::function<std::string(const File&)> aheadPath,
                           std::size_t aheadBytes, Reading reading)
    : entries_(entries),
      settings_(std::move(header), std::move(footer), reading),
      aheadPath_(std::move(aheadPath)),
      window_(std::size_t{std::max(1u, threads)} * kWindowPerWorker),
      room_ahead_(std::max<std::size_t>(1, window_ / 4)),
      writers_(static_cast<std::ptrdiff_t>(std::min(std::max(1u, threads), kAheadWriters))),
      slots_(window_),
      aheadBytes_(aheadBytes),
      held_(window_, 0),
      states_(std::max(1u, threads)) {
    const unsigned count = std::max(1u, threads);
    workers_.reserve(count);
    for (unsigned t = 0; t < count; ++t) {
        workers_.emplace_back([this, t] { Work(t); });
    }
}

PageProducer::~PageProducer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    room_.notify_all();
    for (std::thread& t : workers_) {
        t.join();
    }
}

ProducedEntry PageProducer::Produce(const std::string& entry, OpenedFile& source, PageRoom& room) {
    ProducedEntry e;
    try {
        e.file = source.IsOpen() ? File(FullPath(entry)) : FileSystemObject().GetFile(entry);
    } catch (...) {
        e.fileError = std::current_exception();
        return e;
    }
    KnownDescription known;
    {
        BufferedPrompts prompts(e.pageMessages);
        try {
            e.page = CreateFileReport(entry, *e.file, settings_, prompts, &known, &source, &room);
        } catch (...) {
            e.pageError = std::current_exception();
            return e;
        }
    }
    if (aheadPath_) {
        const std::string path = aheadPath_(*e.file);
        if (!path.empty()) {
            writers_.acquire();
            struct Release {
                std::counting_semaphore<>& writers;
                ~Release() { writers.release(); }
            } release{writers_};
            WriteAhead(e, path);
        }
    }
    BufferedPrompts prompts(e.descriptionMessages);
    try {
        e.description = FileDescription(entry, prompts, &known, settings_.ReadingMode());
    } catch (...) {
        e.descriptionError = std::current_exception();
    }
    return e;
}

void PageProducer::Work(unsigned worker) {
    for (;;) {
        std::size_t i;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ++idle_;
            SetDoing(worker, Doing::WaitingForRoom);
            room_.wait(lock, [this] { return HasWork(); });
            SetDoing(worker, Doing::Building);
            --idle_;
            if (stop_ || next_ >= entries_.size()) {
                SetDoing(worker, Doing::Done);
                return;
            }
            i = next_++;
        }
        // Opened first: its size is known then without a look-up of its own.
        OpenedFile opened(entries_[i]);
        const std::size_t source =
            opened.IsOpen() ? WorkBytes(opened.Stamp().size) : SourceBytes(entries_[i]);
        if (!Admit(worker, i, source)) {
            return;
        }
        EntryRoom room(*this, worker, i);
        ProducedEntry e = Produce(entries_[i], opened, room);
        const std::size_t counted = source + room.Held();
        const std::size_t built = HeapBytes(e.page) + HeapBytes(e.description);
        bool wanted;
        bool freed;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            slots_[i % window_] = std::move(e);
            held_[i % window_] = built;
            inFlight_ = inFlight_ - counted + built;
            wanted = wanted_ == i;
            freed = built < counted && waitingForBytes_ > 0;
        }
        // Only the caller waits for entries, and only for one at a time.
        if (wanted) {
            ready_.notify_one();
        }
        if (freed) {
            room_.notify_all();
        }
    }
}

bool PageProducer::Admit(unsigned worker, std::size_t i, std::size_t bytes) {
    {
        // Entries start in list order, so the one the caller waits for never waits behind
        // later ones: everything before it has been taken and let go by then.
        std::unique_lock<std::mutex> lock(mutex_);
        ++waitingForBytes_;
        SetDoing(worker, Doing::WaitingToStart, i, bytes);
        room_.wait(lock, [&] { return MayStart(i, bytes); });
        --waitingForBytes_;
        if (stop_) {
            SetDoing(worker, Doing::Done);
            return false;
        }
        SetDoing(worker, Doing::Building);
        inFlight_ += bytes;
        ++admitted_;
    }
    // The next entry, if a worker holds it, may fit as well.
    room_.notify_all();
    return true;
}

void PageProducer::Grow(unsigned worker, std::size_t i, std::size_t bytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The page the caller waits for grows whatever else is in flight: everything before it is
    // taken and let go, so nothing else could make room for it. Any other waits until the
    // pages ahead of it are taken, or a page gives room back.
    if (!MayGrow(i, bytes)) {
        ++waitingForBytes_;
        SetDoing(worker, Doing::WaitingToGrow, i, bytes);
        room_.wait(lock, [&] { return MayGrow(i, bytes); });
        SetDoing(worker, Doing::Building);
        --waitingForBytes_;
    }
    if (stop_) {
        throw Stopped();
    }
    inFlight_ += bytes;
}

void PageProducer::Shrink(std::size_t bytes) {
    bool waiting;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        inFlight_ -= bytes;
        waiting = waitingForBytes_ > 0;
    }
    if (waiting) {
        room_.notify_all();
    }
}

void PageProducer::SetDoing(unsigned worker, Doing doing, std::size_t entry, std::size_t bytes) {
    states_[worker] = {doing, entry, bytes};
    if (settling_ && doing != Doing::Building) {
        settled_.notify_all();
    }
}

bool PageProducer::Settled() const {
    return std::all_of(states_.begin(), states_.end(), [this](const WorkerState& w) {
        switch (w.doing) {
            case Doing::Building:
                return false;
            case Doing::WaitingForRoom:
                return !HasWork();
            case Doing::WaitingToStart:
                return !MayStart(w.entry, w.bytes);
            case Doing::WaitingToGrow:
                return !MayGrow(w.entry, w.bytes);
            case Doing::Done:
                break;
        }
        return true;
    });
}

void PageProducer::WaitUntilSettled() {
    std::unique_lock<std::mutex> lock(mutex_);
    settling_ = true;
    settled_.wait(lock, [this] { return Settled(); });
    settling_ = false;
}

std::size_t PageProducer::SourceBytes(const std::string& entry) {
    struct stat st {};
    if (::stat(entry.c_str(), &st) != 0) {
        return 0;
    }
    return WorkBytes(static_cast<std::int64_t>(st.st_size));
}

std::size_t PageProducer::WorkBytes(std::int64_t sourceSize) {
    if (sourceSize <= 0) {
        return 0;
    }
    const auto size = static_cast<std::size_t>(sourceSize);
    return size > static_cast<std::size_t>(-1) / kWorkPerSourceByte ? static_cast<std::size_t>(-1)
                                                                    : size * kWorkPerSourceByte;
}

ProducedEntry PageProducer::Take(std::size_t i) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The caller is done with the entry it took before: its bytes are free now.
    const bool freed = takenBytes_ > 0 && waitingForBytes_ > 0;
    inFlight_ -= std::exchange(takenBytes_, 0);
    if (freed) {
        lock.unlock();
        room_.notify_all();
        lock.lock();
    }
    std::optional<ProducedEntry>& slot = slots_[i % window_];
    if (!slot) {
        wanted_ = i;
        ready_.wait(lock, [&slot] { return slot.has_value(); });
        wanted_ = kNone;
    }
    ProducedEntry e = std::move(*slot);
    slot.reset();
    taken_ = i + 1;
    takenBytes_ = std::exchange(held_[i % window_], 0);
    // Workers wait only when they are a whole window ahead; they are woken when a quarter of
    // it has come free, each for a few entries, rather than one at a time for each. The page
    // of the next entry may grow now whatever else is in flight when this one holds nothing.
    const bool wake =
        (idle_ > 0 && next_ < entries_.size() && taken_ + window_ >= next_ + room_ahead_) ||
        waitingForBytes_ > 0;
    lock.unlock();
    if (wake) {
        room_.notify_all();
    }
    return e;
}

std::string AheadNameKey(const std::string& name) {
    std::string key = name;
    for (char& c : key) {
        if (static_cast<unsigned char>(c) > 127 || c == '~') {
            return {};
        }
        c = ToLowerAscii(c);
    }
    return key;
}

}  // namespace qm
