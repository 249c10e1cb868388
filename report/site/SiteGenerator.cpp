#include "report/site/SiteGenerator.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <semaphore>
#include <stdexcept>
#include <thread>
#include <utility>

#include "core/fs/AtomicWrite.h"
#include "core/fs/FileSystem.h"
#include "core/fs/TextFile.h"
#include "core/model/Methods.h"
#include "core/scan/Quillmark.h"
#include "report/page/IndexLinks.h"
#include "report/project/PageNamer.h"
#include "report/project/PageProducer.h"
#include "report/project/WriteAheadPolicy.h"
#include "report/site/SiteAssets.h"
#include "report/site/SiteIndex.h"
#include "report/site/SitePage.h"
#include "report/site/SourceEncoding.h"

namespace qm::site {

namespace {

struct Message {
    std::string text;
    MessageIcon icon;
};

// Keeps the messages of a read made on a worker, to be shown in the entry's turn.
class BufferedPrompts : public Prompts {
  public:
    explicit BufferedPrompts(std::vector<Message>& messages) : messages_(messages) {}

    void ShowMessage(const std::string& text, MessageIcon icon) override {
        messages_.push_back({text, icon});
    }
    bool AskRetry(const std::string&) override {
        // Only writes ask, and those that can fail are made in turn on the caller's thread.
        throw std::logic_error("a read asked to retry");
    }

  private:
    std::vector<Message>& messages_;
};

// One entry, read and built.
struct Built {
    std::vector<Message> messages;
    std::exception_ptr error;  // the entry failed: no page, no row
    std::optional<File> file;  // the file the entry names
    std::string written;       // the file the page was written to ahead of its turn, or empty
    bool createdNew = false;   // that file did not exist before
    std::string page;          // the page, when it is still to be written
    SiteIndexEntry entry;      // its row of the index and its search data, but for the href
    std::string encoding;      // its source was read in, as told (or "UTF-8")
    bool undecided = false;    // its source's encoding could not be told
};

// The fixed inputs of one run and the building of one entry, on any thread.
class EntryBuilder {
  public:
    EntryBuilder(const std::vector<std::string>& entries, const WriteAheadPolicy& policy,
                 std::string linkRoot, PageSettings::Frame frame, Reading reading,
                 const SiteOptions& options)
        : entries_(entries),
          policy_(policy),
          linkRoot_(std::move(linkRoot)),
          frame_(std::move(frame)),
          reading_(reading),
          options_(options) {}

    // The entry's source is read from `source` when that is open; one whose encoding cannot
    // be told is read in `fallback` when given and that reads all of it.
    Built Build(std::size_t i, OpenedFile& source, std::counting_semaphore<>* writers,
                const std::string& fallback = {}) const;

  private:
    // The bytes of the entry's source, read as a page reads them, and its file.
    static SourceText Read(const std::string& entry, OpenedFile& opened, Prompts& prompts,
                           std::optional<File>& file);

    const std::vector<std::string>& entries_;
    // Which pages may be written ahead of their turn: a page whose name no other entry's
    // file has is NAME.htm whatever happens before its turn.
    const WriteAheadPolicy& policy_;
    const std::string linkRoot_;
    const PageSettings::Frame frame_;
    const Reading reading_;  // of every source of the run
    const SiteOptions& options_;
};

SourceText EntryBuilder::Read(const std::string& entry, OpenedFile& opened, Prompts& prompts,
                              std::optional<File>& file) {
    if (opened.IsOpen()) {
        try {
            SourceText text = opened.ReadSource();
            // A source that opened as a regular file needs no look-up of its own.
            file.emplace(FullPath(entry));
            return text;
        } catch (const FsError&) {
            // Told as a read from the path alone tells it, below.
        }
    }
    SourceText text = ReadTextFile(entry, prompts);
    // A path that names no file ends the entry here, after the read's warning.
    file.emplace(FileSystemObject().GetFile(entry));
    return text;
}

Built EntryBuilder::Build(std::size_t i, OpenedFile& source, std::counting_semaphore<>* writers,
                          const std::string& fallback) const {
    Built b;
    const std::string& entry = entries_[i];
    BufferedPrompts prompts(b.messages);
    try {
        SourceText text = Read(entry, source, prompts, b.file);
        const std::string fileName = b.file->Name();
        const std::size_t sourceSize = text.size();
        std::string encoding = "UTF-8";
        if (!IsUtf8(text.View()) || LooksWide(text.View())) {
            DecodedText decoded = DecodeToUtf8(text.View(), options_.sourceEncoding);
            b.undecided = !decoded.decided;
            std::optional<std::string> majority;
            if (b.undecided && !fallback.empty()) {
                majority = DecodeWhole(text.View(), fallback);
            }
            if (majority) {
                decoded.text = std::move(*majority);
                decoded.encoding = fallback;
                prompts.ShowMessage(MajorityEncodingMessage(entry, fallback),
                                    MessageIcon::Information);
            } else if (!decoded.decided) {
                prompts.ShowMessage(UndecidedEncodingMessage(entry), MessageIcon::Information);
            } else if (decoded.replaced > 0) {
                prompts.ShowMessage(entry + ": " + std::to_string(decoded.replaced) +
                                        (decoded.replaced == 1 ? " byte is" : " bytes are") +
                                        " not " + decoded.encoding + "; shown as U+FFFD",
                                    MessageIcon::Information);
            }
            encoding = decoded.encoding;
            text = SourceText(std::move(decoded.text));
        }

        b.encoding = encoding;
        Quillmark scanner(prompts, reading_);
        scanner.ReadTextIntoCollection(std::move(text));
        Methods fileMethods;
        std::string name = entry;
        scanner.getFileComments(name, fileMethods);
        const Method& fileMethod = fileMethods.Item(1);

        SitePageTexts texts;
        texts.fileName = DecodeName(fileName, options_.sourceEncoding, encoding);
        texts.path = DecodeName(LinkText(entry, linkRoot_), options_.sourceEncoding, encoding);
        texts.header = frame_.header;
        texts.footer = frame_.footer;
        texts.labels = options_.labels;
        SitePageBuilder builder(texts, fileMethod, sourceSize);
        scanner.GetFunctions(builder);
        SitePage page = builder.Finish();
        b.entry = IndexEntry(texts.path, fileMethod.Description(), page);

        const std::string ahead = writers != nullptr ? policy_.PathFor(fileName) : std::string();
        if (!ahead.empty()) {
            // Whole or not at all, and only into a new file or over a regular one; anything
            // else, and any failure, is left to the entry's turn, which tells it. A new file,
            // the common case, is created with no look before.
            writers->acquire();
            try {
                bool written = AtomicWrite::CreateNew(ahead, page.html);
                b.createdNew = written;
                if (!written) {
                    const AtomicWrite::Target target = AtomicWrite::Look(ahead);
                    if (target.kind == TargetKind::RegularFile) {
                        AtomicWrite::Replace(ahead, page.html, target);
                        written = true;
                    }
                }
                if (written) {
                    b.written = ahead;
                }
            } catch (const FsError&) {
            }
            writers->release();
        }
        if (b.written.empty()) {
            b.page = std::move(page.html);
            // A source of plain code gives a page far smaller than the room made for it; the
            // rest is given back while the page waits for its turn.
            if (b.page.capacity() > 2 * b.page.size() + 4096) {
                b.page.shrink_to_fit();
            }
        }
    } catch (...) {
        b.error = std::current_exception();
    }
    return b;
}

// Builds the entries on worker threads ahead of the caller, who takes them in list order. An
// entry starts, in list order, only within a window of entries ahead of the caller and when
// the bytes its building may take fit, with those of the entries in flight, into a bound (or
// when nothing else is in flight): a run on many processors takes a bounded amount of memory
// more than a run on one.
class Pipeline {
  public:
    Pipeline(const std::vector<std::string>& entries, const EntryBuilder& builder, unsigned threads)
        : entries_(entries),
          builder_(builder),
          window_(std::size_t{threads} * kWindowPerWorker),
          writers_(static_cast<std::ptrdiff_t>(std::min(threads, kWriters))),
          slots_(window_),
          held_(window_, 0) {
        workers_.reserve(threads);
        for (unsigned t = 0; t < threads; ++t) {
            workers_.emplace_back([this] { Work(); });
        }
    }
    ~Pipeline() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        room_.notify_all();
        turn_.notify_all();
        for (std::thread& t : workers_) {
            t.join();
        }
        // Entries built and never taken (the run was stopped): a page written ahead for one
        // into a file that did not exist is removed again, leaving the folder as it was.
        for (const std::optional<Built>& b : slots_) {
            if (b && b->createdNew) {
                ::unlink(b->written.c_str());
            }
        }
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    Built Take(std::size_t i) {
        std::unique_lock<std::mutex> lock(mutex_);
        wanted_ = i;
        ready_.wait(lock, [&] { return slots_[i % window_].has_value(); });
        wanted_ = kNone;
        Built b = std::move(*slots_[i % window_]);
        slots_[i % window_].reset();
        inFlight_ -= held_[i % window_];
        held_[i % window_] = 0;
        ++taken_;
        // One slot came free; bytes too, for an entry that waits for them.
        const bool room = roomWaiters_ > 0;
        const bool turn = turnWaiters_ > 0;
        lock.unlock();
        if (room) {
            room_.notify_one();
        }
        if (turn) {
            turn_.notify_all();
        }
        return b;
    }

  private:
    // Past four threads creating files in one folder at once, the others only wait for the
    // file system; the same bound as the default pages' writers.
    static constexpr unsigned kWriters = 4;
    static constexpr std::size_t kWindowPerWorker = 16;
    static constexpr std::size_t kBytes = PageProducer::kAheadBytes;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Claims the next entry within the window; false when there is none or the run stops.
    bool Claim(std::size_t& i) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++roomWaiters_;
        room_.wait(lock,
                   [&] { return stop_ || next_ >= entries_.size() || next_ < taken_ + window_; });
        --roomWaiters_;
        if (stop_ || next_ >= entries_.size()) {
            return false;
        }
        i = next_++;
        return true;
    }

    // Waits for entry i's turn to start, in list order, and for its bytes to fit; false when
    // the run stops.
    bool Admit(std::size_t i, std::size_t cost) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++turnWaiters_;
        turn_.wait(lock, [&] {
            return stop_ || (admitted_ == i && (inFlight_ == 0 || inFlight_ + cost <= kBytes));
        });
        --turnWaiters_;
        if (stop_) {
            return false;
        }
        ++admitted_;
        inFlight_ += cost;
        const bool turn = turnWaiters_ > 0;
        lock.unlock();
        if (turn) {
            turn_.notify_all();
        }
        return true;
    }

    void Work() {
        std::size_t i;
        while (Claim(i)) {
            // Opened first: its size is known then without a look-up of its own.
            OpenedFile source(entries_[i]);
            const std::size_t cost = source.IsOpen() ? PageProducer::WorkBytes(source.Stamp().size)
                                                     : PageProducer::SourceBytes(entries_[i]);
            if (!Admit(i, cost)) {
                return;
            }
            Built b = builder_.Build(i, source, &writers_);
            const std::size_t held = b.page.size() + b.entry.row.size() + b.entry.data.size();
            bool wanted;
            bool turn;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                slots_[i % window_] = std::move(b);
                held_[i % window_] = held;
                inFlight_ = inFlight_ - cost + held;
                wanted = wanted_ == i;
                turn = turnWaiters_ > 0;
            }
            if (wanted) {
                ready_.notify_one();
            }
            if (turn) {
                turn_.notify_all();
            }
        }
    }

    const std::vector<std::string>& entries_;
    const EntryBuilder& builder_;
    const std::size_t window_;
    std::counting_semaphore<> writers_;
    std::mutex mutex_;
    std::condition_variable ready_;  // the entry the caller waits for was built
    std::condition_variable room_;   // a slot came free, or the run stops
    std::condition_variable turn_;   // an entry started, bytes came free, or the run stops
    std::size_t wanted_ = kNone;     // the entry the caller waits for
    unsigned roomWaiters_ = 0;       // workers waiting for a slot
    unsigned turnWaiters_ = 0;       // workers waiting for their entry's turn to start
    std::size_t next_ = 0;           // the next entry to claim
    std::size_t admitted_ = 0;       // entries started, in list order
    std::size_t taken_ = 0;          // entries the caller took
    std::size_t inFlight_ = 0;       // bytes of the entries started and not yet taken
    bool stop_ = false;
    std::vector<std::optional<Built>> slots_;  // entry i in slot i % window_
    std::vector<std::size_t> held_;            // the bytes entry i holds once built
    std::vector<std::thread> workers_;
};

void Replay(const std::vector<Message>& messages, Prompts& prompts) {
    for (const Message& m : messages) {
        prompts.ShowMessage(m.text, m.icon);
    }
}

bool WriteFile(const std::string& path, const std::string& text, Prompts& prompts,
               const GenerateHooks& hooks) {
    if (hooks.writing) {
        hooks.writing(path);
    }
    return WriteTextFile(path, text, prompts);
}

}  // namespace

std::string MajorityEncodingMessage(const std::string& entry, const std::string& encoding) {
    return "warning: " + entry + ": the encoding of this file could not be told; it is shown as " +
           encoding + ", that of most sources before it (--source-encoding names the right one)";
}

std::string UndecidedEncodingMessage(const std::string& entry) {
    return "warning: " + entry +
           ": the encoding of this file could not be told; it is shown as Windows-1252 "
           "(--source-encoding names the right one)";
}

namespace {

// The page name, or, when it is longer than a file name may be (a source name of 252 bytes or
// more), its start with a hash of the whole: the page is still written, and linked.
std::string FittingPageName(std::string name) {
    constexpr std::size_t kMost = 255;
    if (name.size() <= kMost) {
        return name;
    }
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string tail = "-";
    for (int shift = 28; shift >= 0; shift -= 4) {
        tail += kHex[(hash >> shift) & 0xF];
    }
    tail += ".htm";
    std::size_t keep = kMost - tail.size();
    // Not within a character of a UTF-8 name.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    name.resize(keep);
    return name + tail;
}

// What the entry's turn does with what was built: its messages, its page, its row.
// Names are given out in turn, so an entry that vanished takes none, as in the default run.
void TakeTurn(const std::string& entry, const std::string& output, PageNamer& namer, Built& b,
              SiteIndex& index, GenerateResult& result, Prompts& prompts,
              const GenerateHooks& hooks) {
    Replay(b.messages, prompts);
    if (b.error) {
        ++result.entriesSkipped;
        try {
            std::rethrow_exception(b.error);
        } catch (const std::exception& e) {
            prompts.ShowMessage(entry + "\r\n" + e.what(), MessageIcon::Exclamation);
        }
        return;
    }
    const std::string pageName = FittingPageName(namer.Next(*b.file));
    const std::string pagePath = OutputFile(output, pageName);
    // A page written ahead went to the only name its file can have.
    const bool written = !b.written.empty() || WriteFile(pagePath, b.page, prompts, hooks);
    ++(written ? result.pagesWritten : result.pagesFailed);
    index.Add(RelativeUrl(pageName), b.entry);
}

// Writes a full part of the search data, if there is one; a failed write tells itself.
void WriteFullPart(const std::string& output, SiteIndex& index, Prompts& prompts,
                   const GenerateHooks& hooks) {
    if (const auto part = index.TakeFullPart()) {
        WriteFile(OutputFile(output, part->first), part->second, prompts, hooks);
    }
}

// The files beside the pages, the index last, so that it leads only to files already
// written; whether the index was written completely. A file beside it that was not is told
// by its own message, under its own name.
bool WriteSiteFiles(const std::string& output, SiteIndex& index, Prompts& prompts,
                    const GenerateHooks& hooks) {
    for (const auto& [name, text] :
         {std::pair<std::string_view, std::string>{kStylesheetName, std::string(kStylesheet)},
          {kScriptName, std::string(kScript)},
          {kSearchDataName, index.TakeSearchData()}}) {
        WriteFile(OutputFile(output, std::string(name)), text, prompts, hooks);
    }
    return WriteFile(OutputFile(output, "index.htm"), index.Page(), prompts, hooks);
}

}  // namespace

GenerateResult GenerateSite(const std::vector<std::string>& entries, std::string& rootPath,
                            std::string& outputPath, PageSettings& settings, Prompts& prompts,
                            const GenerateHooks& hooks, const SiteOptions& options) {
    GenerateResult result;
    if (!StartGenerate(entries, rootPath, outputPath, prompts, hooks, result)) {
        return result;
    }
    const WriteAheadPolicy policy(entries, outputPath);

    // A root kept as "/" leaves each path whole, as in the default index.
    const std::string linkRoot = rootPath == "/" ? "" : rootPath;
    // The header, the footer and the reading, once for the whole run, as the default run reads
    // them when it builds pages ahead.
    const PageSettings::Frame frame = settings.HeaderAndFooter();
    const EntryBuilder builder(entries, policy, linkRoot, frame, settings.ReadingMode(), options);
    const unsigned threads = entries.size() > 1 ? std::max(1u, hooks.threads) : 1u;
    std::optional<Pipeline> pipeline;
    if (threads > 1) {
        pipeline.emplace(entries, builder, threads);
    }
    SiteIndex index(frame.header, frame.footer, options.searchPartBytes, options.labels);
    PageNamer namer;
    std::map<std::string, std::size_t> tally;  // the encodings told so far, but UTF-8
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (hooks.stop && hooks.stop()) {
            result.interrupted = true;
            break;
        }
        std::optional<OpenedFile> source;
        if (!pipeline) {
            source.emplace(entries[i]);
        }
        Built b = pipeline ? pipeline->Take(i) : builder.Build(i, *source, nullptr);
        if (b.undecided && !tally.empty()) {
            // Read again in the encoding of most sources before it, in list order, so that
            // the pages are the same however many threads built them.
            const auto most =
                std::max_element(tally.begin(), tally.end(),
                                 [](const auto& a, const auto& c) { return a.second < c.second; });
            if (!IsWindows1252Name(most->first)) {
                OpenedFile again(entries[i]);
                b = builder.Build(i, again, nullptr, most->first);
            }
        }
        if (!b.error && !b.undecided && b.encoding != "UTF-8") {
            ++tally[b.encoding];
        }
        TakeTurn(entries[i], outputPath, namer, b, index, result, prompts, hooks);
        WriteFullPart(outputPath, index, prompts, hooks);
        if (hooks.progress) {
            hooks.progress(i + 1, entries.size());
        }
    }
    pipeline.reset();
    // A stopped run writes no index: an index of part of the list would pass for the whole.
    if (!result.interrupted) {
        result.indexWritten = WriteSiteFiles(outputPath, index, prompts, hooks);
    }
    if (hooks.busy) {
        hooks.busy(false);
    }
    if (!result.interrupted) {
        prompts.ShowMessage("Done!", MessageIcon::Information);
    }
    return result;
}

}  // namespace qm::site
