#include "report/PageProducer.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/AppInfo.h"
#include "core/AtomicWrite.h"
#include "core/TextFile.h"
#include "report/FileReport.h"
#include "report/ProjectGenerator.h"
#include "report/Settings.h"

namespace qm {

namespace {

// The run's header and footer, as read once at its start.
class RunSettings : public Settings {
  public:
    RunSettings(const std::string& header, const std::string& footer)
        : header_(header), footer_(footer) {}

    std::string Read(const std::string& application, const std::string& section,
                     const std::string& key, const std::string& def) override {
        if (application == app::kProductName && section == "Config") {
            if (key == "Header") {
                return header_;
            }
            if (key == "Footer") {
                return footer_;
            }
        }
        return def;
    }
    void Write(const std::string&, const std::string&, const std::string&,
               const std::string&) override {
        throw std::logic_error("the settings of a run are not written");
    }

  private:
    const std::string& header_;
    const std::string& footer_;
};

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
            e.written = path;
        }
    } catch (const FsError&) {
    }
}

void Replay(const std::vector<ProducedEntry::Message>& messages, Prompts& prompts) {
    for (const auto& m : messages) {
        prompts.ShowMessage(m.text, m.icon);
    }
}

}  // namespace

ProducedEntry::ProducedEntry(ProducedEntry&& other) noexcept
    : file(std::move(other.file)),
      fileError(std::move(other.fileError)),
      pageMessages(std::move(other.pageMessages)),
      page(std::move(other.page)),
      pageError(std::move(other.pageError)),
      written(std::exchange(other.written, {})),
      descriptionMessages(std::move(other.descriptionMessages)),
      description(std::move(other.description)),
      descriptionError(std::move(other.descriptionError)) {}

ProducedEntry& ProducedEntry::operator=(ProducedEntry&& other) noexcept {
    if (this != &other) {
        if (!written.empty()) {
            ::unlink(written.c_str());
        }
        file = std::move(other.file);
        fileError = std::move(other.fileError);
        pageMessages = std::move(other.pageMessages);
        page = std::move(other.page);
        pageError = std::move(other.pageError);
        written = std::exchange(other.written, {});
        descriptionMessages = std::move(other.descriptionMessages);
        description = std::move(other.description);
        descriptionError = std::move(other.descriptionError);
    }
    return *this;
}

ProducedEntry::~ProducedEntry() {
    // A page written ahead for an entry whose turn never came, or that its turn did not keep:
    // the file did not exist before, so removing it leaves the folder as the run found it.
    if (!written.empty()) {
        ::unlink(written.c_str());
    }
}

bool ProducedEntry::KeepWritten(const std::string& pagePath) {
    if (written.empty() || written != pagePath) {
        return false;
    }
    written.clear();
    return true;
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

PageProducer::PageProducer(const std::vector<std::string>& entries, std::string header,
                           std::string footer, unsigned threads,
                           std::function<std::string(const File&)> aheadPath,
                           std::size_t aheadBytes)
    : entries_(entries),
      header_(std::move(header)),
      footer_(std::move(footer)),
      aheadPath_(std::move(aheadPath)),
      window_(std::size_t{std::max(1u, threads)} * 4),
      room_ahead_(std::max<std::size_t>(1, window_ / 4)),
      slots_(window_),
      aheadBytes_(aheadBytes),
      held_(window_, 0) {
    const unsigned count = std::max(1u, threads);
    workers_.reserve(count);
    for (unsigned t = 0; t < count; ++t) {
        workers_.emplace_back([this] { Work(); });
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

ProducedEntry PageProducer::Produce(const std::string& entry) const {
    ProducedEntry e;
    try {
        e.file = FileSystemObject().GetFile(entry);
    } catch (...) {
        e.fileError = std::current_exception();
        return e;
    }
    RunSettings settings(header_, footer_);
    {
        BufferedPrompts prompts(e.pageMessages);
        try {
            e.page = CreateFileReport(entry, settings, prompts);
        } catch (...) {
            e.pageError = std::current_exception();
            return e;
        }
    }
    if (aheadPath_) {
        WriteAhead(e, aheadPath_(*e.file));
    }
    BufferedPrompts prompts(e.descriptionMessages);
    try {
        e.description = FileDescription(entry, prompts);
    } catch (...) {
        e.descriptionError = std::current_exception();
    }
    return e;
}

void PageProducer::Work() {
    for (;;) {
        std::size_t i;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ++idle_;
            room_.wait(lock, [this] {
                return stop_ || next_ >= entries_.size() || next_ < taken_ + window_;
            });
            --idle_;
            if (stop_ || next_ >= entries_.size()) {
                return;
            }
            i = next_++;
        }
        const std::size_t source = SourceBytes(entries_[i]);
        if (!Admit(i, source)) {
            return;
        }
        ProducedEntry e = Produce(entries_[i]);
        const std::size_t built = e.page.size() + e.description.size();
        bool wanted;
        bool freed;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            slots_[i % window_] = std::move(e);
            held_[i % window_] = built;
            inFlight_ = inFlight_ - source + built;
            wanted = wanted_ == i;
            freed = built < source && waitingForBytes_ > 0;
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

bool PageProducer::Admit(std::size_t i, std::size_t bytes) {
    {
        // Entries start in list order, so the one the caller waits for never waits behind
        // later ones: everything before it has been taken and let go by then.
        std::unique_lock<std::mutex> lock(mutex_);
        ++waitingForBytes_;
        room_.wait(lock, [&] {
            const bool fits = bytes <= aheadBytes_ && inFlight_ <= aheadBytes_ - bytes;
            return stop_ || (admitted_ == i && (inFlight_ == 0 || fits));
        });
        --waitingForBytes_;
        if (stop_) {
            return false;
        }
        inFlight_ += bytes;
        ++admitted_;
    }
    // The next entry, if a worker holds it, may fit as well.
    room_.notify_all();
    return true;
}

std::size_t PageProducer::SourceBytes(const std::string& entry) {
    struct stat st {};
    if (::stat(entry.c_str(), &st) != 0 || st.st_size <= 0) {
        return 0;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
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
    // it has come free, each for a few entries, rather than one at a time for each.
    const bool wake =
        idle_ > 0 && next_ < entries_.size() && taken_ + window_ >= next_ + room_ahead_;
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
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

unsigned UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace qm
