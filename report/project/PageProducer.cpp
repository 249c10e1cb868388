#include "report/project/PageProducer.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <type_traits>
#include <utility>

#include "core/fs/AtomicWrite.h"
#include "core/fs/TextFile.h"
#include "report/page/FileReport.h"
#include "report/project/ProjectGenerator.h"

namespace qm {

namespace {

// Writes the page to a new file at the path, whole or not at all. Nothing is asked: a file
// that exists already, or any failure, leaves the write to the entry's turn.
void WriteAhead(ProducedEntry& e, const std::string& path) {
    try {
        if (AtomicWrite::CreateNew(path, e.page)) {
            e.written = AheadFile(path);
            // The page is in its file: its text is let go here, on the thread that built it,
            // rather than by the caller's thread, which would otherwise spend its time
            // returning the memory of every page to the workers' heaps.
            std::string().swap(e.page);
            e.pageReleased = true;
        }
    } catch (const FsError&) {
    }
}

// The bytes a text takes on the heap (none while it fits in the string itself).
std::size_t HeapBytes(const std::string& s) {
    static const std::size_t local = std::string().capacity();
    return s.capacity() > local ? s.capacity() + 1 : 0;
}

}  // namespace

// The caller moves entries out of the pipeline; a page written ahead goes with its entry.
static_assert(std::is_nothrow_move_constructible_v<ProducedEntry>);

File ProducedEntry::TakeFile() const {
    if (fileError) {
        std::rethrow_exception(fileError);
    }
    return *file;
}

std::string ProducedEntry::TakePage(Prompts& prompts) {
    pageMessages.Replay(prompts);
    if (pageError) {
        std::rethrow_exception(pageError);
    }
    return std::move(page);
}

std::string ProducedEntry::TakeDescription(Prompts& prompts) {
    descriptionMessages.Replay(prompts);
    if (descriptionError) {
        std::rethrow_exception(descriptionError);
    }
    return std::move(description);
}

PipelineLimits PageProducer::Limits(unsigned threads, std::size_t bytes) {
    const unsigned workers = std::max(1u, threads);
    return {workers, std::size_t{workers} * kWindowPerWorker, bytes};
}

PageProducer::PageProducer(const std::vector<std::string>& entries, std::string header,
                           std::string footer, unsigned threads,
                           std::function<std::string(const File&)> aheadPath,
                           std::size_t aheadBytes, Reading reading)
    : entries_(entries),
      settings_(std::move(header), std::move(footer), reading),
      aheadPath_(std::move(aheadPath)),
      pipeline_(entries.size(), Limits(threads, aheadBytes),
                [this](std::size_t i, EntryBudget& budget) { return Produce(i, budget); }) {}

std::unique_ptr<InOrderPipeline::Result> PageProducer::Produce(std::size_t i, EntryBudget& budget) {
    const std::string& entry = entries_[i];
    // Opened first: its size is known then without a look-up of its own.
    OpenedFile source(entry);
    if (!budget.Start(ReadBytes(entry, source))) {
        return nullptr;
    }
    auto e = std::make_unique<ProducedEntry>();
    try {
        e->file = source.IsOpen() ? File(FullPath(entry)) : FileSystemObject().GetFile(entry);
    } catch (...) {
        e->fileError = std::current_exception();
        return e;
    }
    KnownDescription known;
    try {
        e->page =
            CreateFileReport(entry, *e->file, settings_, e->pageMessages, &known, &source, &budget);
    } catch (...) {
        e->pageError = std::current_exception();
        return e;
    }
    if (aheadPath_) {
        const std::string path = aheadPath_(*e->file);
        if (!path.empty()) {
            const InOrderPipeline::WriteTurn turn(budget);
            WriteAhead(*e, path);
        }
    }
    try {
        e->description =
            FileDescription(entry, e->descriptionMessages, &known, settings_.ReadingMode());
    } catch (...) {
        e->descriptionError = std::current_exception();
    }
    budget.Hold(HeapBytes(e->page) + HeapBytes(e->description));
    return e;
}

std::size_t PageProducer::ReadBytes(const std::string& entry, const OpenedFile& opened) {
    return opened.IsOpen() ? WorkBytes(opened.Stamp().size) : SourceBytes(entry);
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

}  // namespace qm
